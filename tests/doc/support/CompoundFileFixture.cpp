/*
 * Builds small compound files in memory for tests and gives helpers to find things in them.
 * makeCompoundFile first turns the stream paths into a directory tree of the root, the storages
 * taken from the path folders, and the streams. Streams under 4096 bytes go into the mini stream
 * in 64-byte pieces chained by the miniFAT, and larger ones get regular sectors. It then sizes the
 * FAT and DIFAT, hands out sector ids in one fixed order and records in Made which ids each owner
 * got. The read helpers locate sectors, FAT entries and directory entries through the header
 * fields written here.
 */
#include "CompoundFileFixture.h"

#include <QString>
#include <algorithm>
#include <cstring>

namespace cfbfixture {

namespace {

constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
constexpr std::uint32_t freeSector = 0xFFFFFFFF;
constexpr std::uint32_t noEntry = 0xFFFFFFFF;

struct Node {
    std::u16string name;
    std::uint8_t type = 0; // 1 storage, 2 stream, 5 root
    std::string path;
    // This points into the caller's streams vector, which must outlive the nodes. It stays null
    // for storages and the root.
    const Bytes* contents = nullptr;
    std::vector<std::uint32_t> children;
    // These are the sibling links and the first child as entry ids, with noEntry where there is
    // none.
    std::uint32_t left = noEntry, right = noEntry, child = noEntry;
    // This is the first sector of a stream, mini or regular. It stays endOfChain for empty streams
    // and for storages.
    std::uint32_t start = endOfChain;
};

std::uint32_t ceilDiv(std::size_t a, std::size_t b)
{
    // Rounds up, so ceilDiv(100, 64) is 2. A zero size gives 0.
    return static_cast<std::uint32_t>((a + b - 1) / b);
}

// Siblings ordered as the format orders them (shorter names first, then by upper case).
bool siblingLess(const Node& a, const Node& b)
{
    if (a.name.size() != b.name.size()) {
        return a.name.size() < b.name.size();
    }
    // Names of the same length compare by their upper-case forms, so "ab" and "AB" count as equal.
    return QString::fromStdU16String(a.name).toUpper() < QString::fromStdU16String(b.name).toUpper();
}

// A balanced binary tree over sorted siblings; returns its top.
std::uint32_t linkBalanced(std::vector<Node>& nodes, const std::vector<std::uint32_t>& sorted, std::size_t from,
                           std::size_t to)
{
    if (from >= to) {
        return noEntry;
    }
    // This is the middle of [from, to). For 5 siblings numbered 0 to 4 it is 2, the left subtree
    // gets 0 and 1, and the right one gets 3 and 4.
    const std::size_t middle = from + (to - from) / 2;
    Node& node = nodes[sorted[middle]];
    node.left = linkBalanced(nodes, sorted, from, middle);
    node.right = linkBalanced(nodes, sorted, middle + 1, to);
    return sorted[middle];
}

std::vector<Node> buildTree(const std::vector<Stream>& streams, std::map<std::string, std::uint32_t>& index)
{
    // Entry 0 is the root. Every other entry is appended in the order its path is first met.
    std::vector<Node> nodes(1);
    nodes[0].name = u"Root Entry";
    nodes[0].type = 5;
    auto add = [&](const std::string& path, std::uint8_t type, std::uint32_t parent) {
        Node node;
        node.path = path;
        // The name is the text after the last slash. With no slash, rfind gives npos, npos + 1
        // wraps to 0, and the whole path is used.
        node.name = QString::fromStdString(path.substr(path.rfind('/') + 1)).toStdU16String();
        node.type = type;
        nodes.push_back(node);
        const auto id = static_cast<std::uint32_t>(nodes.size() - 1);
        nodes[parent].children.push_back(id);
        index[path] = id;
        return id;
    };
    for (const Stream& stream : streams) {
        std::uint32_t parent = 0;
        // Each prefix up to a slash is a storage. One already in index is reused, so "a/b/x" and
        // "a/c" share the storage "a".
        for (std::size_t slash = stream.path.find('/'); slash != std::string::npos;
             slash = stream.path.find('/', slash + 1)) {
            const std::string storage = stream.path.substr(0, slash);
            parent = index.count(storage) ? index[storage] : add(storage, 1, parent);
        }
        nodes[add(stream.path, 2, parent)].contents = &stream.contents;
    }
    // This runs after all entries exist, so each parent's list of children is complete before it
    // is sorted and linked.
    for (Node& node : nodes) {
        std::vector<std::uint32_t> sorted = node.children;
        std::sort(sorted.begin(), sorted.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return siblingLess(nodes[a], nodes[b]); });
        // An entry with no children gets noEntry as its child, because the range is empty.
        node.child = linkBalanced(nodes, sorted, 0, sorted.size());
    }
    return nodes;
}

void put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void writeEntry(std::uint8_t* p, const Node& node, std::uint64_t size)
{
    std::memset(p, 0, 128);
    for (std::size_t i = 0; i < node.name.size(); ++i) {
        put16(p + 2 * i, node.name[i]);
    }
    // The name length is in bytes and includes the terminating zero: the 10 characters of "Root
    // Entry" give 22.
    put16(p + 0x40, static_cast<std::uint16_t>(2 * (node.name.size() + 1)));
    p[0x42] = node.type;
    p[0x43] = 1; // black
    put32(p + 0x44, node.left);
    put32(p + 0x48, node.right);
    put32(p + 0x4C, node.child);
    put32(p + 0x74, node.start);
    // The 64-bit size is split into its low and high 32-bit halves.
    put32(p + 0x78, static_cast<std::uint32_t>(size));
    put32(p + 0x7C, static_cast<std::uint32_t>(size >> 32));
}

} // namespace

