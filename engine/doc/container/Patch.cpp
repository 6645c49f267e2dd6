/*
 * Patches new contents into a copy of a parsed compound file. patchStreams checks every
 * replacement's size, then feeds each one to a Patcher, which keeps its own copies of the file
 * bytes, tables and directory entries. replace reuses a stream's sectors in chain order, frees the
 * surplus, and takes new regular or mini sectors at the end of the file, growing the FAT and
 * miniFAT as it goes. finish then adds any DIFAT sectors and writes the FAT and miniFAT sectors,
 * the DIFAT, the changed directory entries and the header, in that order.
 */
#include "engine/doc/container/Patch.h"

#include "engine/doc/container/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace cfb {

namespace {

// Larger streams need version 4's 64-bit sizes, which version 3 readers ignore.
constexpr std::uint64_t largestStream = 0x7FFFFFFF;

class Patcher {
public:
    // Copies the file bytes, tables and entries, so the caller's objects are left as they were;
    // the two before-counts let writeDifat write only what this patcher adds.
    Patcher(const Bytes& file, const Tables& tables, const Directory& directory)
        : m_out(file), m_tables(tables), m_entries(directory.entries), m_fatSectorsBefore(tables.fatSectors.size()),
          m_difatSectorsBefore(tables.difatSectors.size())
    {
    }

    void replace(std::uint32_t index, const Bytes& contents);
    docx::Result<Bytes> finish();

private:
    Header& header() { return m_tables.header; }
    std::uint32_t sectorSize() const { return m_tables.header.sectorSize; }
    std::uint32_t perSector() const { return m_tables.header.entriesPerSector(); }

    std::uint32_t newSector();
    std::uint32_t allocate(std::uint32_t mark);
    void addFatSector();
    std::uint32_t appendLinked(SectorIds& chain, std::uint32_t& start);
    std::uint32_t newMiniSector();
    void ensureDifat();
    void linkChain(const Entry& entry);
    void writeUnit(const Entry& entry, std::size_t position, const std::uint8_t* data, std::size_t count);
    void writeTable(const SectorIds& sectors, const std::vector<std::uint32_t>& table, std::size_t from);
    void writeDifat();
    void writeEntry(std::uint32_t index);

