#include "engine/docx/package/Package.h"

#include "engine/docx/package/Handle.h"
#include "engine/shared/FileReplace.h"
#include "engine/shared/Utf8Path.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <libdeflate.h>
#include <new>
#include <string_view>

namespace docx {

namespace {

std::string zipErrorText(zip_error_t* error)
{
    return zip_error_strerror(error);
}

std::string sizeText(std::uint64_t bytes)
{
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) {
        return std::to_string(bytes >> 20) + " MB";
    }
    return std::to_string(bytes) + " bytes";
}

std::uint32_t readLittle32(const std::vector<char>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

bool hasSignature(const std::vector<char>& bytes, std::size_t at, std::string_view signature)
{
    return at + signature.size() <= bytes.size() && std::string_view(bytes.data() + at, signature.size()) == signature;
}

// A zip written to a pipe with ZIP64 forced (zip -fz - ...) sets the central
// directory's offset in the end record to 0xFFFFFFFF, "see the ZIP64 record", but
// writes no ZIP64 end record. libzip then looks for the directory past the end of the
// file and calls the archive inconsistent. The directory ends where the end record
// starts, so its offset follows from its size; it is taken only when a directory
// entry's signature stands there. Only the in-memory copy changes.
void recoverDirectoryOffset(std::vector<char>& bytes)
{
    constexpr std::size_t endRecordSize = 22;
    constexpr std::size_t zip64LocatorSize = 20;
    constexpr std::uint32_t inZip64Record = 0xFFFFFFFF;
    if (bytes.size() < endRecordSize) {
        return;
    }
    const std::size_t lowest = bytes.size() > endRecordSize + 0xFFFF ? bytes.size() - endRecordSize - 0xFFFF : 0;
    for (std::size_t end = bytes.size() - endRecordSize + 1; end-- > lowest;) {
        if (!hasSignature(bytes, end, "PK\x05\x06")) {
            continue;
        }
        const std::uint32_t directorySize = readLittle32(bytes, end + 12);
        if (readLittle32(bytes, end + 16) != inZip64Record || directorySize == inZip64Record || directorySize > end ||
            (end >= zip64LocatorSize && hasSignature(bytes, end - zip64LocatorSize, "PK\x06\x07"))) {
            return;
        }
        const std::size_t directory = end - directorySize;
        if (hasSignature(bytes, directory, "PK\x01\x02")) {
            for (int i = 0; i < 4; ++i) {
                bytes[end + 16 + i] = static_cast<char>(directory >> (8 * i) & 0xFF);
            }
        }
        return;
    }
}

using Decompressor = Handle<libdeflate_decompressor, libdeflate_free_decompressor>;

libdeflate_decompressor& decompressor()
{
    thread_local const Decompressor decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) {
        throw std::bad_alloc();
    }
    return *decompressor;
}

// The stored bytes of the part being read, reused so that a worker grows it once.
ByteBuffer& storedBuffer()
{
    thread_local ByteBuffer buffer;
    return buffer;
}

// What libdeflate made of a part, against the size and CRC its directory entry declares.
Status checkInflated(const std::string& name, libdeflate_result result, std::string_view contents, std::uint32_t crc)
{
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE || result == LIBDEFLATE_SHORT_OUTPUT) {
        return Status::failure("part " + name + " is damaged (its size differs from the one in the directory)");
    }
    if (result != LIBDEFLATE_SUCCESS) {
        return Status::failure("part " + name + " is damaged (invalid compressed data)");
    }
    if (libdeflate_crc32(0, contents.data(), contents.size()) != crc) {
        return Status::failure("part " + name + " is damaged (CRC error)");
    }
    return Status::success();
}

} // namespace

Package::Package(PackageLimits limits) : m_limits(limits) {}

std::string Package::partKey(std::string_view partName)
{
    std::string key(partName);
    std::replace(key.begin(), key.end(), '\\', '/');
    key.erase(0, key.find_first_not_of('/'));
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return key;
}

