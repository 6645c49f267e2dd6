/*
 * Reads a whole file into memory on POSIX, refusing anything but a regular file and anything over
 * a byte limit; system failures carry errno's text and code.
 */
#include "engine/docx/platform/FileRead.h"
#include "engine/shared/platform/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace docx::platform {

namespace {

std::string fileTypeText(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "a special file";
}

} // namespace

// O_NONBLOCK keeps the open itself from waiting for a writer when the path is a named
// pipe; anything but a regular file is refused before a byte is read.
Result<std::vector<char>> readRegularFile(const std::string& path, std::uint64_t maxBytes)
{
    using Read = Result<std::vector<char>>;
    std::vector<char> bytes;
    // O_CLOEXEC keeps the descriptor from child processes, and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        return Read::failure(errnoText(error), error);
    }
    struct stat status {};
    // fstat on the open descriptor checks the very file that will be read, not whatever the path
    // names later.
    if (::fstat(file.get(), &status) != 0) {
        const int error = errno;
        return Read::failure(errnoText(error), error);
    }
    if (!S_ISREG(status.st_mode)) {
        return Read::failure("it is " + fileTypeText(status.st_mode) + ", not a regular file");
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            return Read::failure(errnoText(error), error);
        }
        if (got == 0) {
            return bytes;
        }
        // Checked before appending, so the vector never exceeds maxBytes; a file of exactly
        // maxBytes is accepted.
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            return Read::failure("the file is larger than " + std::to_string(maxBytes) + " bytes");
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

} // namespace docx::platform
