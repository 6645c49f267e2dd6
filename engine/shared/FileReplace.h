#pragma once

#include "engine/shared/Status.h"

#include <functional>
#include <string>
#include <string_view>

namespace docx {

// Puts bytes at path so that it holds either its old contents or all of the new ones:
// they go to a temporary file beside the real target, renamed over it when complete.
// A symbolic link is followed and the file it names replaced in its own folder; a
// file with more than one hard link is refused, since replacing it would cut it off
// from the others. A temporary file a killed save left for the same target goes first.
Status replaceFile(const std::string& path, std::string_view bytes);

// The same for a writer that fills the temporary file itself (through its descriptor or
// by its path); the target is replaced only when it succeeds.
using WriteTemporaryFile = std::function<Status(int descriptor, const std::string& temporaryPath)>;
Status replaceFileWith(const std::string& path, const WriteTemporaryFile& write);

// Temporary files are named ".NAME.marrowby-XXXXXX": hidden, and recognisably ours.
std::string temporaryFilePrefix(std::string_view fileName);
constexpr std::size_t temporaryFileSuffixLength = 6;

} // namespace docx
