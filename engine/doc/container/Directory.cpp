/*
 * Reads a compound file's directory sector by sector into entries, then walks the storage trees
 * from the root to give every reachable stream and storage a path, and finally resolves each
 * stream's sector chain. walkTree goes breadth-first over storages. Each storage's child is the
 * top of a binary tree whose left and right links collectSiblings walks in order, and visited
 * entries are marked so a loop or a shared entry fails. resolveChains claims the mini stream and
 * each regular stream's chain in the file-wide SectorOwners, and each small stream's chain in a
 * separate set over mini sectors. streamBytes later reads through those resolved chains.
 */
#include "engine/doc/container/Directory.h"

#include "engine/doc/container/LittleEndian.h"

#include <algorithm>
#include <map>
#include <string>

namespace cfb {

namespace {

using DirectoryResult = docx::Result<Directory>;

// Encodes one code point in one to four bytes; for example, U+00E9 gives 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The name field: UTF-16LE, its length in bytes including the terminating zero. A lone
// surrogate becomes U+FFFD.
std::string entryName(const std::uint8_t* p)
{
    // The stored byte length is capped at the field's 64 bytes, so at most 32 units are read. An
    // odd length drops its last byte, and a length of 0 gives an empty name.
    const std::size_t units = std::min<std::size_t>(le::u16(p + 0x40), 64) / 2;
    std::string name;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = le::u16(p + 2 * i);
        if (c == 0) {
            break;
        }
        // A high surrogate combines with a following low one: 0xD83D then 0xDE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            const char32_t low = le::u16(p + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Any surrogate still here had no partner, including a high surrogate in the last unit.
        appendUtf8(name, c >= 0xD800 && c < 0xE000 ? U'\uFFFD' : c);
    }
    return name;
}

Entry parseEntry(const std::uint8_t* p, std::uint16_t majorVersion)
{
    Entry entry;
    // The type byte is cast without a range check; walkTree refuses any type other than storage or
    // stream among the entries it reaches.
    entry.type = static_cast<EntryType>(p[0x42]);
    entry.left = le::u32(p + 0x44);
    entry.right = le::u32(p + 0x48);
    entry.child = le::u32(p + 0x4C);
    entry.start = le::u32(p + 0x74);
    // Version 3 writers did not always clear the size's high half; readers ignore it.
    entry.size = majorVersion == 3 ? le::u32(p + 0x78) : le::u64(p + 0x78);
    // Only these types are given a name, so other entries keep an empty one.
    if (entry.type == EntryType::storage || entry.type == EntryType::stream || entry.type == EntryType::root) {
        entry.name = entryName(p);
    }
    return entry;
}

// The entries of one storage's tree, in order, each visited once at most.
docx::Status collectSiblings(const Directory& directory, std::uint32_t top, std::vector<bool>& visited,
                             std::vector<std::uint32_t>& out)
{
    // An in-order walk with an explicit stack: it descends left, pushing each entry, then emits
    // the top and moves to its right link. With top 3, left 1 and right 5, out gets 1, 3, 5.
    // visited is shared across all storages, so an entry reached from two trees fails like a loop.
    std::vector<std::uint32_t> stack;
    std::uint32_t current = top;
    while (current != noEntry || !stack.empty()) {
        while (current != noEntry) {
            // Checked before visited is indexed.
            if (current >= directory.entries.size()) {
                return docx::Status::failure("the compound file's directory links to entry " + std::to_string(current) +
                                             ", which does not exist");
            }
            if (visited[current]) {
                return docx::Status::failure("the compound file's directory tree loops at entry " +
                                             std::to_string(current));
            }
            visited[current] = true;
            stack.push_back(current);
            current = directory.entries[current].left;
        }
        current = stack.back();
        stack.pop_back();
        out.push_back(current);
        current = directory.entries[current].right;
    }
    return docx::Status::success();
}

docx::Status walkTree(Directory& directory)
{
    std::vector<bool> visited(directory.entries.size(), false);
    // The root is marked, so a link back to it counts as a loop.
    visited[0] = true;
    auto& paths = directory.byPath;
    std::vector<std::uint32_t> storages{0};
    // storages grows while it is walked, which gives breadth-first order. A storage is appended
    // before its children are collected, so its path is set before they need it.
    for (std::size_t next = 0; next < storages.size(); ++next) {
        const std::uint32_t storage = storages[next];
        std::vector<std::uint32_t> children;
        if (docx::Status status = collectSiblings(directory, directory.entries[storage].child, visited, children);
            !status) {
            return status;
        }
        for (std::uint32_t index : children) {
            Entry& entry = directory.entries[index];
            if (entry.type != EntryType::storage && entry.type != EntryType::stream) {
                return docx::Status::failure("the compound file's directory links to entry " + std::to_string(index) +
                                             ", which is not a stream or a storage");
            }
            // Top-level entries use their bare name, and deeper ones are joined to their storage's
            // path with '/'.
            entry.path = storage == 0 ? entry.name : directory.entries[storage].path + "/" + entry.name;
            // Two entries with the same path fail, even when they hang from different places in
            // the tree.
            if (!paths.emplace(entry.path, index).second) {
                return docx::Status::failure("the compound file holds two entries named \"" + entry.path + "\"");
            }
            directory.reachable.push_back(index);
            if (entry.type == EntryType::storage) {
                storages.push_back(index);
            }
        }
    }
    return docx::Status::success();
}

// The bytes a chain holds must cover its size and lie inside the file.
docx::Status checkCovered(const Bytes& file, const Header& header, const SectorIds& chain, std::uint64_t size,
                          std::uint32_t unit, const std::string& what)
{
    // The chain must hold at least size bytes: 3 sectors of 512 cover up to 1536.
    if (static_cast<std::uint64_t>(chain.size()) * unit < size) {
        return docx::Status::failure("the compound file's " + what + " is larger than its chain of sectors");
    }
    // Only for regular sectors: the sectors before the one holding the last byte must lie whole in
    // the file, while that last sector only has to reach the stream's final byte. For size 1000
    // and 512-byte sectors, lastIndex is 1 and end is that sector's offset plus 488. Sectors after
    // it are not checked.
    if (unit == header.sectorSize && !chain.empty() && size > 0) {
        const std::uint64_t lastIndex = (size - 1) / unit;
        const std::uint64_t end = header.offsetOf(chain[lastIndex]) + (size - lastIndex * unit);
        const bool anyOutside = std::any_of(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(lastIndex),
                                            [&](std::uint32_t id) { return !wholeSector(file, header, id); });
        if (end > file.size() || anyOutside) {
            return docx::Status::failure("the compound file is cut short inside its " + what);
        }
    }
    return docx::Status::success();
}

docx::Status resolveChains(const Bytes& file, const Tables& tables, SectorOwners& owners, Directory& directory)
{
    const Header& header = tables.header;
    // A root with size 0 leaves the mini stream's chain empty, and the check below then passes.
    Entry& root = directory.entries[0];
    if (root.size > 0) {
        docx::Result<SectorIds> chain = followChain(tables.fat, root.start, tables.sectorCount, owners, "mini stream");
        if (!chain) {
            return docx::Status::failure(chain.description());
        }
        root.chain = std::move(*chain);
    }
    if (docx::Status covered = checkCovered(file, header, root.chain, root.size, header.sectorSize, "mini stream");
        !covered) {
        return covered;
    }
    // Mini sector ids are bounded by both the mini stream's size and the miniFAT: a 300-byte mini
    // stream has 5 mini sectors of 64 bytes, so only ids 0 to 4 are allowed even if the miniFAT
    // lists more.
    const std::uint64_t miniSectors = (root.size + miniSectorSize - 1) / miniSectorSize;
    const auto miniLimit = static_cast<std::uint32_t>(std::min<std::uint64_t>(miniSectors, tables.miniFat.size()));
    // A separate owner set, because mini sector ids number positions in the mini stream, not
    // sectors of the file.
    SectorOwners miniOwners(miniLimit);
    for (std::uint32_t index : directory.reachable) {
        Entry& entry = directory.entries[index];
        // Empty streams keep an empty chain, with mini left false.
        if (entry.type != EntryType::stream || entry.size == 0) {
            continue;
        }
        const std::string what = "stream \"" + entry.path + "\"";
        // Size alone decides, so a stream exactly at the cutoff uses regular sectors.
        entry.mini = entry.size < miniStreamCutoff;
        docx::Result<SectorIds> chain =
            entry.mini ? followChain(tables.miniFat, entry.start, miniLimit, miniOwners, what + " (in the mini stream)")
                       : followChain(tables.fat, entry.start, tables.sectorCount, owners, what);
        if (!chain) {
            return docx::Status::failure(chain.description());
        }
        entry.chain = std::move(*chain);
        // For mini chains, checkCovered only compares sizes; their bytes lie inside the mini
        // stream, whose own chain was checked above.
        const std::uint32_t unit = entry.mini ? miniSectorSize : header.sectorSize;
        if (docx::Status covered = checkCovered(file, header, entry.chain, entry.size, unit, what); !covered) {
            return covered;
        }
    }
    return docx::Status::success();
}

} // namespace

