#pragma once

#include "engine/shared/Status.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

// The system calls behind replacing a file whole (engine/shared/FileReplace): what to
// ask of a file, and the making, writing, flushing and renaming of its temporary file.
// Each platform has its own implementation file beside this one (FileReplacePosix.cpp).
namespace docx::platform {

// What replacing a file needs to know of one, links followed.
struct FileFacts {
    enum class Kind { Missing, Regular, Folder, Other };
    Kind kind = Kind::Missing;
    std::uint64_t hardLinks = 0;
    // Nobody may write to it, or this user may not.
    bool readOnly = false;
    // The access a result copies: permission bits, owner and group where the system has them.
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

// Facts of the file at `path`; Missing when it cannot be asked.
FileFacts factsOf(const std::filesystem::path& path);

// Whether the two paths name one file (both existing).
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The longest file name the folder takes, in the units of a native path's characters.
std::size_t longestFileName(const std::filesystem::path& folder);

// A new file open for writing (a descriptor on POSIX, a handle on Windows), closed when
// it goes out of scope. While it is open, removeIfAbandoned leaves it alone.
class WritableFile {
public:
    WritableFile() = default;
    explicit WritableFile(std::intptr_t handle) : m_handle(handle) {}
    WritableFile(WritableFile&& other) noexcept : m_handle(std::exchange(other.m_handle, none)) {}
    WritableFile& operator=(WritableFile&& other) noexcept
    {
        if (this != &other) {
            static_cast<void>(close());
            m_handle = std::exchange(other.m_handle, none);
        }
        return *this;
    }
    ~WritableFile() { static_cast<void>(close()); }

    std::intptr_t handle() const { return m_handle; }
    // Some file systems report a failed write only when the file is closed.
    Status close();

private:
    static constexpr std::intptr_t none = -1;
    std::intptr_t m_handle = none;
};

// The code of a failure to create a file because something of that name is there.
constexpr int alreadyExists = static_cast<int>(std::errc::file_exists);

// Creates a file that did not exist (a failure with code alreadyExists if one did).
Result<WritableFile> createNewFile(const std::filesystem::path& path);

Status writeAll(WritableFile& file, std::string_view bytes);

// Appends the whole contents of the file at `from`.
Status copyInto(WritableFile& file, const std::filesystem::path& from);

// Gives the new file the access of `model`: its permission bits (set-id bits only when
// `keepSpecialBits`), its group where the user may set it, its owner where `keepOwner`
// and the system allows. Failures are not errors: the file keeps the user's own.
void copyAccess(WritableFile& file, const FileFacts& model, bool keepOwner, bool keepSpecialBits);

// Waits until the file's contents are on the disk.
Status flushToDisk(WritableFile& file);

// Renames `from` over `to` in one step: `to` holds its old file or the new one.
Status renameOver(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a folder's entries, so that a rename in it survives a power loss.
void flushFolder(const std::filesystem::path& folder);

// Removes a file; one already gone, or that cannot be removed, is left as it is.
void removeFile(const std::filesystem::path& path);

// Removes the regular file at `path` unless a WritableFile of any process holds it open:
// a temporary file a killed save left behind.
void removeIfAbandoned(const std::filesystem::path& path);

} // namespace docx::platform
