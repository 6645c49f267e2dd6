/*
 * Decides with one open or one stat whether a path names a regular file, following links.
 */
#include "filelist/platform/FileProbe.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filelist::platform {

namespace {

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

    bool isOpen() const { return m_fd >= 0; }
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

bool isOpenableRegularFile(const QString& path)
{
    struct stat status {};
#ifdef O_PATH
    // O_PATH opens without asking for read or write access, like an attribute-only open.
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC));
    // The open follows a link, so fstat reports what it names; a failed open or stat gives false.
    return file.isOpen() && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode);
#else
    // Without O_PATH, stat also follows links but needs no open descriptor.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
#endif
}

} // namespace filelist::platform
