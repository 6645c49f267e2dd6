#include "engine/shared/platform/FileReplaceCalls.h"
#include "engine/shared/platform/WindowsFile.h"

#include <algorithm>
#include <vector>

namespace docx::platform {

namespace {

HANDLE handleOf(const WritableFile& file)
{
    return reinterpret_cast<HANDLE>(file.handle());
}

Status lastError()
{
    const DWORD error = ::GetLastError();
    return Status::failure(windowsErrorText(error), static_cast<int>(error));
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Why a file cannot be replaced by its attributes, as Windows' own programs refuse it;
// empty when nothing in them stands in the way.
std::string attributeRefusal(const std::filesystem::path& target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return {};
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        return "the file is read-only (its Read-only attribute is set); clear it to have the file replaced";
    }
    if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) {
        return "the file is a hidden or system file, which is not replaced";
    }
    return {};
}

} // namespace

FileFacts factsOf(const std::filesystem::path& path)
{
    FileFacts facts;
    // Attributes only: this opens even a file another program holds without sharing.
    const FileHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.isOpen() || !::GetFileInformationByHandle(file.get(), &information)) {
        return facts;
    }
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        facts.kind = FileFacts::Kind::Folder;
    } else {
        facts.kind = ::GetFileType(file.get()) == FILE_TYPE_DISK ? FileFacts::Kind::Regular : FileFacts::Kind::Other;
    }
    facts.hardLinks = information.nNumberOfLinks;
    // No permission bits, owner or group to carry over: see copyAccess.
    facts.readOnly = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return facts;
}

namespace {

// The volume's serial number and the file's index, which every name of one file shares.
bool identityOf(const std::filesystem::path& path, BY_HANDLE_FILE_INFORMATION& information)
{
    const FileHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.isOpen() && ::GetFileInformationByHandle(file.get(), &information);
}

} // namespace

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return identityOf(a, first) && identityOf(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// In UTF-16 units, as the volume's file system counts them.
std::size_t longestFileName(const std::filesystem::path& folder)
{
    wchar_t volume[MAX_PATH + 1] = {};
    DWORD longest = 0;
    if (::GetVolumePathNameW(std::filesystem::absolute(folder).c_str(), volume, MAX_PATH + 1) &&
        ::GetVolumeInformationW(volume, nullptr, 0, nullptr, &longest, nullptr, nullptr, 0) && longest > 0) {
        return longest;
    }
    return 255;
}

Status WritableFile::close()
{
    if (m_handle == none) {
        return Status::success();
    }
    const bool closed = ::CloseHandle(reinterpret_cast<HANDLE>(std::exchange(m_handle, none)));
    return closed ? Status::success() : lastError();
}

// Shared for deletion only: nobody else can open a file a save holds, which is how
// removeIfAbandoned tells a live save's file from one a killed save left, while
// removeTemporaryFilesNow can still delete it (it goes when the ending process closes it).
Result<WritableFile> createNewFile(const std::filesystem::path& path)
{
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            return Result<WritableFile>::failure(windowsErrorText(error), alreadyExists);
        }
        return Result<WritableFile>::failure(windowsErrorText(error), static_cast<int>(error));
    }
    return WritableFile(reinterpret_cast<std::intptr_t>(handle));
}

Status writeAll(WritableFile& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handleOf(file), bytes.data(), chunk, &written, nullptr)) {
            return lastError();
        }
        bytes.remove_prefix(written);
    }
    return Status::success();
}

Status copyInto(WritableFile& file, const std::filesystem::path& from)
{
    const FileHandle source(::CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!source.isOpen()) {
        return lastError();
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        DWORD count = 0;
        if (!::ReadFile(source.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
            return lastError();
        }
        if (count == 0) {
            return Status::success();
        }
        if (Status written = writeAll(file, std::string_view(buffer.data(), count)); !written) {
            return written;
        }
    }
}

// A new file takes the access its folder passes on, as one Explorer copies there would;
// Windows has no permission bits to carry over.
void copyAccess(WritableFile&, const FileFacts&, bool, bool) {}

Status flushToDisk(WritableFile& file)
{
    return ::FlushFileBuffers(handleOf(file)) ? Status::success() : lastError();
}

// MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk.
Status renameOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (const std::string refusal = attributeRefusal(to); !refusal.empty()) {
        return Status::failure(refusal, ERROR_ACCESS_DENIED);
    }
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return Status::success();
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED) {
        // Access denied on a file that may be written is another program holding it open.
        return Status::failure("the file is open in another program, which keeps it from being replaced; close it "
                               "there and try again",
                               static_cast<int>(error));
    }
    return Status::failure(windowsErrorText(error), static_cast<int>(error));
}

// The rename was written through; a folder's entries need no flush of their own.
void flushFolder(const std::filesystem::path&) {}

void removeFile(const std::filesystem::path& path)
{
    ::DeleteFileW(path.c_str());
}

// Delete-on-close without sharing opens only a file nobody holds: a live save's file
// (held open by its save) stays.
void removeIfAbandoned(const std::filesystem::path& path)
{
    const FileHandle file(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.isOpen() || !::GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        return;
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
}

} // namespace docx::platform
