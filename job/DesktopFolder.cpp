/*
 * Finds the default output folder: the writable desktop location when it exists as a folder, else
 * the home folder. The result is in native form and ends with a separator, so "/home/me" becomes
 * "/home/me/".
 */
#include "job/DesktopFolder.h"

#include "core/Guard.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace job {

QString desktopFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QDir::homePath();
    }
    if (folder.isEmpty()) {
        throw core::Failure(QStringLiteral("The desktop folder cannot be determined"));
    }
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator())) {
        folder += QDir::separator();
    }
    return folder;
}

} // namespace job
