/*
 * Reads and writes unsigned 16-, 32- and 64-bit little-endian integers at a byte pointer: byte 0
 * is the least significant, and a 64-bit value is two 32-bit halves, low half first.
 */
#pragma once

// Little-endian integers in a byte buffer. Callers check the bounds first.

#include <cstddef>
#include <cstdint>

namespace cfb::le {

inline std::uint16_t u16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t u32(const std::uint8_t* p)
{
    // Each byte is widened to 32 bits before shifting, because a byte promoted to int and shifted
    // by 24 could overflow.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint64_t u64(const std::uint8_t* p)
{
    return static_cast<std::uint64_t>(u32(p)) | (static_cast<std::uint64_t>(u32(p + 4)) << 32);
}

inline void put32(std::uint8_t* p, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline void put64(std::uint8_t* p, std::uint64_t value)
{
    put32(p, static_cast<std::uint32_t>(value));
    put32(p + 4, static_cast<std::uint32_t>(value >> 32));
}

} // namespace cfb::le
