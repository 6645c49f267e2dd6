#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

// What a run asks the operating system about the identity of a file. Each platform has
// its own implementation file beside this one (FileKeyPosix.cpp).
namespace job::platform {

// The identity of a file whatever the path that names it: a link and its target, two
// hard links, or two spellings of one path give the same key.
struct FileKey {
    quint64 device = 0;
    quint64 file = 0;

    friend bool operator==(const FileKey&, const FileKey&) = default;
};

inline size_t qHash(const FileKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.device, key.file);
}

// The key of the file `path` names (links followed), or nothing when there is none.
std::optional<FileKey> fileKey(const QString& path);

} // namespace job::platform
