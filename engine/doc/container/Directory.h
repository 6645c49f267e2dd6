#pragma once

// The directory of a compound file: 128-byte entries linked as one red-black tree per
// storage, and each stream's chain of sectors (regular, or mini sectors in the mini
// stream below the cutoff).

#include "engine/doc/container/Allocation.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cfb {

inline constexpr std::uint32_t noEntry = 0xFFFFFFFF;
inline constexpr std::uint32_t directoryEntrySize = 128;

enum class EntryType : std::uint8_t { unused = 0, storage = 1, stream = 2, root = 5 };

struct Entry {
    std::string name; // UTF-8
    EntryType type = EntryType::unused;
    std::uint32_t left = noEntry;
    std::uint32_t right = noEntry;
    std::uint32_t child = noEntry;
    std::uint32_t start = sector::endOfChain;
    std::uint64_t size = 0;
    // Filled for the entries reachable from the root.
    std::string path;
    bool mini = false; // the chain is of mini sectors
    SectorIds chain;
};

struct Directory {
    std::vector<Entry> entries;           // entries[0] is the root; its chain is the mini stream
    std::vector<std::uint32_t> reachable; // below the root, every storage before its contents
    std::map<std::string, std::uint32_t, std::less<>> byPath;

    // The reachable entry with this path, or nullptr.
    const Entry* find(std::string_view path) const;
};

// Reads every entry, walks the tree from the root (refusing loops, shared entries and
// indices out of range) and resolves the chain of every stream and of the mini stream.
docx::Result<Directory> readDirectory(const Bytes& file, const Tables& tables, SectorOwners& owners);

// A stream's contents; fails only if the chain leaves the file.
docx::Result<Bytes> streamBytes(const Bytes& file, const Header& header, const Directory& directory,
                                const Entry& entry);

// The bytes of one entry in the file.
std::uint64_t entryOffset(const Header& header, const SectorIds& directorySectors, std::uint32_t index);

} // namespace cfb