const Entry* Directory::find(std::string_view path) const
{
    const auto found = byPath.find(path);
    return found == byPath.end() ? nullptr : &entries[found->second];
}

docx::Result<Bytes> streamBytes(const Bytes& file, const Header& header, const Directory& directory, const Entry& entry)
{
    // Mini sectors are found through the root's chain: mini sector n starts n × 64 bytes into the
    // mini stream.
    const SectorIds& miniStream = directory.entries[0].chain;
    const std::uint32_t unit = entry.mini ? miniSectorSize : header.sectorSize;
    Bytes out;
    out.reserve(entry.size);
    for (std::uint32_t id : entry.chain) {
        if (out.size() >= entry.size) {
            break;
        }
        std::uint64_t offset = header.offsetOf(id);
        if (entry.mini) {
            // With 512-byte sectors, mini sector 9 is at byte 576 of the mini stream, which is 64
            // bytes into miniStream[1].
            const std::uint64_t inMini = static_cast<std::uint64_t>(id) * miniSectorSize;
            offset = header.offsetOf(miniStream[inMini / header.sectorSize]) + inMini % header.sectorSize;
        }
        // The last unit is trimmed to what remains, so a 1000-byte stream in 512-byte sectors
        // reads 512 and then 488 bytes.
        const std::uint64_t count = std::min<std::uint64_t>(unit, entry.size - out.size());
        if (offset + count > file.size()) {
            return docx::Result<Bytes>::failure("the compound file's stream \"" + entry.path +
                                                "\" runs past the end of the file");
        }
        out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(offset),
                   file.begin() + static_cast<std::ptrdiff_t>(offset + count));
    }
    return out;
}