    Bytes m_out;
    Tables m_tables;
    std::vector<Entry> m_entries;
    // Directory indices whose start or size changed; being a set, an entry replaced twice or a
    // root grown many times is written once, in index order.
    std::set<std::uint32_t> m_changedEntries;
    std::size_t m_fatSectorsBefore;
    std::size_t m_difatSectorsBefore;
    // Set only when newMiniSector adds a miniFAT sector; finish rewrites the header's miniFAT
    // count only then.
    bool m_miniFatGrew = false;
};

// A zeroed sector at the end of the file, with no FAT entry yet.
std::uint32_t Patcher::newSector()
{
    // The new id is the old count, and offsetOf counts the header as sector -1, so the resize puts
    // exactly one sector's bytes after the last sector.
    const std::uint32_t id = m_tables.sectorCount++;
    m_out.resize(header().offsetOf(id) + sectorSize(), 0);
    return id;
}

// Gives a new sector the FAT entry mark, first growing the FAT until it has an entry for that id.
// With 128 entries per sector and a 128-entry FAT, id 128 calls addFatSector, which extends the
// FAT to 256 entries and takes sector 129 for itself before 128 is marked.
std::uint32_t Patcher::allocate(std::uint32_t mark)
{
    const std::uint32_t id = newSector();
    while (m_tables.fat.size() <= id) {
        addFatSector();
    }
    m_tables.fat[id] = mark;
    return id;
}

void Patcher::addFatSector()
{
    // The entries are added before allocate runs, so the id this FAT sector takes is checked
    // against the grown table.
    m_tables.fat.resize(m_tables.fat.size() + perSector(), sector::free);
    const std::uint32_t id = allocate(sector::fat);
    m_tables.fatSectors.push_back(id);
}

// One more regular sector at the end of a chain.
std::uint32_t Patcher::appendLinked(SectorIds& chain, std::uint32_t& start)
{
    // The new sector ends the chain; an empty chain gets it as its start through the reference,
    // otherwise the old last sector's FAT entry is pointed at it.
    const std::uint32_t id = allocate(sector::endOfChain);
    if (chain.empty()) {
        start = id;
    } else {
        m_tables.fat[chain.back()] = id;
    }
    chain.push_back(id);
    return id;
}

// One more mini sector at the end of the mini stream, which grows (and the miniFAT with
// it) as needed.
std::uint32_t Patcher::newMiniSector()
{
    Entry& root = m_entries[0];
    // The next mini sector id is the mini stream's size rounded up to whole mini sectors, and the
    // stream grows to end with it: a size of 130 gives id 3 and a new size of 256.
    const auto id = static_cast<std::uint32_t>((root.size + miniSectorSize - 1) / miniSectorSize);
    root.size = (static_cast<std::uint64_t>(id) + 1) * miniSectorSize;
    m_changedEntries.insert(0);
    // Regular sectors join the root's chain until it covers the new size; with 512-byte sectors
    // one regular sector holds eight mini sectors.
    while (static_cast<std::uint64_t>(root.chain.size()) * sectorSize() < root.size) {
        appendLinked(root.chain, root.start);
    }
    // Each miniFAT sector brings entriesPerSector free entries, which stay free until a mini
    // sector is marked.
    while (m_tables.miniFat.size() <= id) {
        appendLinked(m_tables.miniFatSectors, header().firstMiniFatSector);
        m_tables.miniFat.resize(m_tables.miniFat.size() + perSector(), sector::free);
        m_miniFatGrew = true;
    }
    // Marked as a chain end for now; replace's linkChain sets the real links afterwards.
    m_tables.miniFat[id] = sector::endOfChain;
    return id;
}

void Patcher::linkChain(const Entry& entry)
{
    // Rewrites every link of the chain in the stream's own table, the miniFAT for a mini stream,
    // so reused and new sectors follow in chain order and the last one ends the chain.
    std::vector<std::uint32_t>& table = entry.mini ? m_tables.miniFat : m_tables.fat;
    for (std::size_t i = 0; i < entry.chain.size(); ++i) {
        table[entry.chain[i]] = i + 1 < entry.chain.size() ? entry.chain[i + 1] : sector::endOfChain;
    }
}

void Patcher::writeUnit(const Entry& entry, std::size_t position, const std::uint8_t* data, std::size_t count)
{
    // position indexes the chain; for a mini stream the id is a mini sector number, whose byte
    // offset in the mini stream picks a sector of the root's chain and a place in it: mini sector
    // 9 with 512-byte sectors is 576 bytes in, so root chain sector 1 at offset 64.
    const std::uint32_t id = entry.chain[position];
    std::uint64_t offset = header().offsetOf(id);
    std::size_t unit = sectorSize();
    if (entry.mini) {
        const std::uint64_t inMini = static_cast<std::uint64_t>(id) * miniSectorSize;
        offset = header().offsetOf(m_entries[0].chain[inMini / sectorSize()]) + inMini % sectorSize();
        unit = miniSectorSize;
    }
    std::memcpy(m_out.data() + offset, data, count);
    // The rest of the last sector held old bytes of this stream: clear them.
    std::memset(m_out.data() + offset + count, 0, unit - count);
}

void Patcher::replace(std::uint32_t index, const Bytes& contents)
{
    Entry& entry = m_entries[index];
    m_changedEntries.insert(index);
    // Below 4096 bytes a stream lives in the mini stream; 4096 bytes or more take regular sectors.
    const bool mini = contents.size() < miniStreamCutoff;
    if (entry.mini != mini) {
        // Crossing the cutoff: the old sectors are freed and the stream starts afresh.
        std::vector<std::uint32_t>& old = entry.mini ? m_tables.miniFat : m_tables.fat;
        for (std::uint32_t id : entry.chain) {
            old[id] = sector::free;
        }
        entry.chain.clear();
        entry.mini = mini;
    }
    const std::uint32_t unit = mini ? miniSectorSize : sectorSize();
    // Rounds up: 1000 bytes need 16 mini sectors or 2 sectors of 512; empty contents need none, so
    // the chain ends empty and the start is end of chain.
    const std::size_t needed = (contents.size() + unit - 1) / unit;
    std::vector<std::uint32_t>& table = mini ? m_tables.miniFat : m_tables.fat;
    // A shrinking stream's surplus sectors are freed in its table before the chain is cut to the
    // sectors still needed.
    for (std::size_t i = needed; i < entry.chain.size(); ++i) {
        table[entry.chain[i]] = sector::free;
    }
    entry.chain.resize(std::min(needed, entry.chain.size()));
    // Growth comes after reuse, so existing sectors keep their order and new ones go at the end of
    // the file or mini stream.
    while (entry.chain.size() < needed) {
        if (mini) {
            entry.chain.push_back(newMiniSector());
        } else {
            entry.chain.push_back(allocate(sector::endOfChain));
        }
    }
    linkChain(entry);
    entry.start = entry.chain.empty() ? sector::endOfChain : entry.chain.front();
    entry.size = contents.size();
    // Every unit is full except the last, which gets the remainder: 1000 bytes in 512-byte sectors
    // write 512, then 488.
    for (std::size_t i = 0; i < entry.chain.size(); ++i) {
        const std::size_t count = std::min<std::size_t>(unit, contents.size() - i * unit);
        writeUnit(entry, i, contents.data() + i * unit, count);
    }
}

// Enough DIFAT sectors for every FAT sector beyond the header's 109; each new one may
// itself need a FAT sector.
void Patcher::ensureDifat()
{
    // The last entry of a DIFAT sector links to the next one, so each holds one fewer FAT sector
    // id than the sector has entries.
    const std::size_t perDifat = perSector() - 1;
    for (;;) {
        const std::size_t listed = m_tables.fatSectors.size();
        // With 512-byte sectors, 240 FAT sectors leave 131 beyond the header, which need two DIFAT
        // sectors of 127 each.
        const std::size_t needed =
            listed > headerDifatEntries ? (listed - headerDifatEntries + perDifat - 1) / perDifat : 0;
        if (m_tables.difatSectors.size() >= needed) {
            return;
        }
        // Allocating can add a FAT sector, which may raise the need, so the loop recomputes it
        // until it stays met.
        const std::uint32_t id = allocate(sector::difat);
        std::uint8_t* p = m_out.data() + header().offsetOf(id);
        // Filled with 0xFF so every unused slot and the link read as free until writeDifat fills
        // them.
        std::memset(p, 0xFF, sectorSize());
        m_tables.difatSectors.push_back(id);
    }
}

// Writes the table's entries over the listed sectors, entriesPerSector to each, from list index
// from on; the table has entries for every listed sector because addFatSector and newMiniSector
// grow it with each sector.
void Patcher::writeTable(const SectorIds& sectors, const std::vector<std::uint32_t>& table, std::size_t from)
{
    for (std::size_t i = from; i < sectors.size(); ++i) {
        std::uint8_t* p = m_out.data() + header().offsetOf(sectors[i]);
        for (std::uint32_t k = 0; k < perSector(); ++k) {
            le::put32(p + 4 * k, table[i * perSector() + k]);
        }
    }
}

// Only the FAT sectors added here are new in the DIFAT, and only the chain's links
// around the added DIFAT sectors change.
void Patcher::writeDifat()
{
    const std::size_t perDifat = perSector() - 1;
    // FAT sectors listed before patching are already recorded, so only later ones are written.
    // Index i below 109 goes to the header array, any other to slot i minus 109: slot 130 with 127
    // per DIFAT sector lands in DIFAT sector 1 at entry 3.
    for (std::size_t i = m_fatSectorsBefore; i < m_tables.fatSectors.size(); ++i) {
        if (i < headerDifatEntries) {
            header().difat[i] = m_tables.fatSectors[i];
            continue;
        }
        const std::size_t slot = i - headerDifatEntries;
        le::put32(m_out.data() + header().offsetOf(m_tables.difatSectors[slot / perDifat]) + 4 * (slot % perDifat),
                  m_tables.fatSectors[i]);
    }
    header().fatSectorCount = static_cast<std::uint32_t>(m_tables.fatSectors.size());
    const SectorIds& difat = m_tables.difatSectors;
    if (difat.size() > m_difatSectorsBefore) {
        if (m_difatSectorsBefore == 0) {
            header().firstDifatSector = difat.front();
        }
        // Starting one before the first new DIFAT sector relinks the last old one, which ended the
        // chain, to the first new one.
        for (std::size_t i = m_difatSectorsBefore == 0 ? 0 : m_difatSectorsBefore - 1; i < difat.size(); ++i) {
            const std::uint32_t next = i + 1 < difat.size() ? difat[i + 1] : sector::endOfChain;
            le::put32(m_out.data() + header().offsetOf(difat[i]) + 4 * perDifat, next);
        }
        header().difatSectorCount = static_cast<std::uint32_t>(difat.size());
    }
}

void Patcher::writeEntry(std::uint32_t index)
{
    const Entry& entry = m_entries[index];
    // 0x74 and 0x78 hold a directory entry's starting sector and 64-bit stream size; no other
    // field of the entry is rewritten.
    std::uint8_t* p = m_out.data() + entryOffset(header(), m_tables.directorySectors, index);
    le::put32(p + 0x74, entry.start);
    le::put64(p + 0x78, entry.size);
}

docx::Result<Bytes> Patcher::finish()
{
    // ensureDifat runs first because it can add sectors and FAT sectors, so the size check sees
    // the final count and the tables are written only after every allocation.
    ensureDifat();
    if (m_tables.sectorCount > sector::maxRegular) {
        return docx::Result<Bytes>::failure("the compound file would grow past its largest size");
    }
    // Every FAT and miniFAT sector is rewritten from index 0, since links and frees can fall
    // anywhere in the tables.
    writeTable(m_tables.fatSectors, m_tables.fat, 0);
    writeTable(m_tables.miniFatSectors, m_tables.miniFat, 0);
    writeDifat();
    if (m_miniFatGrew) {
        header().miniFatSectorCount = static_cast<std::uint32_t>(m_tables.miniFatSectors.size());
    }
    for (std::uint32_t index : m_changedEntries) {
        writeEntry(index);
    }
    // The header goes last, after writeDifat and the miniFAT count have changed its fields.
    writeHeader(m_tables.header, m_out);
    return std::move(m_out);
}

} // namespace

docx::Result<Bytes> patchStreams(const Bytes& file, const Tables& tables, const Directory& directory,
                                 const std::vector<Replacement>& replacements)
{
    // All sizes are checked before any patching, so one stream that is too large fails the whole
    // call.
    for (const Replacement& replacement : replacements) {
        if (replacement.contents->size() > largestStream) {
            return docx::Result<Bytes>::failure("a stream of " + std::to_string(replacement.contents->size()) +
                                                " bytes is too large for a compound file");
        }
    }
    Patcher patcher(file, tables, directory);
    // Replacements run in list order; an index listed twice ends with the later contents, which
    // reuse the sectors the earlier ones took.
    for (const Replacement& replacement : replacements) {
        patcher.replace(replacement.entry, *replacement.contents);
    }
    return patcher.finish();
}

} // namespace cfb
