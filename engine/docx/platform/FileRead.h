#pragma once

#include "engine/shared/Status.h"

#include <cstdint>
#include <string>
#include <vector>

// How the engine reads a document from disk. Each platform has its own implementation
// file beside this one (FileReadPosix.cpp).
namespace docx::platform {

// The whole regular file at `path`. Anything but a regular file (a folder, a named pipe,
// a device) is refused before a byte is read, without waiting for a writer; so is a file
// larger than `maxBytes`.
Result<std::vector<char>> readRegularFile(const std::string& path, std::uint64_t maxBytes);

} // namespace docx::platform
