/*
 * Walks, filters and builds sprm lists. The top three bits of each opcode give a fixed operand
 * size, or 0 for a variable one. A variable operand has a one-byte length, except PTDefTable,
 * which has two. parseSprms records where each operand lies, and the other functions work from
 * those offsets.
 */
#include "engine/doc/binary/Sprm.h"

#include <algorithm>

namespace doc {

namespace {

// The operand's size by the opcode's spra field; 0 for a variable size.
std::size_t fixedOperandSize(std::uint16_t opcode)
{
    // Only the top three bits count. For example, 0x4A43 >> 13 = 2 gives 2 bytes, 0x6870 gives 3
    // and so 4 bytes, and 0xD608 gives 6, which is variable.
    switch (opcode >> 13) {
    case 0:
    case 1:
        return 1;
    case 2:
    case 4:
    case 5:
        return 2;
    case 3:
        return 4;
    case 7:
        return 3;
    default:
        return 0;
    }
}

} // namespace

std::optional<std::vector<SprmAt>> parseSprms(const std::uint8_t* list, std::size_t size)
{
    std::vector<SprmAt> sprms;
    std::size_t at = 0;
    while (at + 2 <= size) {
        SprmAt sprm{u16(list + at), at + 2, 0};
        std::size_t operandSize = fixedOperandSize(sprm.opcode);
        if (operandSize == 0) {
            if (sprm.opcode == sprm::PTDefTable) {
                if (sprm.operand + 2 > size) {
                    return std::nullopt;
                }
                // The 2-byte length is treated as at least 1. For example, a length of 10 gives 11
                // bytes from the operand's start, and a length of 0 gives 2.
                operandSize = 2 + std::max<std::size_t>(u16(list + sprm.operand), 1) - 1;
            } else {
                // A PChgTabs length byte of 255 makes the whole list unparseable.
                if (sprm.operand + 1 > size || (sprm.opcode == sprm::PChgTabs && list[sprm.operand] == 255)) {
                    return std::nullopt;
                }
                operandSize = 1 + std::size_t(list[sprm.operand]);
            }
        }
        sprm.end = sprm.operand + operandSize;
        if (sprm.end > size) {
            return std::nullopt;
        }
        sprms.push_back(sprm);
        at = sprm.end;
    }
    // A lone trailing byte is padding some writers leave; anything longer is damage.
    if (size - at > 1) {
        return std::nullopt;
    }
    return sprms;
}

// A later sprm overrides an earlier one. One-byte operands are read as a single byte, and an
// unparseable list gives nullopt.
std::optional<std::uint16_t> lastWord(const Bytes& list, std::uint16_t opcode)
{
    std::optional<std::uint16_t> value;
    if (const auto sprms = parseSprms(list)) {
        for (const SprmAt& sprm : *sprms) {
            if (sprm.opcode == opcode && sprm.end - sprm.operand >= 2) {
                value = u16(list.data() + sprm.operand);
            } else if (sprm.opcode == opcode) {
                value = list[sprm.operand];
            }
        }
    }
    return value;
}

Bytes withoutSprms(const Bytes& list, std::initializer_list<std::uint16_t> opcodes)
{
    const auto sprms = parseSprms(list);
    if (!sprms) {
        return list;
    }
    Bytes kept;
    for (const SprmAt& sprm : *sprms) {
        if (std::find(opcodes.begin(), opcodes.end(), sprm.opcode) == opcodes.end()) {
            // operand - 2 is where the opcode starts, so each kept sprm is copied whole. A
            // trailing pad byte is not kept.
            kept.insert(kept.end(), list.begin() + std::ptrdiff_t(sprm.operand - 2),
                        list.begin() + std::ptrdiff_t(sprm.end));
        }
    }
    return kept;
}

// Writes the operand's low bytes, little-endian, for as many bytes as the opcode's fixed size.
void appendSprm(Bytes& list, std::uint16_t opcode, std::uint32_t operand)
{
    appendU16(list, opcode);
    const std::size_t size = fixedOperandSize(opcode);
    for (std::size_t i = 0; i < size; ++i) {
        list.push_back(static_cast<std::uint8_t>(operand >> (8 * i)));
    }
}

} // namespace doc
