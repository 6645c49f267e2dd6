#pragma once

// The 512-byte header of a compound file: geometry and where the tables start.

#include "engine/doc/container/CompoundFile.h"

#include <array>
#include <cstdint>

namespace cfb {

namespace sector {
inline constexpr std::uint32_t maxRegular = 0xFFFFFFFA;
inline constexpr std::uint32_t difat = 0xFFFFFFFC;
inline constexpr std::uint32_t fat = 0xFFFFFFFD;
inline constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t free = 0xFFFFFFFF;
} // namespace sector

inline constexpr std::uint32_t miniSectorSize = 64;
inline constexpr std::uint64_t miniStreamCutoff = 4096;
inline constexpr std::size_t headerDifatEntries = 109;

struct Header {
    std::uint16_t majorVersion = 3;
    std::uint32_t sectorSize = 512;
    std::uint32_t fatSectorCount = 0;
    std::uint32_t firstDirectorySector = sector::endOfChain;
    std::uint32_t firstMiniFatSector = sector::endOfChain;
    std::uint32_t miniFatSectorCount = 0;
    std::uint32_t firstDifatSector = sector::endOfChain;
    std::uint32_t difatSectorCount = 0;
    std::array<std::uint32_t, headerDifatEntries> difat{};

    std::uint32_t entriesPerSector() const { return sectorSize / 4; }
    // Sectors that begin inside a file of this size (the last one may be cut short).
    std::uint32_t sectorsIn(std::uint64_t fileSize) const;
    static std::uint64_t offsetOf(std::uint32_t sectorId, std::uint32_t sectorSize)
    {
        return (static_cast<std::uint64_t>(sectorId) + 1) * sectorSize;
    }
    std::uint64_t offsetOf(std::uint32_t sectorId) const { return offsetOf(sectorId, sectorSize); }
};

docx::Result<Header> readHeader(const Bytes& file);

// Writes the fields the patcher may change (table counts and starts, the DIFAT array);
// every other header byte stays as it was.
void writeHeader(const Header& header, Bytes& file);

} // namespace cfb
