#pragma once

#include "engine/shared/Status.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace docx {

// What the zip headers of one entry say about it.
struct EntryHeader {
    std::string name;         // UTF-8
    std::uint16_t method = 8; // 0 stored, 8 deflated
    std::uint32_t crc = 0;
    std::uint64_t size = 0; // uncompressed
    std::time_t modified = 0;
    std::uint8_t system = 0; // the "made by" system the attributes belong to
    std::uint32_t externalAttributes = 0;
};

// Writes a zip package into memory from entries whose data is already compressed,
// so that copied entries keep their bytes and rewritten ones are deflated once, by us.
class PackageWriter {
public:
    // Writes into bytes (cleared, its capacity kept) until finish().
    explicit PackageWriter(std::vector<char>& bytes);
    ~PackageWriter();
    PackageWriter(const PackageWriter&) = delete;
    PackageWriter& operator=(const PackageWriter&) = delete;

    Status add(const EntryHeader& header, std::string_view compressed);
    Status finish();

    struct Stream {
        std::vector<char>* bytes;
        std::uint64_t position = 0;
    };

private:
    Stream m_stream;
    void* m_zip = nullptr;
};

// Room for bytes that grows but never shrinks and is never filled in advance, so a
// buffer sized for the worst case holds in memory only the pages written.
class ByteBuffer {
public:
    char* reserve(std::size_t size)
    {
        if (size > m_capacity) {
            m_data.reset();
            m_data = std::make_unique_for_overwrite<char[]>(size);
            m_capacity = size;
        }
        return m_data.get();
    }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity = 0;
};

// Deflates data into the buffer and returns the compressed bytes, which live in it.
// libdeflate, at a level whose output is no larger than zlib's default; its compressor
// is kept per thread.
std::string_view deflateInto(std::string_view data, ByteBuffer& buffer);
std::uint32_t crc32Of(std::string_view data);

} // namespace docx
