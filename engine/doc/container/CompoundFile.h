#pragma once

// A Compound File Binary container (the OLE2 structured storage of Word 97-2003
// documents), read from bytes and patched in place: streams it is asked to replace get
// new contents, and every other byte of the file stays where it was.

#include "engine/shared/Status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cfb {

using Bytes = std::vector<std::uint8_t>;

// One stream's new contents, by its path (see CompoundFile::entryPaths).
struct StreamReplacement {
    std::string path;
    Bytes contents;
};

class CompoundFile {
public:
    // Checks the header, every FAT, DIFAT and miniFAT chain (loops, sectors past the end
    // of the file, sizes that do not fit their chains) and the directory tree (loops,
    // entries out of range). A file that is not a compound file, or is damaged, fails
    // with a description fit for the user.
    static docx::Result<CompoundFile> open(Bytes fileBytes);

    // Every stream and storage below the root, as paths of entry names joined with '/'
    // ("WordDocument", "ObjectPool/_1234/\x01Ole"); names are UTF-8.
    std::vector<std::string> entryPaths() const;
    bool hasStream(std::string_view path) const;
    bool hasStorage(std::string_view path) const;

    docx::Result<Bytes> readStream(std::string_view path) const;

    // The whole file with the given existing streams' contents replaced, patched in
    // place: a replaced stream reuses its own sectors in chain order, growth is appended
    // at the end of the file (with new FAT, DIFAT or miniFAT sectors as needed, and across
    // the mini-stream cutoff when a stream grows past it), its directory entry's size is
    // updated, and every sector that belongs to no replaced stream is byte-identical at
    // its old offset.
    docx::Result<Bytes> withStreams(const std::vector<StreamReplacement>& replacements) const;

    const Bytes& bytes() const;

private:
    struct Parsed;
    explicit CompoundFile(std::shared_ptr<const Parsed> parsed);
    std::shared_ptr<const Parsed> m_parsed;
};

} // namespace cfb
