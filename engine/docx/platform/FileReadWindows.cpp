#include "engine/docx/platform/FileRead.h"
#include "engine/shared/platform/WindowsFile.h"

namespace docx::platform {

namespace {

using Read = Result<std::vector<char>>;

Read lastError()
{
    const DWORD error = ::GetLastError();
    return Read::failure(windowsErrorText(error), static_cast<int>(error));
}

} // namespace

// Opened with backup semantics so that a folder opens too and is named as one; a pipe or
// a device is refused by its type before a byte is read. Others may go on reading and
// writing the file, as on Linux.
Result<std::vector<char>> readRegularFile(const std::string& path, std::uint64_t maxBytes)
{
    const FileHandle file(::CreateFileW(widePath(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.isOpen()) {
        return lastError();
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return Read::failure("it is a device or a pipe, not a regular file");
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(file.get(), &information)) {
        return lastError();
    }
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return Read::failure("it is a folder, not a regular file");
    }
    const std::uint64_t size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (size > maxBytes) {
        return Read::failure("the file is larger than " + std::to_string(maxBytes) + " bytes");
    }
    std::vector<char> bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            return lastError();
        }
        if (got == 0) {
            return bytes;
        }
        if (bytes.size() + got > maxBytes) {
            return Read::failure("the file is larger than " + std::to_string(maxBytes) + " bytes");
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

} // namespace docx::platform
