#include "engine/shared/FileReplace.h"
#include "engine/shared/Utf8Path.h"
#include "engine/shared/platform/WindowsFile.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace docx {

namespace {

namespace fs = std::filesystem;

Status lastError()
{
    const DWORD error = ::GetLastError();
    return Status::failure(windowsErrorText(error), static_cast<int>(error));
}

// The temporary files saves are writing now, so that a process ending at once can remove them.
class LiveTemporaryFiles {
public:
    HANDLE create(const fs::path& path)
    {
        const std::lock_guard lock(m_mutex);
        while (m_ending) {
            std::this_thread::sleep_for(std::chrono::hours(1));
        }
        // Without sharing: nobody else opens a file a save is writing.
        const HANDLE handle =
            ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            m_paths.insert(path.wstring());
        }
        return handle;
    }
    void forget(const fs::path& path)
    {
        const std::lock_guard lock(m_mutex);
        m_paths.erase(path.wstring());
    }
    void removeAll()
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        for (const std::wstring& path : m_paths) {
            ::DeleteFileW(path.c_str());
        }
        m_paths.clear();
    }

private:
    std::mutex m_mutex;
    std::set<std::wstring> m_paths;
    bool m_ending = false;
};

LiveTemporaryFiles& liveTemporaryFiles()
{
    static LiveTemporaryFiles files;
    return files;
}

std::string randomSuffix()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string suffix(temporaryFileSuffixLength, ' ');
    for (char& c : suffix) {
        c = letters[pick(random)];
    }
    return suffix;
}

// Why Windows would not replace the file by its attributes; empty when nothing stands in the way.
std::string attributeRefusal(const fs::path& target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return {};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return "a folder of that name is in the way";
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        return "the file is read-only (its Read-only attribute is set); clear it to have the file replaced";
    }
    if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) {
        return "the file is a hidden or system file, which is not replaced";
    }
    return {};
}

// MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk.
Status renameOver(const fs::path& from, const fs::path& to)
{
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return Status::success();
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED) {
        return Status::failure("the file is open in another program, which keeps it from being replaced; close "
                               "it there and try again",
                               static_cast<int>(error));
    }
    return Status::failure(windowsErrorText(error), static_cast<int>(error));
}

} // namespace

void removeTemporaryFilesNow()
{
    liveTemporaryFiles().removeAll();
}

std::string temporaryFilePrefix(std::string_view fileName)
{
    std::string prefix(".");
    prefix.append(fileName).append(".marrowby-");
    return prefix;
}

Status replaceFile(const std::string& path, std::string_view bytes, const std::string& source)
{
    return replaceFileWith(
        path,
        [bytes](int descriptor) {
            const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
            std::string_view rest = bytes;
            while (!rest.empty()) {
                DWORD written = 0;
                const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 30));
                if (!::WriteFile(file, rest.data(), chunk, &written, nullptr)) {
                    return lastError();
                }
                rest.remove_prefix(written);
            }
            return Status::success();
        },
        source);
}

// The result takes the access its folder passes on: Windows has no permission bits to carry.
Status replaceFileWith(const std::string& path, const WriteTemporaryFile& write, const std::string&)
{
    const fs::path target = pathFromUtf8(path);
    if (std::string refusal = attributeRefusal(target); !refusal.empty()) {
        return Status::failure(refusal);
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
    const std::string prefix = temporaryFilePrefix(utf8FromPath(target.filename()));
    fs::path temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = folder / pathFromUtf8(prefix + randomSuffix());
        handle = liveTemporaryFiles().create(temporary);
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
            return lastError();
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        return lastError();
    }
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    Status result = write(descriptor);
    if (result && !::FlushFileBuffers(handle)) {
        result = lastError();
    }
    if (::_close(descriptor) != 0 && result) {
        result = Status::failure("the file could not be closed");
    }
    if (result) {
        result = renameOver(temporary, target);
    }
    if (!result) {
        ::DeleteFileW(temporary.c_str());
    }
    liveTemporaryFiles().forget(temporary);
    return result;
}

} // namespace docx
