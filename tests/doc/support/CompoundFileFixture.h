#pragma once

// Small compound files made in code, laid out plainly: FAT, DIFAT, directory, miniFAT,
// mini stream, then each regular stream. The map of which sector holds what lets a test
// check that a patch left the rest of the file alone.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cfbfixture {

using Bytes = std::vector<std::uint8_t>;

struct Stream {
    std::string path; // storages are made from the path's folders
    Bytes contents;
};

struct Made {
    Bytes bytes;
    // Sector ids by what they hold: a regular stream's path, "tables" (FAT, DIFAT,
    // miniFAT), "directory" or "mini stream".
    std::map<std::string, std::vector<std::uint32_t>> sectors;
    std::map<std::string, std::uint32_t> entryIndex; // by path; the root is 0
};

Made makeCompoundFile(const std::vector<Stream>& streams, std::uint16_t majorVersion = 3);

// Bytes that tell their position, so that a misplaced sector shows.
Bytes patterned(std::size_t size, std::uint8_t seed);

// Where things are in a file this fixture made.
std::uint32_t sectorSize(const Bytes& file);
std::size_t sectorOffset(const Bytes& file, std::uint32_t id);
std::size_t fatEntryOffset(const Bytes& file, std::uint32_t id);
std::size_t entryOffset(const Bytes& file, std::uint32_t index);
std::uint32_t read32(const Bytes& file, std::size_t offset);
void write32(Bytes& file, std::size_t offset, std::uint32_t value);

} // namespace cfbfixture