Made makeCompoundFile(const std::vector<Stream>& streams, std::uint16_t majorVersion)
{
    // Version 4 uses 4096-byte sectors, and every other version uses 512-byte sectors.
    const std::uint32_t ss = majorVersion == 4 ? 4096 : 512;
    // This is the number of 32-bit entries in one sector, 128 for 512-byte sectors.
    const std::uint32_t per = ss / 4;
    Made made;
    std::vector<Node> nodes = buildTree(streams, made.entryIndex);

    // Mini streams first, then regular ones, in entry order.
    std::vector<std::uint32_t> miniFat;
    Bytes miniStream;
    std::vector<std::uint32_t> regular;
    for (std::uint32_t i = 0; i < nodes.size(); ++i) {
        Node& node = nodes[i];
        // Storages, the root and empty streams get no sectors.
        if (node.type != 2 || node.contents->empty()) {
            continue;
        }
        // Streams of 4096 bytes or more take regular sectors, and smaller streams go to the mini
        // stream.
        if (node.contents->size() >= 4096) {
            regular.push_back(i);
            continue;
        }
        const std::uint32_t first = static_cast<std::uint32_t>(miniFat.size());
        // A 100-byte stream starting at mini sector 5 takes 2 mini sectors, chained as 5, 6, then
        // endOfChain.
        const std::uint32_t count = ceilDiv(node.contents->size(), 64);
        node.start = first;
        for (std::uint32_t k = 0; k < count; ++k) {
            miniFat.push_back(k + 1 < count ? first + k + 1 : endOfChain);
        }
        miniStream.insert(miniStream.end(), node.contents->begin(), node.contents->end());
        // This pads to whole 64-byte mini sectors, so the next stream starts on a mini sector
        // boundary.
        miniStream.resize(static_cast<std::size_t>(miniFat.size()) * 64, 0);
    }
    // Each directory entry takes 128 bytes, so four fit in a 512-byte sector.
    const std::uint32_t directoryCount = ceilDiv(nodes.size() * 128, ss);
    const std::uint32_t miniFatCount = ceilDiv(miniFat.size() * 4, ss);
    const std::uint32_t miniStreamCount = ceilDiv(miniStream.size(), ss);
    std::uint32_t dataCount = 0;
    for (std::uint32_t i : regular) {
        dataCount += ceilDiv(nodes[i].contents->size(), ss);
    }
    const std::uint32_t others = directoryCount + miniFatCount + miniStreamCount + dataCount;
    std::uint32_t fatCount = 1;
    std::uint32_t difatCount = 0;
    // Finds the smallest FAT that covers every sector, including the FAT and DIFAT sectors
    // themselves. The header holds the first 109 FAT ids, and each DIFAT sector holds per - 1
    // more. With 512-byte sectors and 200 other sectors, one FAT sector gives 128 entries, short
    // of 201. Two give 256, which reaches 202.
    for (;; ++fatCount) {
        difatCount = fatCount > 109 ? ceilDiv(fatCount - 109, per - 1) : 0;
        if (static_cast<std::uint64_t>(fatCount) * per >= others + fatCount + difatCount) {
            break;
        }
    }
    const std::uint32_t total = fatCount + difatCount + others;
    std::vector<std::uint32_t> fat(static_cast<std::size_t>(fatCount) * per, freeSector);
    // One extra sector at the front holds the header, so sector id n starts at (n + 1) * ss.
    Bytes file(static_cast<std::size_t>(total + 1) * ss, 0);
    auto at = [&](std::uint32_t id) { return file.data() + static_cast<std::size_t>(id + 1) * ss; };
    // next is the id handed out next. Ids run in the order FAT, DIFAT, directory, miniFAT, mini
    // stream, then the regular streams.
    std::uint32_t next = 0;
    auto chain = [&](std::uint32_t count, const std::string& owner) {
        // A count of zero allocates nothing and returns endOfChain.
        const std::uint32_t first = count ? next : endOfChain;
        for (std::uint32_t k = 0; k < count; ++k, ++next) {
            fat[next] = k + 1 < count ? next + 1 : endOfChain;
            made.sectors[owner].push_back(next);
        }
        return first;
    };
    for (std::uint32_t k = 0; k < fatCount; ++k, ++next) {
        // FAT sectors take ids 0 to fatCount - 1, each with this value as its FAT entry. The
        // writes further down rely on FAT sector k having id k.
        fat[next] = 0xFFFFFFFD;
        made.sectors["tables"].push_back(next);
    }
    const std::uint32_t firstDifat = difatCount ? next : endOfChain;
    for (std::uint32_t k = 0; k < difatCount; ++k, ++next) {
        // DIFAT sectors follow the FAT sectors, each with its own marker value in the FAT.
        fat[next] = 0xFFFFFFFC;
        made.sectors["tables"].push_back(next);
    }
    const std::uint32_t firstDirectory = chain(directoryCount, "directory");
    const std::uint32_t firstMiniFat = chain(miniFatCount, "tables");
    // The root entry's start is the first sector of the mini stream.
    nodes[0].start = chain(miniStreamCount, "mini stream");
    for (std::uint32_t i : regular) {
        nodes[i].start = chain(ceilDiv(nodes[i].contents->size(), ss), nodes[i].path);
        // Only the contents are copied. The rest of the last sector stays zero from the file's
        // initial fill.
        std::memcpy(at(nodes[i].start), nodes[i].contents->data(), nodes[i].contents->size());
    }
    if (miniStreamCount) {
        std::memcpy(at(nodes[0].start), miniStream.data(), miniStream.size());
    }
    // Unused miniFAT slots in the last miniFAT sector are filled with freeSector.
    for (std::size_t k = 0; k < miniFatCount * per; ++k) {
        put32(at(firstMiniFat) + 4 * k, k < miniFat.size() ? miniFat[k] : freeSector);
    }
    for (std::uint32_t i = 0; i < nodes.size(); ++i) {
        // The root's size is the padded length of the mini stream, and storages get 0.
        const std::uint64_t size = i == 0 ? miniStream.size() : nodes[i].contents ? nodes[i].contents->size() : 0;
        writeEntry(at(firstDirectory) + 128 * i, nodes[i], size);
    }
    // Writes the FAT into sectors 0 to fatCount - 1, since FAT sector k has id k.
    for (std::uint32_t k = 0; k < fatCount; ++k) {
        for (std::uint32_t e = 0; e < per; ++e) {
            put32(at(k) + 4 * e, fat[static_cast<std::size_t>(k) * per + e]);
        }
    }
    // The header lists the first 109 FAT sectors, the DIFAT sectors the rest.
    std::uint8_t* h = file.data();
    const std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(h, signature, 8);
    // All 109 FAT slots in the header start as all 0xFF bytes, the value of freeSector, before the
    // used slots are written.
    std::memset(h + 0x4C, 0xFF, 436);
    put16(h + 0x18, 0x3E);
    put16(h + 0x1A, majorVersion);
    put16(h + 0x1C, 0xFFFE);
    // This is the sector shift: 12 gives 4096 bytes and 9 gives 512, and sectorSize reads it back
    // as 1 << shift.
    put16(h + 0x1E, majorVersion == 4 ? 12 : 9);
    put16(h + 0x20, 6);
    // The directory sector count is written only for version 4. Version 3 leaves it at 0.
    put32(h + 0x28, majorVersion == 4 ? directoryCount : 0);
    put32(h + 0x2C, fatCount);
    put32(h + 0x30, firstDirectory);
    // This is the same 4096 that splits mini streams from regular streams above.
    put32(h + 0x38, 4096);
    put32(h + 0x3C, firstMiniFat);
    put32(h + 0x40, miniFatCount);
    put32(h + 0x44, firstDifat);
    put32(h + 0x48, difatCount);
    for (std::uint32_t k = 0; k < fatCount; ++k) {
        if (k < 109) {
            put32(h + 0x4C + 4 * k, k);
            continue;
        }
        // FAT id 109 goes to slot 0 of the first DIFAT sector. With per at 128 that sector holds
        // ids up to 235, so id 236 starts the second one.
        const std::uint32_t slot = k - 109;
        std::uint8_t* d = at(firstDifat + slot / (per - 1));
        put32(d + 4 * (slot % (per - 1)), k);
    }
    for (std::uint32_t k = 0; k < difatCount; ++k) {
        std::uint8_t* d = at(firstDifat + k);
        // Slots past the last FAT id in the final DIFAT sector become freeSector. The last slot of
        // each DIFAT sector names the next DIFAT sector, or endOfChain.
        const std::uint32_t used = std::min(per - 1, fatCount - 109 - k * (per - 1));
        std::memset(d + 4 * used, 0xFF, 4 * (per - 1 - used));
        put32(d + 4 * (per - 1), k + 1 < difatCount ? firstDifat + k + 1 : endOfChain);
    }
    made.bytes = std::move(file);
    return made;
}