Status Package::open(std::vector<char> bytes)
{
    if (bytes.size() > m_limits.maxFileBytes) {
        return Status::failure("the file is larger than " + sizeText(m_limits.maxFileBytes));
    }
    m_bytes = std::move(bytes);
    recoverDirectoryOffset(m_bytes);
    zip_error_t error;
    zip_error_init(&error);
    ZipSource source(zip_source_buffer_create(m_bytes.data(), m_bytes.size(), 0, &error));
    if (!source) {
        const std::string text = zipErrorText(&error);
        zip_error_fini(&error);
        return Status::failure("the package cannot be read (" + text + ")");
    }
    // No ZIP_CHECKCONS: Office pads local headers with extra fields that the central
    // directory lacks, which that check takes for damage.
    m_archive.reset(zip_open_from_source(source.get(), ZIP_RDONLY, &error));
    if (!m_archive) {
        const std::string text = zipErrorText(&error);
        zip_error_fini(&error);
        return Status::failure("the package is damaged (" + text + ")");
    }
    source.release(); // the archive owns it now
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > m_limits.maxEntries) {
        return Status::failure("the package has more than " + std::to_string(m_limits.maxEntries) + " entries");
    }
    m_entries.reserve(static_cast<std::size_t>(count));
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        const char* name = zip_get_name(m_archive.get(), i, ZIP_FL_ENC_RAW);
        if (!name || zip_stat_index(m_archive.get(), i, 0, &stat) != 0) {
            return Status::failure("the package is damaged (" + zipErrorText(zip_get_error(m_archive.get())) + ")");
        }
        Entry entry;
        entry.name = name;
        // Readers disagree on which of two equal names counts, so such a package is refused.
        if (!m_byKey.emplace(partKey(entry.name), m_entries.size()).second) {
            return Status::failure("the package holds more than one entry named " + entry.name);
        }
        m_entries.push_back(std::move(entry));
    }
    return Status::success();
}

std::optional<std::size_t> Package::findEntry(std::string_view partName) const
{
    const auto found = m_byKey.find(partKey(partName));
    if (found == m_byKey.end()) {
        return std::nullopt;
    }
    return found->second;
}

Result<std::string> Package::read(std::size_t index)
{
    const std::string& name = m_entries[index].name;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive.get(), index, 0, &stat) != 0) {
        return readThroughLibzip(index, stat);
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        return Result<std::string>::failure("part " + name + " is encrypted");
    }
    constexpr zip_uint64_t inflateNeeds = ZIP_STAT_COMP_METHOD | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
    if ((stat.valid & inflateNeeds) == inflateNeeds && stat.comp_method == ZIP_CM_DEFLATE) {
        return inflate(index, stat);
    }
    return readThroughLibzip(index, stat);
}

Status Package::checkPartSize(std::size_t index, std::uint64_t size) const
{
    if (size > m_limits.maxPartBytes) {
        return Status::failure("part " + m_entries[index].name + " is larger than " + sizeText(m_limits.maxPartBytes) +
                               " when decompressed");
    }
    if (size > m_limits.maxTotalBytes - std::min(m_bytesRead, m_limits.maxTotalBytes)) {
        return Status::failure("its parts are larger than " + sizeText(m_limits.maxTotalBytes) +
                               " together when decompressed");
    }
    return Status::success();
}

// libdeflate inflates about three times as fast as zlib, which libzip uses. The
// directory's size and CRC are trusted only as far as the inflated data matches them.
Result<std::string> Package::inflate(std::size_t index, const zip_stat_t& stat)
{
    const std::string& name = m_entries[index].name;
    if (Status fits = checkPartSize(index, stat.size); !fits) {
        return Result<std::string>::failure(fits);
    }
    std::string_view stored;
    if (Status read = readStored(index, stat.comp_size, storedBuffer(), stored); !read) {
        return Result<std::string>::failure("part " + name + " cannot be read (" + read.description() + ")");
    }
    std::string contents(static_cast<std::size_t>(stat.size), '\0');
    const libdeflate_result inflated = libdeflate_deflate_decompress(&decompressor(), stored.data(), stored.size(),
                                                                     contents.data(), contents.size(), nullptr);
    if (inflated == LIBDEFLATE_INSUFFICIENT_SPACE) {
        // More than the directory declares: a stream read, bounded by the limits, tells
        // a bomb that understates its size from a merely wrong size.
        Result<std::string> readAgain = readThroughLibzip(index, stat);
        if (!readAgain) {
            return readAgain;
        }
        contents = std::move(*readAgain);
    }
    if (Status checked = checkInflated(name, inflated, contents, stat.crc); !checked) {
        return Result<std::string>::failure(checked);
    }
    m_bytesRead += contents.size();
    return contents;
}

// Stored entries and methods libdeflate does not handle.
Result<std::string> Package::readThroughLibzip(std::size_t index, const zip_stat_t& stat)
{
    const std::string& name = m_entries[index].name;
    ZipFile file(zip_fopen_index(m_archive.get(), index, 0));
    if (!file) {
        return Result<std::string>::failure("part " + name + " cannot be read (" +
                                            zipErrorText(zip_get_error(m_archive.get())) + ")");
    }
    // The size in the directory is only a hint: the limits hold for what inflates.
    const std::uint64_t totalLeft = m_limits.maxTotalBytes - std::min(m_bytesRead, m_limits.maxTotalBytes);
    std::string contents;
    if (stat.valid & ZIP_STAT_SIZE) {
        contents.reserve(static_cast<std::size_t>(std::min({stat.size, m_limits.maxPartBytes, totalLeft})));
    }
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
        if (got < 0) {
            return Result<std::string>::failure("part " + name + " is damaged (" +
                                                zipErrorText(zip_file_get_error(file.get())) + ")");
        }
        if (got == 0) {
            break;
        }
        if (Status fits = checkPartSize(index, contents.size() + static_cast<std::uint64_t>(got)); !fits) {
            return Result<std::string>::failure(fits);
        }
        contents.append(buffer.data(), static_cast<std::size_t>(got));
    }
    m_bytesRead += contents.size();
    return contents;
}

