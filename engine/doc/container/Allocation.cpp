/*
 * Builds the allocation tables of a compound file from its bytes and walks sector chains through
 * them. readTables reads the header and sizes a SectorOwners to the sectors that begin inside the
 * file. It then collects the FAT's sector ids from the header and the DIFAT chain, reads the FAT
 * from those sectors, and follows the directory and miniFAT chains through the FAT. Each chain
 * walked takes a fresh chain number from the shared SectorOwners and claims every sector it
 * visits, so a loop, a sector listed twice or two chains meeting fail on the second claim. The
 * filled owners object goes back to the caller, so later chains keep claiming against the same
 * sectors.
 */
#include "engine/doc/container/Allocation.h"

#include "engine/doc/container/LittleEndian.h"

#include <string>

namespace cfb {

namespace {

using TablesResult = docx::Result<Tables>;

// Appends every 32-bit entry of sector id to into. p is read without a bound, so each caller first
// checks that the whole sector lies inside the file.
void readEntries(const Bytes& file, const Header& header, std::uint32_t id, std::vector<std::uint32_t>& into)
{
    const std::uint8_t* p = file.data() + header.offsetOf(id);
    for (std::uint32_t i = 0; i < header.entriesPerSector(); ++i) {
        into.push_back(le::u32(p + 4 * i));
    }
}

// The FAT's sectors, from the header's 109 entries and then the DIFAT chain.
docx::Status readDifat(const Bytes& file, Tables& tables, SectorOwners& owners)
{
    const Header& header = tables.header;
    const std::uint32_t wanted = header.fatSectorCount;
    // At least one FAT sector is needed, and no more than the file has sectors. This also bounds
    // the loop below, which stops once that many ids are collected.
    if (wanted == 0 || wanted > tables.sectorCount) {
        return docx::Status::failure("the compound file's header is damaged (" + std::to_string(wanted) +
                                     " FAT sectors)");
    }
    // For a file with, say, 3 FAT sectors, only the header's first 3 entries are taken and the
    // rest are ignored.
    for (std::size_t i = 0; i < headerDifatEntries && tables.fatSectors.size() < wanted; ++i) {
        tables.fatSectors.push_back(header.difat[i]);
    }
    // All DIFAT sectors share one chain number, so a DIFAT sector that points back to an earlier
    // one is caught as a repeated claim.
    const std::uint32_t chain = owners.newChain();
    std::uint32_t next = header.firstDifatSector;
    while (tables.fatSectors.size() < wanted) {
        if (next >= tables.sectorCount || !wholeSector(file, header, next)) {
            return docx::Status::failure("the compound file's DIFAT ends before it lists every FAT sector");
        }
        if (!owners.claim(next, chain)) {
            return docx::Status::failure("the compound file's DIFAT chain loops");
        }
        tables.difatSectors.push_back(next);
        std::vector<std::uint32_t> entries;
        readEntries(file, header, next, entries);
        // The last entry of a DIFAT sector is the id of the next DIFAT sector, not a FAT sector,
        // so each DIFAT sector adds one id fewer than it holds.
        next = entries.back();
        entries.pop_back();
        for (std::uint32_t id : entries) {
            // Entries past the wanted count are dropped.
            if (tables.fatSectors.size() < wanted) {
                tables.fatSectors.push_back(id);
            }
        }
    }
    return docx::Status::success();
}

// Concatenates the entries of the FAT's sectors in DIFAT order, so fat[n] is the sector after n.
// All FAT sectors share one chain number, and the DIFAT has already claimed its own sectors. A FAT
// sector listed twice, or one that is also a DIFAT sector, therefore fails its claim.
docx::Status readFat(const Bytes& file, Tables& tables, SectorOwners& owners)
{
    const std::uint32_t chain = owners.newChain();
    tables.fat.reserve(static_cast<std::size_t>(tables.fatSectors.size()) * tables.header.entriesPerSector());
    for (std::uint32_t id : tables.fatSectors) {
        if (id >= tables.sectorCount || !wholeSector(file, tables.header, id)) {
            return docx::Status::failure("the compound file lists a FAT sector outside the file");
        }
        if (!owners.claim(id, chain)) {
            return docx::Status::failure("the compound file lists one FAT sector twice");
        }
        readEntries(file, tables.header, id, tables.fat);
    }
    return docx::Status::success();
}

// Needed after followChain, which only bounds ids by sectorCount; that count includes a last
// sector that begins inside the file but is cut short by its end.
docx::Status requireWhole(const Bytes& file, const Tables& tables, const SectorIds& chain, std::string_view what)
{
    for (std::uint32_t id : chain) {
        if (!wholeSector(file, tables.header, id)) {
            return docx::Status::failure("the compound file is cut short inside its " + std::string(what));
        }
    }
    return docx::Status::success();
}

} // namespace

bool SectorOwners::claim(std::uint32_t id, std::uint32_t chain)
{
    // Zero marks an unclaimed sector, which is why newChain's numbers start at 1. Callers keep id
    // below the count the owners were built with.
    if (m_owner[id] != 0) {
        return false;
    }
    m_owner[id] = chain;
    return true;
}

bool wholeSector(const Bytes& file, const Header& header, std::uint32_t id)
{
    // A last sector cut short by the end of the file fails.
    return header.offsetOf(id) + header.sectorSize <= file.size();
}

// Walks from start, taking table[id] as the next id, until endOfChain; when start is endOfChain,
// the chain is empty. An id at or past limit or past the table fails before it is used as an
// index. Since sectorsIn caps the count at maxRegular + 1, a special marker that is not endOfChain
// is reported as pointing outside the file.
docx::Result<SectorIds> followChain(const std::vector<std::uint32_t>& table, std::uint32_t start, std::uint32_t limit,
                                    SectorOwners& owners, std::string_view what)
{
    const std::uint32_t chain = owners.newChain();
    SectorIds ids;
    for (std::uint32_t id = start; id != sector::endOfChain; id = table[id]) {
        if (id >= limit || id >= table.size()) {
            return docx::Result<SectorIds>::failure("the compound file's " + std::string(what) +
                                                    " points outside the file");
        }
        if (!owners.claim(id, chain)) {
            return docx::Result<SectorIds>::failure("the compound file's " + std::string(what) +
                                                    " loops or runs into another chain");
        }
        ids.push_back(id);
    }
    return ids;
}

docx::Result<Tables> readTables(const Bytes& file, SectorOwners& owners)
{
    Tables tables;
    if (docx::Result<Header> header = readHeader(file); header) {
        tables.header = *header;
    } else {
        return TablesResult::failure(header);
    }
    // A file whose size is at most one sector gets no sectors, and the FAT check in readDifat then
    // fails.
    tables.sectorCount = tables.header.sectorsIn(file.size());
    // Sized here, so every later claim, including those made for the directory's streams, indexes
    // this vector.
    owners = SectorOwners(tables.sectorCount);
    if (docx::Status status = readDifat(file, tables, owners); !status) {
        return TablesResult::failure(status);
    }
    if (docx::Status status = readFat(file, tables, owners); !status) {
        return TablesResult::failure(status);
    }
    docx::Result<SectorIds> directory =
        followChain(tables.fat, tables.header.firstDirectorySector, tables.sectorCount, owners, "directory chain");
    if (!directory) {
        return TablesResult::failure(directory);
    }
    // A directory chain needs at least one sector, because readDirectory reads entries[0] as the
    // root.
    if (directory->empty()) {
        return TablesResult::failure("the compound file has no directory");
    }
    tables.directorySectors = std::move(*directory);
    if (docx::Status whole = requireWhole(file, tables, tables.directorySectors, "directory"); !whole) {
        return TablesResult::failure(whole);
    }
    // Writers leave an absent miniFAT as ENDOFCHAIN, some as FREESECT.
    if (tables.header.firstMiniFatSector != sector::free) {
        docx::Result<SectorIds> miniFat =
            followChain(tables.fat, tables.header.firstMiniFatSector, tables.sectorCount, owners, "miniFAT chain");
        if (!miniFat) {
            return TablesResult::failure(miniFat);
        }
        tables.miniFatSectors = std::move(*miniFat);
    }
    // An absent miniFAT leaves miniFatSectors empty, so this check and the loop below do nothing.
    if (docx::Status whole = requireWhole(file, tables, tables.miniFatSectors, "miniFAT"); !whole) {
        return TablesResult::failure(whole);
    }
    // Read like the FAT: miniFat[n] is the mini sector after mini sector n.
    for (std::uint32_t id : tables.miniFatSectors) {
        readEntries(file, tables.header, id, tables.miniFat);
    }
    return tables;
}

} // namespace cfb