Bytes patterned(std::size_t size, std::uint8_t seed)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Byte 0 is seed and byte 1 is seed + 7. Byte 256 is seed + 1, because 256 * 7 is a
        // multiple of 256 and i >> 8 adds 1. The pattern therefore shifts every 256 bytes.
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    }
    return bytes;
}

std::uint32_t read32(const Bytes& file, std::size_t offset)
{
    // Reads little-endian, the same order put32 writes.
    return static_cast<std::uint32_t>(file[offset]) | (static_cast<std::uint32_t>(file[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(file[offset + 2]) << 16) | (static_cast<std::uint32_t>(file[offset + 3]) << 24);
}

void write32(Bytes& file, std::size_t offset, std::uint32_t value)
{
    put32(file.data() + offset, value);
}

std::uint32_t sectorSize(const Bytes& file)
{
    // Reads back the 16-bit shift stored at 0x1E, where 9 gives 512.
    return 1u << (file[0x1E] | (file[0x1F] << 8));
}

std::size_t sectorOffset(const Bytes& file, std::uint32_t id)
{
    // The header takes the place of sector -1, so sector 0 starts one sector size into the file.
    return static_cast<std::size_t>(id + 1) * sectorSize(file);
}

std::size_t fatEntryOffset(const Bytes& file, std::uint32_t id)
{
    const std::uint32_t per = sectorSize(file) / 4;
    // Finds the FAT sector through the header's list of FAT sectors. With 128 entries per sector,
    // id 130 is entry 2 of the second FAT sector.
    return sectorOffset(file, read32(file, 0x4C + 4 * (id / per))) + 4 * (id % per);
}

std::size_t entryOffset(const Bytes& file, std::uint32_t index)
{
    // Directory entries are 128 bytes each and start at the sector named at 0x30. The directory is
    // taken as contiguous, which matches how makeCompoundFile hands out its ids.
    return sectorOffset(file, read32(file, 0x30)) + 128 * static_cast<std::size_t>(index);
}

} // namespace cfbfixture
