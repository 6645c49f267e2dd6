#include "job/DesktopFolder.h"

#include "core/Guard.h"

#include <QDir>
#include <QStandardPaths>

namespace job {

QString desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty()) {
        throw core::Failure(QStringLiteral("The desktop folder cannot be determined"));
    }
    QString folder = QDir::toNativeSeparators(desktop);
    if (!folder.endsWith(QDir::separator())) {
        folder += QDir::separator();
    }
    return folder;
}

} // namespace job
