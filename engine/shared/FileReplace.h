#pragma once

#include "engine/shared/Status.h"

#include <filesystem>
#include <string_view>

namespace docx {

// Puts bytes at path so that it holds either its old contents or all of the new ones:
// they go to a temporary file beside the real target, flushed to the disk and renamed
// over it when complete, and the rename is flushed too. A symbolic link is followed and
// the file it names replaced in its own folder; a file with more than one hard link is
// refused, since replacing it would cut it off from the others. A temporary file a
// killed save left for the same target goes first.
//
// The result takes the permission bits and group of `source` (the document it was made
// from; the group only where the user may set it), or else those of the file it
// replaces, so a private document never becomes readable by others on its way.
Status replaceFile(const std::filesystem::path& path, std::string_view bytes, const std::filesystem::path& source = {});

// The same with a copy of the file at `from` as the new contents.
Status replaceFileWithCopy(const std::filesystem::path& path, const std::filesystem::path& from,
                           const std::filesystem::path& source = {});

// Removes every temporary file a save of this process is writing; a save that would
// make another waits for the process to end. For a process about to end on the spot.
void removeTemporaryFilesNow();

} // namespace docx
