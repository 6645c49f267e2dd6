// libFuzzer target: the path clean-up and the folder scan's name match. The bytes up to
// the first zero are a path or file name, the rest a wildcard pattern (both UTF-8).

#include "filelist/PathHelpers.h"
#include "filelist/Wildcard.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool hasWildcard(const QString& text)
{
    return text.contains(u'*') || text.contains(u'?');
}

void cleanPaths(const QString& path)
{
    const QString cleaned = filelist::CleanPath(path);
    const QString windows = filelist::cleanPathWith(path, u'\\', 2);
    // Cleaning only removes separators (a leading run becomes the root prefix).
    if (cleaned.size() > path.size() + 2 || windows.size() > path.size() + 2) {
        std::abort();
    }
    if (!path.contains(filelist::separator()) && cleaned != path) {
        std::abort();
    }
    filelist::FileNameOf(path);
}

void matchNames(const QString& name, const QString& pattern)
{
    filelist::matchesWildcard(name, pattern);
    if (!filelist::matchesWildcard(name, QStringLiteral("*"))) {
        std::abort();
    }
    if (!hasWildcard(name) && !filelist::matchesWildcard(name, name)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* zero = std::memchr(bytes, 0, size);
    const std::size_t nameLength = zero ? static_cast<const char*>(zero) - bytes : size;
    const QString name = QString::fromUtf8(bytes, static_cast<qsizetype>(nameLength));
    const QString pattern =
        nameLength < size ? QString::fromUtf8(bytes + nameLength + 1, static_cast<qsizetype>(size - nameLength - 1))
                          : QString();
    cleanPaths(name);
    matchNames(name, pattern);
    return 0;
}
