/*
 * Reads the stylesheet from the table stream. It holds a length-prefixed header (style count, STD
 * base size and, when long enough, the default ASCII face), followed by one length-prefixed STD
 * per style index. Each STD gives a kind, a base style and UPX blocks that follow the name. These
 * fill a style's paragraph and character sprm lists. Lookups walk a style and its bases, nearest
 * first.
 */
#include "engine/doc/binary/StyleSheet.h"

#include "engine/doc/binary/Sprm.h"

#include <algorithm>

namespace doc {

namespace {

constexpr std::size_t maxChain = 32;

enum StyleKind : std::uint16_t { paragraphStyle = 1, characterStyle = 2, tableStyle = 3 };

docx::Result<StyleSheet> damaged()
{
    return docx::Result<StyleSheet>::failure("its stylesheet is damaged");
}

// The UPX blocks of a style, each padded to an even offset within the STD.
std::vector<Bytes> propertyBlocks(const Bytes& table, std::size_t std, std::size_t end, std::size_t at,
                                  std::size_t count)
{
    std::vector<Bytes> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        // Padding is counted from the STD's start, not the table's; for example, an offset of 13
        // from the STD becomes 14.
        if ((at - std) % 2 != 0) {
            ++at;
        }
        const auto size = readU16(table, at);
        if (!size || at + 2 + *size > end) {
            // A block that runs past the STD ends the walk, and the blocks already read are kept.
            break;
        }
        blocks.emplace_back(table.begin() + std::ptrdiff_t(at + 2), table.begin() + std::ptrdiff_t(at + 2 + *size));
        at += 2 + *size;
    }
    return blocks;
}

} // namespace

bool positionsParagraph(const Bytes& list)
{
    const auto sprms = parseSprms(list);
    return sprms && std::ranges::any_of(*sprms, [](const SprmAt& s) {
               return s.opcode == sprm::PPc || s.opcode == sprm::PWr || s.opcode == sprm::PDxaAbs ||
                      s.opcode == sprm::PDyaAbs || s.opcode == sprm::PDxaWidth || s.opcode == sprm::PWHeightAbs;
           });
}

docx::Result<StyleSheet> StyleSheet::read(const Fib& fib, const Bytes& table)
{
    const std::size_t begin = fib.fc(FcLcb::Stshf);
    const std::size_t size = fib.lcb(FcLcb::Stshf);
    StyleSheet sheet;
    // A missing stylesheet is an empty sheet rather than a failure, so every chain is then empty.
    if (size == 0) {
        return sheet;
    }
    const auto headerSize = readU16(table, begin);
    if (!fits(table, begin, size) || !headerSize || *headerSize < 8 || 2 + std::size_t(*headerSize) > size) {
        return damaged();
    }
    const std::size_t end = begin + size;
    const std::uint16_t count = u16(&table[begin + 2]);
    const std::uint16_t baseSize = u16(&table[begin + 4]);
    // The default ASCII face lies at offset 12 of the header, which only a header of 14 bytes or
    // more holds.
    if (*headerSize >= 14) {
        sheet.m_defaultAsciiFace = u16(&table[begin + 2 + 12]);
    }
    std::size_t at = begin + 2 + *headerSize;
    for (std::uint16_t istd = 0; istd < count; ++istd) {
        const auto stdSize = readU16(table, at);
        if (!stdSize || at + 2 + *stdSize > end) {
            return damaged();
        }
        const std::size_t std = at + 2;
        const std::size_t stdEnd = std + *stdSize;
        at = stdEnd;
        // An STD too short to hold its base part and a name length becomes an empty slot, so later
        // indexes still line up.
        if (*stdSize < std::max<std::size_t>(baseSize, 10) + 2) {
            sheet.m_styles.emplace_back();
            continue;
        }
        const std::uint16_t kind = u16(&table[std + 2]) & 0x000F;
        Style style;
        // The kind is the low 4 bits and the base style is the upper 12 bits of the same word.
        style.base = u16(&table[std + 2]) >> 4;
        const std::size_t blockCount = u16(&table[std + 4]) & 0x000F;
        const std::size_t name = std + baseSize;
        const std::size_t nameLength = u16(&table[name]);
        const std::vector<Bytes> blocks =
            propertyBlocks(table, std, stdEnd, name + 2 + 2 * (nameLength + 1), blockCount);
        if (kind == paragraphStyle && blocks.size() >= 2) {
            if (blocks[0].size() >= 2) {
                // The paragraph block starts with a 2-byte style index, which is dropped to leave
                // only sprms.
                style.paragraph.assign(blocks[0].begin() + 2, blocks[0].end());
            }
            style.character = blocks[1];
        } else if (kind == characterStyle && !blocks.empty()) {
            style.character = blocks[0];
        } else if (kind == tableStyle && blocks.size() >= 3) {
            // For a table style the first block is skipped.
            style.paragraph = blocks[1];
            style.character = blocks[2];
        }
        sheet.m_styles.push_back(std::move(style));
    }
    return sheet;
}

// Follows base links from istd and stops at an index past the sheet, an empty slot, a style
// already visited, or after 32 styles. The result starts with the given style.
std::vector<const StyleSheet::Style*> StyleSheet::chain(std::uint16_t istd) const
{
    std::vector<const Style*> styles;
    while (istd < m_styles.size() && m_styles[istd] && styles.size() < maxChain) {
        const Style* style = &*m_styles[istd];
        if (std::ranges::find(styles, style) != styles.end()) {
            break;
        }
        styles.push_back(style);
        istd = style->base;
    }
    return styles;
}

// Because the chain is ordered nearest first, a style's own setting wins over its bases'.
std::optional<std::uint16_t> StyleSheet::characterWord(std::uint16_t istd, std::uint16_t opcode) const
{
    for (const Style* style : chain(istd)) {
        if (const auto value = lastWord(style->character, opcode)) {
            return value;
        }
    }
    return std::nullopt;
}

bool StyleSheet::positionsParagraphs(std::uint16_t istd) const
{
    return std::ranges::any_of(chain(istd), [](const Style* style) { return positionsParagraph(style->paragraph); });
}

} // namespace doc
