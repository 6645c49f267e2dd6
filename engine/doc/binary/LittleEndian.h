#pragma once

#include "engine/doc/container/LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace doc {

using Bytes = std::vector<std::uint8_t>;

// Little-endian fields of a stream, read only where they lie inside it.
inline bool fits(const Bytes& bytes, std::size_t offset, std::size_t size)
{
    return offset <= bytes.size() && size <= bytes.size() - offset;
}

// The unchecked reads and writes are the container's; these add the bounds of a stream.
using cfb::le::u16;
using cfb::le::u32;

inline std::optional<std::uint16_t> readU16(const Bytes& bytes, std::size_t offset)
{
    return fits(bytes, offset, 2) ? std::optional(u16(bytes.data() + offset)) : std::nullopt;
}

inline std::optional<std::uint32_t> readU32(const Bytes& bytes, std::size_t offset)
{
    return fits(bytes, offset, 4) ? std::optional(u32(bytes.data() + offset)) : std::nullopt;
}

inline void putU16(std::uint8_t* p, std::uint16_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void putU32(std::uint8_t* p, std::uint32_t value)
{
    cfb::le::put32(p, value);
}

inline void appendU16(Bytes& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void appendU32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace doc
