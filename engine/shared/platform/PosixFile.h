#pragma once

#include "engine/shared/Status.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <unistd.h>

namespace docx {

// The system's text for an errno value. strerror may share one buffer between threads,
// and documents are opened and saved on several.
inline std::string errnoText(int code = errno)
{
    return std::generic_category().message(code);
}

// Owns a file descriptor and closes it; a negative one (a failed open) owns nothing.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

// Copies what is left of `source` to `target` by read and write, not sendfile: a short
// sendfile (a full disk) says only that it was short.
Status copyDescriptor(int source, int target);

} // namespace docx
