/*
 * Builds a zip archive inside a memory vector through minizip, whose I/O callbacks below write
 * into a PackageWriter::Stream, and supplies the libdeflate compression and CRC used for rewritten
 * entries. A caller deflates new contents with deflateInto and checksums them with crc32Of. It
 * then passes the compressed bytes to add, which writes them in raw mode with the uncompressed
 * size and CRC taken from the EntryHeader; copied entries pass their original compressed bytes the
 * same way. finish writes the central directory and trims the vector, and the destructor closes an
 * archive that was never finished.
 */
#include "engine/docx/package/PackageWriter.h"

#include "engine/docx/package/Handle.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <new>
// Included by path: minizip's own include folder would hide libzip's zip.h.
#include <minizip/zip.h>

namespace docx {

namespace {

using Compressor = Handle<libdeflate_compressor, libdeflate_free_compressor>;

// Level 7: on document XML its output is no larger than zlib's default (level 6), in
// about the same time or less; libdeflate's level 6 came out 2-3% larger than zlib's.
constexpr int deflateLevel = 7;

using Stream = PackageWriter::Stream;

voidpf ZCALLBACK openStream(voidpf opaque, const void*, int)
{
    // The opaque pointer is the writer's Stream, so every later callback receives it as its stream
    // argument.
    return opaque;
}

// The archive is only ever created, never read, so reads return no bytes.
uLong ZCALLBACK readStream(voidpf, voidpf, void*, uLong)
{
    return 0;
}

uLong ZCALLBACK writeStream(voidpf, voidpf stream, const void* data, uLong size)
{
    Stream& out = *static_cast<Stream*>(stream);
    const char* bytes = static_cast<const char*>(data);
    if (out.position == out.bytes->size()) {
        out.bytes->insert(out.bytes->end(), bytes, bytes + size);
    } else {
        // minizip goes back only to complete a local header it has written.
        if (out.position + size > out.bytes->size()) {
            // A write that starts before the end but runs past it grows the vector to fit.
            out.bytes->resize(out.position + size);
        }
        std::memcpy(out.bytes->data() + out.position, bytes, size);
    }
    out.position += size;
    return size;
}

ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf stream)
{
    return static_cast<Stream*>(stream)->position;
}

long ZCALLBACK seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    Stream& out = *static_cast<Stream*>(stream);
    const std::uint64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? out.position
                               : origin == ZLIB_FILEFUNC_SEEK_END ? out.bytes->size()
                                                                  : 0;
    // For example, SEEK_END with offset 0 puts the position at bytes->size(), so the next write
    // appends.
    out.position = base + offset;
    return 0;
}

