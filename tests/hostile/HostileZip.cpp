/*
 * Builds zip archives byte by byte. storedEntry and bombEntry produce RawEntry values with their
 * stored bytes, CRC-32 and uncompressed size. rawZip lays the entries out in order as local
 * header, name and data, then a central directory that points back at each local header's offset,
 * and then the end record. Nothing checks one field against another, so names, sizes and CRCs are
 * written exactly as the caller set them. This is what lets tests make duplicate names or sizes
 * that lie.
 */
#include "HostileZip.h"

#include <QtEndian>
#include <zlib.h>

namespace hostile {

namespace {

// Low byte first, since zip fields are little-endian; only the low 16 bits of value are written.
void put16(QByteArray& out, quint32 value)
{
    out.append(static_cast<char>(value & 0xFF)).append(static_cast<char>((value >> 8) & 0xFF));
}

// Low half, then high half: four bytes, little-endian.
void put32(QByteArray& out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Version, flags, method, time, date, crc, sizes and name length: shared by both headers.
void putCommon(QByteArray& out, const RawEntry& entry, const QByteArray& name)
{
    // Version needed to extract: 2.0.
    put16(out, 20);
    put16(out, 0x0800); // names are UTF-8
    // Method 8 is deflate and 0 is stored.
    put16(out, entry.deflated ? 8 : 0);
    put16(out, 0);
    put16(out, 0x21); // 1 January 1980
    put32(out, entry.crc);
    // Compressed size is the length of the stored bytes; the uncompressed size comes from
    // entry.size, which the caller may have set to a false value.
    put32(out, static_cast<quint32>(entry.data.size()));
    put32(out, entry.size);
    put16(out, static_cast<quint32>(name.size()));
    // No extra field.
    put16(out, 0);
}

// One mebibyte of spaces, deflated and followed by a full flush: the block ends on a
// byte boundary and refers to nothing before it, so copies of it can be chained.
QByteArray flushedChunk(QByteArray* finalBlock)
{
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header or trailer, which is the form a
    // zip entry stores.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray input(1 << 20, ' ');
    QByteArray output(64 * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    deflate(&stream, Z_FULL_FLUSH);
    // Trims the buffer to the bytes deflate actually wrote.
    output.resize(output.size() - stream.avail_out);
    QByteArray last(64, '\0');
    stream.next_out = reinterpret_cast<Bytef*>(last.data());
    stream.avail_out = static_cast<uInt>(last.size());
    // No input is left, so Z_FINISH emits only a last, empty block that ends the stream. It goes
    // once after all the chunk copies.
    deflate(&stream, Z_FINISH);
    last.resize(last.size() - stream.avail_out);
    deflateEnd(&stream);
    *finalBlock = last;
    return output;
}

} // namespace

RawEntry storedEntry(const QString& name, const QByteArray& data)
{
    RawEntry entry;
    entry.name = name;
    entry.data = data;
    entry.crc = crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size()));
    entry.size = static_cast<quint32>(data.size());
    return entry;
}

RawEntry bombEntry(const QString& name, quint32 chunks, qint64 claimedSize)
{
    QByteArray finalBlock;
    const QByteArray chunk = flushedChunk(&finalBlock);
    const QByteArray spaces(1 << 20, ' ');
    // CRC of one mebibyte of spaces, the inflated content of each chunk copy.
    const uLong chunkCrc = crc32(0, reinterpret_cast<const Bytef*>(spaces.constData()), spaces.size());
    RawEntry entry;
    entry.name = name;
    entry.deflated = true;
    entry.data.reserve(chunk.size() * chunks + finalBlock.size());
    uLong crc = 0;
    for (quint32 i = 0; i < chunks; ++i) {
        entry.data += chunk;
        // crc32_combine extends the running CRC as if the data had been appended, so the CRC of
        // 4000 MiB comes out without building 4000 MiB.
        crc = crc32_combine(crc, chunkCrc, spaces.size());
    }
    entry.data += finalBlock;
    entry.crc = static_cast<quint32>(crc);
    // By default the true size is chunks mebibytes. For example, 4000 << 20 = 4,194,304,000, which
    // is still below 2^32.
    entry.size = claimedSize >= 0 ? static_cast<quint32>(claimedSize) : chunks << 20;
    return entry;
}

QByteArray rawZip(const QList<RawEntry>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const RawEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        // Offset of this local header, recorded in the directory entry so readers can find it.
        const quint32 offset = static_cast<quint32>(out.size());
        put32(out, 0x04034b50);
        putCommon(out, entry, name);
        out += name;
        out += entry.data;

        put32(directory, 0x02014b50);
        put16(directory, 0x031E); // made by: Unix
        putCommon(directory, entry, name);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += name;
    }
    // The directory starts right after the last entry's data.
    const quint32 directoryOffset = static_cast<quint32>(out.size());
    out += directory;
    // End record: disk numbers 0, the entry count for this disk and in total (16 bits each), the
    // directory size and offset, and no comment.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<quint32>(entries.size()));
    put16(out, static_cast<quint32>(entries.size()));
    put32(out, static_cast<quint32>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

} // namespace hostile
