#pragma once

// The allocation tables of a compound file (FAT, its DIFAT index, the miniFAT) and the
// walk along their chains, which refuses loops, chains that cross, and sectors outside
// the file.

#include "engine/doc/container/Header.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace cfb {

using SectorIds = std::vector<std::uint32_t>;

struct Tables {
    Header header;
    std::uint32_t sectorCount = 0; // sectors that begin inside the file
    SectorIds fatSectors;          // where the FAT's i-th sector lives
    SectorIds difatSectors;        // the DIFAT's own chain, beyond the header's 109 entries
    std::vector<std::uint32_t> fat;
    SectorIds directorySectors;
    SectorIds miniFatSectors;
    std::vector<std::uint32_t> miniFat;
};

// Which chain each sector was claimed by: a sector claimed twice means a loop, or two
// chains sharing it. Every claim is new, so walking chains costs at most one step per
// sector.
class SectorOwners {
public:
    explicit SectorOwners(std::uint32_t count) : m_owner(count, 0) {}
    std::uint32_t newChain() { return ++m_chains; }
    // False when the sector was claimed before.
    bool claim(std::uint32_t id, std::uint32_t chain);

private:
    std::vector<std::uint32_t> m_owner;
    std::uint32_t m_chains = 0;
};

// The chain from start through table, each id below limit and claimed in owners; `what`
// names the chain in a failure.
docx::Result<SectorIds> followChain(const std::vector<std::uint32_t>& table, std::uint32_t start, std::uint32_t limit,
                                    SectorOwners& owners, std::string_view what);

// Reads the header, the DIFAT, the FAT, and the directory's and the miniFAT's chains.
docx::Result<Tables> readTables(const Bytes& file, SectorOwners& owners);

// True when the whole sector lies inside the file.
bool wholeSector(const Bytes& file, const Header& header, std::uint32_t id);

} // namespace cfb