std::uint64_t entryOffset(const Header& header, const SectorIds& directorySectors, std::uint32_t index)
{
    // Four 128-byte entries fit a 512-byte sector, so with those sectors entry 5 lies 128 bytes
    // into the second directory sector.
    const std::uint32_t perSector = header.sectorSize / directoryEntrySize;
    return header.offsetOf(directorySectors[index / perSector]) +
           static_cast<std::uint64_t>(index % perSector) * directoryEntrySize;
}

docx::Result<Directory> readDirectory(const Bytes& file, const Tables& tables, SectorOwners& owners)
{
    const Header& header = tables.header;
    Directory directory;
    // Every slot of every directory sector is parsed, unused ones included, so vector indices
    // match the entry numbers stored in the links.
    const std::size_t count = tables.directorySectors.size() * (header.sectorSize / directoryEntrySize);
    directory.entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        directory.entries.push_back(
            parseEntry(file.data() + entryOffset(header, tables.directorySectors, i), header.majorVersion));
    }
    // entries is not empty here, because readTables refuses an empty directory chain.
    if (directory.entries[0].type != EntryType::root) {
        return DirectoryResult::failure("the compound file's directory has no root entry");
    }
    if (docx::Status status = walkTree(directory); !status) {
        return DirectoryResult::failure(status);
    }
    if (docx::Status status = resolveChains(file, tables, owners, directory); !status) {
        return DirectoryResult::failure(status);
    }
    return directory;
}

} // namespace cfb
