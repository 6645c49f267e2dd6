#pragma once

// Writes new contents into existing streams of a parsed compound file, in place: a
// stream reuses its own sectors in chain order, growth goes at the end of the file, and
// only the tables, the directory entries and the sectors of the replaced streams change.

#include "engine/doc/container/Directory.h"

#include <cstdint>
#include <vector>

namespace cfb {

struct Replacement {
    std::uint32_t entry; // index in the directory
    const Bytes* contents;
};

docx::Result<Bytes> patchStreams(const Bytes& file, const Tables& tables, const Directory& directory,
                                 const std::vector<Replacement>& replacements);

} // namespace cfb