int ZCALLBACK closeStream(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK streamError(voidpf, voidpf)
{
    return 0;
}

zip_fileinfo fileInfoOf(const EntryHeader& header)
{
    zip_fileinfo info{};
    std::tm local{};
    // Times that are unknown, unconvertible or before 1980 fall back to the zip minimum, since DOS
    // dates count from 1980.
    if (header.modified > 0 && localtime_r(&header.modified, &local) && local.tm_year >= 80) {
        info.tmz_date = {static_cast<uInt>(local.tm_sec),  static_cast<uInt>(local.tm_min),
                         static_cast<uInt>(local.tm_hour), static_cast<uInt>(local.tm_mday),
                         static_cast<uInt>(local.tm_mon),  static_cast<uInt>(local.tm_year + 1900)};
    } else {
        info.tmz_date = {0, 0, 0, 1, 0, 1980}; // the earliest time a zip can hold
    }
    info.external_fa = header.externalAttributes;
    return info;
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string minizipError(int code)
{
    return "the package cannot be written (minizip error " + std::to_string(code) + ")";
}

} // namespace

// The function table routes all minizip I/O to m_stream. Its address is stored, which is why the
// writer cannot be copied. If zipOpen2_64 fails, m_zip stays null and add reports out of memory.
PackageWriter::PackageWriter(std::vector<char>& bytes) : m_stream{&bytes}
{
    bytes.clear();
    zlib_filefunc64_def functions{openStream, readStream,  writeStream, tellStream,
                                  seekStream, closeStream, streamError, &m_stream};
    m_zip = zipOpen2_64(&m_stream, APPEND_STATUS_CREATE, nullptr, &functions);
}

PackageWriter::~PackageWriter()
{
    if (m_zip) {
        // Closes an archive that finish never closed; any error here is ignored.
        zipClose(m_zip, nullptr);
    }
}

Status PackageWriter::add(const EntryHeader& header, std::string_view compressed)
{
    if (!m_zip) {
        return Status::failure("out of memory");
    }
    // Only stored (0) and deflated (8) data can be passed through; any other method is refused.
    if (header.method != 0 && header.method != Z_DEFLATED) {
        return Status::failure("part " + header.name + " uses compression method " + std::to_string(header.method) +
                               ", which cannot be copied");
    }
    const zip_fileinfo info = fileInfoOf(header);
    // Bit 11: the name is UTF-8.
    const uLong flags = isAscii(header.name) ? 0 : 0x800;
    // The high byte is the attribute system and the low byte is version 2.0; system 3 gives (3 <<
    // 8) | 20 = 788.
    const uLong madeBy = (uLong(header.system) << 8) | 20;
    // Zip64 is needed once either size reaches 0xffffffff, the largest value a 32-bit header field
    // can hold.
    const int zip64 = header.size >= 0xffffffffu || compressed.size() >= 0xffffffffu;
    // Raw mode (1) makes minizip store the given bytes as they are, without compressing them
    // again.
    int code = zipOpenNewFileInZip4_64(m_zip, header.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       header.method, deflateLevel, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                       nullptr, 0, madeBy, flags, zip64);
    while (code == ZIP_OK && !compressed.empty()) {
        // zipWriteInFileInZip takes an unsigned length, so data is fed in chunks of at most 1 GiB.
        const std::size_t chunk = std::min<std::size_t>(compressed.size(), 1u << 30);
        code = zipWriteInFileInZip(m_zip, compressed.data(), static_cast<unsigned>(chunk));
        compressed.remove_prefix(chunk);
    }
    if (code == ZIP_OK) {
        // With raw data minizip cannot compute the size and CRC itself, so the header's values are
        // written.
        code = zipCloseFileInZipRaw64(m_zip, header.size, header.crc);
    }
    return code == ZIP_OK ? Status::success() : Status::failure(minizipError(code));
}

Status PackageWriter::finish()
{
    const int code = m_zip ? zipClose(m_zip, nullptr) : ZIP_INTERNALERROR;
    // Cleared so that the destructor does not close the archive again; a second finish reports an
    // internal error.
    m_zip = nullptr;
    if (code != ZIP_OK) {
        return Status::failure(minizipError(code));
    }
    // Keeps exactly the bytes up to the last write position; the vector's capacity stays.
    m_stream.bytes->resize(m_stream.position);
    return Status::success();
}

std::string_view deflateInto(std::string_view data, ByteBuffer& buffer)
{
    // Allocated once per thread at deflateLevel; an allocation failure surfaces as std::bad_alloc.
    thread_local const Compressor compressor(libdeflate_alloc_compressor(deflateLevel));
    if (!compressor) {
        throw std::bad_alloc();
    }
    // The bound is the worst-case output size, so compression always fits, and reserve allocates
    // only when the bound exceeds the buffer's capacity.
    const std::size_t bound = libdeflate_deflate_compress_bound(compressor.get(), data.size());
    char* out = buffer.reserve(bound);
    return {out, libdeflate_deflate_compress(compressor.get(), data.data(), data.size(), out, bound)};
}

std::uint32_t crc32Of(std::string_view data)
{
    // Starts from 0, the initial value for a fresh checksum.
    return libdeflate_crc32(0, data.data(), data.size());
}

} // namespace docx
