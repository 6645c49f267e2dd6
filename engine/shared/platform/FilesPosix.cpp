#include "engine/shared/platform/Files.h"
#include "engine/shared/platform/PosixFile.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace docx::platform {

bool isExecutableFile(const std::string& path)
{
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

Result<std::string> makePrivateFolder(const std::string& parent, const std::string& prefix)
{
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        return Result<std::string>::failure(errnoText(), errno);
    }
    return pattern;
}

RemovedFile::~RemovedFile()
{
    ::unlink(m_path.c_str());
}

} // namespace docx::platform
