/*
 * POSIX system calls behind replacing a file whole. A save makes its temporary file with
 * createNewFile, fills it with writeAll or copyInto, gives it the old file's access with
 * copyAccess, and flushes it with flushToDisk. It then moves it over the target with renameOver,
 * and flushFolder makes that rename survive a power loss. The exclusive flock taken at creation is
 * what removeIfAbandoned tests, so it deletes only temporaries no live save still holds. Failures
 * carry errno as their code.
 */
#include "engine/shared/platform/FileReplaceCalls.h"
#include "engine/shared/platform/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace docx::platform {

namespace {

int descriptorOf(const WritableFile& file)
{
    return static_cast<int>(file.handle());
}

Status failureFromErrno()
{
    // Taken before any other call can overwrite it.
    const int code = errno;
    return Status::failure(errnoText(code), code);
}

} // namespace

FileFacts factsOf(const std::filesystem::path& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        return {};
    }
    FileFacts facts;
    facts.kind = S_ISREG(status.st_mode)   ? FileFacts::Kind::Regular
                 : S_ISDIR(status.st_mode) ? FileFacts::Kind::Folder
                                           : FileFacts::Kind::Other;
    facts.hardLinks = status.st_nlink;
    // A write bit for someone is not enough: mode 0644 on another user's file passes the first
    // test but fails access(W_OK), so it counts as read-only.
    facts.readOnly = (status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
    // Keeps permission, set-id and sticky bits and drops the file-type bits: st_mode 0100644 gives
    // 0644.
    facts.mode = status.st_mode & 07777;
    facts.owner = status.st_uid;
    facts.group = status.st_gid;
    return facts;
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

std::size_t longestFileName(const std::filesystem::path& folder)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 when the limit is indeterminate or cannot be asked, and 255 is used then.
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

Status WritableFile::close()
{
    // The handle is cleared before closing, so a second close (the destructor's after an explicit
    // one) does nothing.
    const int descriptor = static_cast<int>(std::exchange(m_handle, none));
    if (descriptor >= 0 && ::close(descriptor) != 0) {
        return failureFromErrno();
    }
    return Status::success();
}

Result<WritableFile> createNewFile(const std::filesystem::path& path)
{
    // 0666 before the umask, as any new file; copyAccess gives it its model's mode.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        const int code = errno;
        // EEXIST becomes alreadyExists, the one code callers test for on every platform.
        return Result<WritableFile>::failure(errnoText(code), code == EEXIST ? alreadyExists : code);
    }
    // Held while the file is open: removeIfAbandoned tells a live save's file by it.
    ::flock(descriptor, LOCK_EX);
    return WritableFile(descriptor);
}

Status writeAll(WritableFile& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptorOf(file), bytes.data(), bytes.size());
        // An interrupted write is retried. A short write removes only what was written, and the
        // rest goes in the next round.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return failureFromErrno();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return Status::success();
}

Status copyInto(WritableFile& file, const std::filesystem::path& from)
{
    const FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) {
        return failureFromErrno();
    }
    return copyDescriptor(source.get(), descriptorOf(file));
}

void copyAccess(WritableFile& file, const FileFacts& model, bool keepOwner, bool keepSpecialBits)
{
    // Only the superuser may give a file to another user.
    const uid_t owner = keepOwner && ::geteuid() == 0 ? model.owner : static_cast<uid_t>(-1);
    // A uid of -1 leaves the owner as it is, so a user other than the superuser changes only the
    // group.
    if (::fchown(descriptorOf(file), owner, model.group) != 0) {
        // Not in that group: the user's own group stays.
    }
    // After the change of group, which clears set-id bits.
    ::fchmod(descriptorOf(file), model.mode & (keepSpecialBits ? 07777 : 0777));
}

Status flushToDisk(WritableFile& file)
{
    return ::fsync(descriptorOf(file)) == 0 ? Status::success() : failureFromErrno();
}

Status renameOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? Status::success() : failureFromErrno();
}

void flushFolder(const std::filesystem::path& folder)
{
    const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened is left unflushed, without a failure.
    if (directory.get() >= 0) {
        ::fsync(directory.get());
    }
}

void removeFile(const std::filesystem::path& path)
{
    ::unlink(path.c_str());
}

void removeIfAbandoned(const std::filesystem::path& path)
{
    // O_NOFOLLOW keeps a symbolic link from leading to another file, and O_NONBLOCK keeps open
    // from waiting on a FIFO.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    // LOCK_NB fails at once while a live save holds the LOCK_EX from createNewFile, so only an
    // unheld regular file is unlinked.
    if (file.get() >= 0 && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.c_str());
    }
}

} // namespace docx::platform
