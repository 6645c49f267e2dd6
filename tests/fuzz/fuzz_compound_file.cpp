// libFuzzer target: any bytes as a compound file. One that opens has every stream read,
// and its first stream grown (across the mini stream cutoff, where it was below it) and
// its last one shrunk; the patch checks itself, so a patched file that fails is a fault.

#include "engine/doc/container/CompoundFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const docx::Result<cfb::CompoundFile> file = cfb::CompoundFile::open(cfb::Bytes(data, data + size));
    if (!file) {
        return 0;
    }
    std::vector<cfb::StreamReplacement> replacements;
    for (const std::string& path : file->entryPaths()) {
        if (!file->hasStream(path)) {
            continue;
        }
        docx::Result<cfb::Bytes> contents = file->readStream(path);
        if (!contents) {
            return 0;
        }
        if (replacements.empty()) {
            contents->resize(contents->size() + 4096 + 700, 0x5A);
        } else {
            contents->resize(contents->size() / 2);
        }
        replacements.push_back({path, std::move(*contents)});
    }
    if (replacements.size() > 2) {
        replacements.erase(replacements.begin() + 1, replacements.end() - 1);
    }
    if (const docx::Result<cfb::Bytes> patched = file->withStreams(replacements); !patched) {
        std::fprintf(stderr, "a compound file that opens could not be patched: %s\n", patched.description().c_str());
        std::abort();
    }
    return 0;
}