namespace {

// Reused by every save on one thread, so that a worker going through a batch grows its
// buffers to the largest document once instead of allocating them for each part.
struct SaveBuffers {
    std::string contents;
    ByteBuffer compressed;
    std::vector<char> package;
};

SaveBuffers& saveBuffers()
{
    thread_local SaveBuffers buffers;
    return buffers;
}

} // namespace

Status Package::entryHeader(std::size_t index, EntryHeader& header, std::uint64_t& storedSize) const
{
    const std::string& name = m_entries[index].name;
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    const char* utf8Name = zip_get_name(m_archive.get(), index, ZIP_FL_ENC_GUESS);
    if (!utf8Name || zip_stat_index(m_archive.get(), index, 0, &stat) != 0 ||
        zip_file_get_external_attributes(m_archive.get(), index, 0, &system, &attributes) != 0) {
        return Status::failure("part " + name + " cannot be copied (" + zipErrorText(zip_get_error(m_archive.get())) +
                               ")");
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        return Status::failure("part " + name + " is encrypted");
    }
    header.name = utf8Name;
    header.method = static_cast<std::uint16_t>(stat.comp_method);
    header.crc = stat.crc;
    header.size = stat.size;
    header.modified = (stat.valid & ZIP_STAT_MTIME) ? stat.mtime : 0;
    header.system = system;
    header.externalAttributes = attributes;
    storedSize = stat.comp_size;
    return Status::success();
}

// The entry's data as it is stored, not inflated. A failure gives only the cause: the
// caller says whether the part was being read or copied.
Status Package::readStored(std::size_t index, std::uint64_t size, ByteBuffer& buffer, std::string_view& data) const
{
    // A hostile central directory may claim any size; the data lies within the package.
    if (size > m_bytes.size()) {
        return Status::failure("its stored size exceeds the package");
    }
    ZipFile file(zip_fopen_index(m_archive.get(), index, ZIP_FL_COMPRESSED));
    char* out = buffer.reserve(size);
    if (!file || zip_fread(file.get(), out, size) != static_cast<zip_int64_t>(size)) {
        return Status::failure(zipErrorText(zip_get_error(m_archive.get())));
    }
    data = std::string_view(out, size);
    return Status::success();
}

Status Package::writeEntries(const Replacements& replaced, std::vector<char>& bytes) const
{
    SaveBuffers& buffers = saveBuffers();
    bytes.reserve(m_bytes.size() + m_bytes.size() / 4);
    PackageWriter writer(bytes);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        EntryHeader header;
        std::uint64_t storedSize = 0;
        if (Status read = entryHeader(i, header, storedSize); !read) {
            return read;
        }
        std::string_view data;
        buffers.contents.clear();
        if (replaced.entries.contains(i) && replaced.write(i, buffers.contents)) {
            header.method = ZIP_CM_DEFLATE;
            header.size = buffers.contents.size();
            header.crc = crc32Of(buffers.contents);
            data = deflateInto(buffers.contents, buffers.compressed);
        } else {
            if (Status read = readStored(i, storedSize, buffers.compressed, data); !read) {
                return Status::failure("part " + m_entries[i].name + " cannot be copied (" + read.description() + ")");
            }
        }
        if (Status added = writer.add(header, data); !added) {
            return added;
        }
    }
    for (const auto& [name, contents] : replaced.added) {
        EntryHeader header;
        header.name = name;
        header.size = contents.size();
        header.crc = crc32Of(contents);
        // The earliest time a zip holds, as the word processor dates every entry: the
        // same document saves to the same bytes.
        header.modified = 0;
        if (Status added = writer.add(header, deflateInto(contents, buffers.compressed)); !added) {
            return added;
        }
    }
    return writer.finish();
}

Status Package::saveAs(const std::string& path, const Replacements& replaced, const std::string& source) const
{
    if (m_entries.empty()) {
        return Status::failure("the package has no parts to write");
    }
    std::vector<char>& bytes = saveBuffers().package;
    if (Status written = writeEntries(replaced, bytes); !written) {
        return written;
    }
    // UTF-8 paths: read as the narrow encoding, Windows would take them in its ANSI code page.
    return replaceFile(pathFromUtf8(path), std::string_view(bytes.data(), bytes.size()), pathFromUtf8(source));
}

Result<std::vector<char>> Package::saveToMemory(const Replacements& replaced) const
{
    std::vector<char> bytes;
    if (Status written = writeEntries(replaced, bytes); !written) {
        return Result<std::vector<char>>::failure(written);
    }
    return bytes;
}

} // namespace docx
