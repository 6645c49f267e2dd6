#pragma once

#include "engine/docx/package/PackageWriter.h"
#include "engine/docx/package/ZipHandles.h"
#include "engine/shared/Status.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace docx {

// Bounds that keep a hostile package from exhausting memory.
struct PackageLimits {
    std::uint64_t maxFileBytes = std::uint64_t(1) << 30;
    std::uint64_t maxEntries = 20000;
    std::uint64_t maxPartBytes = std::uint64_t(256) << 20; // one part, decompressed
    std::uint64_t maxTotalBytes = std::uint64_t(1) << 30;  // all parts read, decompressed
    // Tags ('<') in one XML part: each becomes a node and more as it is changed, so a
    // part of densely packed empty elements would need many times its size in memory.
    std::uint64_t maxPartTags = 2000000;
};

// A zip package held in memory: its entries in their original order, read on demand
// and written back whole. Nothing here ever maps an entry name to a file-system path.
class Package {
public:
    explicit Package(PackageLimits limits = {});
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // Takes the package's bytes; they stay in memory while the package is open.
    Status open(std::vector<char> bytes);

    std::size_t entryCount() const { return m_entries.size(); }
    const std::string& entryName(std::size_t index) const { return m_entries[index].name; }
    // Part names compare case-insensitively, with or without the leading '/'.
    std::optional<std::size_t> findEntry(std::string_view partName) const;
    Result<std::string> read(std::size_t index);

    // The entries a save may rewrite, and how to produce one's new contents into a
    // buffer; write answers false when the entry turned out unchanged after all.
    struct Replacements {
        std::set<std::size_t> entries;
        std::function<bool(std::size_t entry, std::string& contents)> write;
        // New parts, written after all others: their names (not in the package yet) and contents.
        std::vector<std::pair<std::string, std::string>> added;
    };

    // Writes every entry in the original order: the replaced ones deflated from what
    // they write, all others copied byte for byte without recompressing. A file is
    // written whole into memory first, then replaces the target (see replaceFile), taking
    // the permissions of `source`, the file the package was read from.
    Status saveAs(const std::string& path, const Replacements& replaced, const std::string& source = {}) const;
    Result<std::vector<char>> saveToMemory(const Replacements& replaced) const;

    static std::string partKey(std::string_view partName);

private:
    struct Entry {
        std::string name;
    };

    Status checkPartSize(std::size_t index, std::uint64_t size) const;
    Result<std::string> inflate(std::size_t index, const zip_stat_t& stat);
    Result<std::string> readThroughLibzip(std::size_t index, const zip_stat_t& stat);
    Status writeEntries(const Replacements& replaced, std::vector<char>& bytes) const;
    Status entryHeader(std::size_t index, EntryHeader& header, std::uint64_t& storedSize) const;
    Status readStored(std::size_t index, std::uint64_t size, ByteBuffer& buffer, std::string_view& data) const;

    PackageLimits m_limits;
    std::vector<char> m_bytes; // the archive reads from here; declared before it
    ZipArchive m_archive;
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_byKey;
    std::uint64_t m_bytesRead = 0;
};

} // namespace docx
