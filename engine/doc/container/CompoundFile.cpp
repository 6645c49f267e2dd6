/*
 * Opens a compound file by reading its allocation tables and then its directory. The bytes, tables
 * and directory are kept together in one const Parsed that copies of a CompoundFile share. The
 * SectorOwners filled while reading the tables is passed on to readDirectory, so stream chains are
 * claimed against the same sectors. Queries look entries up by path. withStreams checks the
 * requested replacements and passes them to patchStreams, then reopens the result and compares
 * every stream before returning it.
 */
#include "engine/doc/container/CompoundFile.h"

#include "engine/doc/container/Directory.h"
#include "engine/doc/container/Patch.h"

#include <set>

namespace cfb {

struct CompoundFile::Parsed {
    Bytes bytes;
    Tables tables;
    Directory directory;
};

namespace {

using BytesResult = docx::Result<Bytes>;

// Reads the patched file back: the same entries, the replaced streams with their new
// contents and every other stream as it was.
docx::Status checkPatched(const CompoundFile& source, const Bytes& patched,
                          const std::vector<StreamReplacement>& replacements)
{
    // Every failure here carries this prefix, so the message says the patched output is damaged,
    // not the source.
    const std::string damaged = "the patched compound file does not read back as written: ";
    docx::Result<CompoundFile> reopened = CompoundFile::open(patched);
    if (!reopened) {
        return docx::Status::failure(damaged + reopened.description());
    }
    // Paths come in the order of Directory::reachable, so the reopened file must list the same
    // entries in the same walk order, not just the same set.
    if (reopened->entryPaths() != source.entryPaths()) {
        return docx::Status::failure(damaged + "its entries differ");
    }
    for (const std::string& path : source.entryPaths()) {
        // Storages have no contents to compare.
        if (!source.hasStream(path)) {
            continue;
        }
        const auto replaced = std::find_if(replacements.begin(), replacements.end(),
                                           [&](const StreamReplacement& r) { return r.path == path; });
        // A replaced stream must read back as its new contents, and any other stream as it reads
        // in the source. A source stream that fails to read also fails the check.
        BytesResult expected =
            replaced == replacements.end() ? source.readStream(path) : BytesResult(replaced->contents);
        BytesResult actual = reopened->readStream(path);
        if (!expected || !actual || *expected != *actual) {
            return docx::Status::failure(damaged + "the stream \"" + path + "\" differs");
        }
    }
    return docx::Status::success();
}

} // namespace

CompoundFile::CompoundFile(std::shared_ptr<const Parsed> parsed) : m_parsed(std::move(parsed)) {}

docx::Result<CompoundFile> CompoundFile::open(Bytes fileBytes)
{
    using Failed = docx::Result<CompoundFile>;
    auto parsed = std::make_shared<Parsed>();
    parsed->bytes = std::move(fileBytes);
    // Starts empty; readTables replaces it with one sized to the file's sectors.
    SectorOwners owners(0);
    docx::Result<Tables> tables = readTables(parsed->bytes, owners);
    if (!tables) {
        return Failed::failure(tables);
    }
    parsed->tables = std::move(*tables);
    docx::Result<Directory> directory = readDirectory(parsed->bytes, parsed->tables, owners);
    if (!directory) {
        return Failed::failure(directory);
    }
    parsed->directory = std::move(*directory);
    return CompoundFile(std::move(parsed));
}

std::vector<std::string> CompoundFile::entryPaths() const
{
    std::vector<std::string> paths;
    // Only entries linked from the root are listed, in breadth-first order over storages.
    for (std::uint32_t index : m_parsed->directory.reachable) {
        paths.push_back(m_parsed->directory.entries[index].path);
    }
    return paths;
}

bool CompoundFile::hasStream(std::string_view path) const
{
    const Entry* entry = m_parsed->directory.find(path);
    return entry && entry->type == EntryType::stream;
}

bool CompoundFile::hasStorage(std::string_view path) const
{
    const Entry* entry = m_parsed->directory.find(path);
    return entry && entry->type == EntryType::storage;
}

docx::Result<Bytes> CompoundFile::readStream(std::string_view path) const
{
    const Entry* entry = m_parsed->directory.find(path);
    // A storage at this path fails the same way as a missing path.
    if (!entry || entry->type != EntryType::stream) {
        return BytesResult::failure("the compound file has no stream \"" + std::string(path) + "\"");
    }
    return streamBytes(m_parsed->bytes, m_parsed->tables.header, m_parsed->directory, *entry);
}

docx::Result<Bytes> CompoundFile::withStreams(const std::vector<StreamReplacement>& replacements) const
{
    const Directory& directory = m_parsed->directory;
    std::vector<Replacement> patches;
    // Holds views into the caller's replacement paths, which outlive this call.
    std::set<std::string_view> seen;
    for (const StreamReplacement& replacement : replacements) {
        // Looks up byPath directly rather than find, because the patch needs the entry's index.
        const auto found = directory.byPath.find(replacement.path);
        if (found == directory.byPath.end() || directory.entries[found->second].type != EntryType::stream) {
            return BytesResult::failure("the compound file has no stream \"" + replacement.path + "\" to replace");
        }
        if (!seen.insert(replacement.path).second) {
            return BytesResult::failure("the stream \"" + replacement.path + "\" is replaced twice");
        }
        // Keeps a pointer to the caller's contents, which stays valid for the whole call.
        patches.push_back({found->second, &replacement.contents});
    }
    BytesResult patched = patchStreams(m_parsed->bytes, m_parsed->tables, directory, patches);
    if (!patched) {
        return patched;
    }
    // The patched bytes are returned only after they reopen with the same entries and every stream
    // reads back as expected, so a patch that breaks the container fails here.
    if (docx::Status checked = checkPatched(*this, *patched, replacements); !checked) {
        return BytesResult::failure(checked);
    }
    return patched;
}

const Bytes& CompoundFile::bytes() const
{
    return m_parsed->bytes;
}

} // namespace cfb
