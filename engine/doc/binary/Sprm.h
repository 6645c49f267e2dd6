#pragma once

#include "engine/doc/binary/LittleEndian.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace doc {

// The single property modifiers (sprms) the engine reads or sets.
namespace sprm {
inline constexpr std::uint16_t CIstd = 0x4A30;
inline constexpr std::uint16_t CIco = 0x2A42;
inline constexpr std::uint16_t CHps = 0x4A43;
inline constexpr std::uint16_t CHpsInc = 0x2A44;
inline constexpr std::uint16_t CRgFtc0 = 0x4A4F; // ASCII
inline constexpr std::uint16_t CRgFtc1 = 0x4A50; // East Asian
inline constexpr std::uint16_t CRgFtc2 = 0x4A51; // other (high ANSI)
inline constexpr std::uint16_t CFtcBi = 0x4A5E;  // complex script
inline constexpr std::uint16_t CHpsBi = 0x4A61;
inline constexpr std::uint16_t CFBiDi = 0x085A;
inline constexpr std::uint16_t CFComplexScripts = 0x0882;
inline constexpr std::uint16_t CCv = 0x6870;
inline constexpr std::uint16_t PPc = 0x261B;
inline constexpr std::uint16_t PWr = 0x2423;
inline constexpr std::uint16_t PDxaAbs = 0x8418;
inline constexpr std::uint16_t PDyaAbs = 0x8419;
inline constexpr std::uint16_t PDxaWidth = 0x841A;
inline constexpr std::uint16_t PWHeightAbs = 0x442B;
inline constexpr std::uint16_t PDyaFromText = 0x842E;
inline constexpr std::uint16_t PDxaFromText = 0x842F;
inline constexpr std::uint16_t PFrameTextFlow = 0x443A;
inline constexpr std::uint16_t PTDefTable = 0xD608;
inline constexpr std::uint16_t PChgTabs = 0xC615;
} // namespace sprm

// One sprm in a property list: its opcode and where its operand lies.
struct SprmAt {
    std::uint16_t opcode = 0;
    std::size_t operand = 0; // offset of the operand in the list
    std::size_t end = 0;     // offset just past it
};

// The sprms of a property list in order; nullopt when one runs past the list's end.
std::optional<std::vector<SprmAt>> parseSprms(const std::uint8_t* list, std::size_t size);
inline std::optional<std::vector<SprmAt>> parseSprms(const Bytes& list)
{
    return parseSprms(list.data(), list.size());
}

// The operand of the last sprm with this opcode, as a 16-bit number.
std::optional<std::uint16_t> lastWord(const Bytes& list, std::uint16_t opcode);

// The list without any sprm of these opcodes (a well-formed list assumed).
Bytes withoutSprms(const Bytes& list, std::initializer_list<std::uint16_t> opcodes);

void appendSprm(Bytes& list, std::uint16_t opcode, std::uint32_t operand);

} // namespace doc
