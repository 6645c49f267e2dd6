#include "job/platform/FileKey.h"

#include <windows.h>

namespace job::platform {

// The volume's serial number and the file's index: what a hard link shares with its
// other names. Opened for its attributes only, links followed.
std::optional<FileKey> fileKey(const QString& path)
{
    const HANDLE file = ::CreateFileW(path.toStdWString().c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(file, &information);
    ::CloseHandle(file);
    if (!known) {
        return std::nullopt;
    }
    return FileKey{information.dwVolumeSerialNumber,
                   (static_cast<quint64>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

} // namespace job::platform
