/*
 * POSIX side of the plain file chores: copying between descriptors through a buffer, which
 * copyFile and the file replacement's copyInto share, and testing executability, making private
 * temporary folders and removing a file at scope exit.
 */
#include "engine/shared/platform/Files.h"
#include "engine/shared/platform/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace docx {

Status copyDescriptor(int source, int target)
{
    // A 64 KiB buffer, reused for every chunk.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t count = ::read(source, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // read returns 0 at end of file. A negative count that is not EINTR is a failure.
        if (count <= 0) {
            return count == 0 ? Status::success() : Status::failure(errnoText(), errno);
        }
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = ::write(target, buffer.data() + done, static_cast<std::size_t>(count - done));
            // Partial writes advance done. An interrupted write adds nothing and is tried again.
            if (written < 0 && errno != EINTR) {
                return Status::failure(errnoText(), errno);
            }
            done += std::max<ssize_t>(written, 0);
        }
    }
}

namespace platform {

bool isExecutableFile(const std::string& path)
{
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

Result<std::string> makePrivateFolder(const std::string& parent, const std::string& prefix)
{
    // mkdtemp replaces the six X's in place and creates the folder with mode 0700.
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        return Result<std::string>::failure(errnoText(), errno);
    }
    return pattern;
}

Status copyFile(const std::string& from, const std::string& to)
{
    const FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) {
        return Status::failure(errnoText(), errno);
    }
    // The 0600 mode applies to a file this call creates. O_TRUNC empties one already there.
    const FileDescriptor copy(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (copy.get() < 0) {
        return Status::failure(errnoText(), errno);
    }
    return copyDescriptor(source.get(), copy.get());
}

// A failing unlink, as for a file already gone, is ignored.
RemovedFile::~RemovedFile()
{
    ::unlink(m_path.c_str());
}

} // namespace platform

} // namespace docx
