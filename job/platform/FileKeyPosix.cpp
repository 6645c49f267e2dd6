/*
 * Takes a file's key from stat, which follows links: the device and inode numbers. A failing call
 * gives no key.
 */
#include "job/platform/FileKey.h"

#include <QFile>
#include <sys/stat.h>

namespace job::platform {

std::optional<FileKey> fileKey(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    return FileKey{static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino)};
}

} // namespace job::platform
