/*
 * Windows versions of the platform file helpers: testing whether a path is a program, making a
 * folder under a fresh random name, copying a file, and deleting a file when a RemovedFile ends.
 * Each converts its UTF-8 paths with widePath and turns a Windows error code into a failure
 * through windowsErrorText.
 */
#include "engine/shared/platform/Files.h"
#include "engine/shared/platform/WindowsFile.h"

#include <random>

namespace docx::platform {

bool isExecutableFile(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
    // A missing path or a folder is no executable, so GetBinaryTypeW is asked only about files.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
    }
    DWORD kind = 0;
    return ::GetBinaryTypeW(widePath(path).c_str(), &kind) != 0;
}

// A folder a user makes in their own profile is theirs alone by its inherited rights.
Result<std::string> makePrivateFolder(const std::string& parent, const std::string& prefix)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    // sizeof counts the closing null, so sizeof letters - 2 is the last letter's index: 0..61 for
    // 62 letters.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    // A name already taken draws another; any other error ends the search at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = parent + "\\" + prefix;
        for (int i = 0; i < 6; ++i) {
            path += letters[pick(random)];
        }
        if (::CreateDirectoryW(widePath(path).c_str(), nullptr)) {
            return path;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            const DWORD error = ::GetLastError();
            return Result<std::string>::failure(windowsErrorText(error), static_cast<int>(error));
        }
    }
    // Reached only after 100 names in a row already existed.
    return Result<std::string>::failure(windowsErrorText(ERROR_ALREADY_EXISTS), ERROR_ALREADY_EXISTS);
}

// CopyFileW reports a full disk as such. The copy is made writable: a read-only
// attribute would come along from the source.
Status copyFile(const std::string& from, const std::string& to)
{
    const std::wstring copy = widePath(to);
    // FALSE lets the copy replace an existing target.
    if (!::CopyFileW(widePath(from).c_str(), copy.c_str(), FALSE)) {
        const DWORD error = ::GetLastError();
        return Status::failure(windowsErrorText(error), static_cast<int>(error));
    }
    const DWORD attributes = ::GetFileAttributesW(copy.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        ::SetFileAttributesW(copy.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    }
    return Status::success();
}

// Deletes the file at m_path when the object ends.
RemovedFile::~RemovedFile()
{
    ::DeleteFileW(widePath(m_path).c_str());
}

} // namespace docx::platform
