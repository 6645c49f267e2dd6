/*
 * Decides whether a path names a regular disk file by opening it for attributes only.
 */
#include "filelist/platform/FileProbe.h"

#include <windows.h>

namespace filelist::platform {

// Opened for its attributes only, as Windows' own attribute queries do; links followed.
bool isOpenableRegularFile(const QString& path)
{
    const HANDLE file = ::CreateFileW(path.toStdWString().c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    // GetFileType rules out pipes and character devices before the attributes rule out folders;
    // the handle is closed whichever way the test ends.
    const bool regular = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &information) &&
                         !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    ::CloseHandle(file);
    return regular;
}

} // namespace filelist::platform
