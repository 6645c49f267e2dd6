#pragma once

#include "engine/shared/Status.h"

#include <cstdint>
#include <string>
#include <vector>

// How the engine reads a document from disk. Each platform has its own implementation
// file beside this one (FileReadPosix.cpp).
namespace docx::platform {

// Reads the regular file at `path` whole into `bytes`. Anything but a regular file (a
// folder, a named pipe, a device) is refused before a byte is read, without waiting for
// a writer; so is a file larger than `maxBytes`.
Status readRegularFile(const std::string& path, std::uint64_t maxBytes, std::vector<char>& bytes);

} // namespace docx::platform
