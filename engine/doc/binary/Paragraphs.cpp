/*
 * Collects every paragraph from the paragraph property pages. The bin table in the table stream
 * holds count + 1 FCs followed by count page numbers. Each page lies at its number times pageSize
 * in WordDocument, and its last byte is its paragraph count. Within a page come count + 1 FCs,
 * then 13-byte entries whose first byte is half the offset of the paragraph's property block. That
 * block gives the style index and the sprms tested for positioning.
 */
#include "engine/doc/binary/Paragraphs.h"

#include "engine/doc/binary/CharacterRuns.h"
#include "engine/doc/binary/StyleSheet.h"

namespace doc {

namespace {

constexpr std::size_t maxParagraphsPerPage = 0x1D;
constexpr std::size_t bxSize = 13;

} // namespace

bool readParagraphPage(const std::uint8_t* page, std::vector<Paragraph>& paragraphs)
{
    const std::size_t count = page[pageSize - 1];
    if (count == 0 || count > maxParagraphsPerPage) {
        return false;
    }
    // Property blocks must lie past the FCs and entries. For example, 3 paragraphs give 16 + 39 =
    // 55.
    const std::size_t listsFrom = 4 * (count + 1) + bxSize * count;
    for (std::size_t i = 0; i < count; ++i) {
        Paragraph paragraph{u32(page + 4 * i), u32(page + 4 * (i + 1)), 0, false};
        if (paragraph.fcEnd < paragraph.fcBegin) {
            return false;
        }
        const std::size_t offset = 2 * std::size_t(page[4 * (count + 1) + bxSize * i]);
        if (offset != 0) {
            // Both possible length bytes must lie before the count byte at the page's end.
            if (offset < listsFrom || offset + 2 > pageSize - 1) {
                return false;
            }
            // A nonzero first byte cb means 2*cb - 1 bytes follow it; for example, 5 gives 9
            // bytes. A zero first byte means the next byte gives cb, with 2*cb bytes after it. The
            // first two bytes are the style index and the rest are sprms.
            std::size_t at = offset + 1;
            std::size_t size = 2 * std::size_t(page[offset]);
            if (size == 0) {
                size = 2 * std::size_t(page[offset + 1]);
                ++at;
            } else {
                --size;
            }
            if (size < 2 || at + size > pageSize - 1) {
                return false;
            }
            paragraph.istd = u16(page + at);
            paragraph.positioned = positionsParagraph(Bytes(page + at + 2, page + at + size));
        }
        paragraphs.push_back(paragraph);
    }
    return true;
}

docx::Result<std::vector<Paragraph>> readParagraphs(const Fib& fib, const Bytes& table, const Bytes& wordDocument)
{
    using Failed = docx::Result<std::vector<Paragraph>>;
    const std::size_t begin = fib.fc(FcLcb::PlcfBtePapx);
    const std::size_t size = fib.lcb(FcLcb::PlcfBtePapx);
    // The table holds count + 1 four-byte FCs and count four-byte page numbers, so 12 bytes hold
    // one page.
    if (size < 12 || (size - 4) % 8 != 0 || !fits(table, begin, size)) {
        return Failed::failure("its paragraph property pages are damaged");
    }
    const std::size_t count = (size - 4) / 8;
    std::vector<Paragraph> paragraphs;
    for (std::size_t i = 0; i < count; ++i) {
        // Only the low 22 bits of the entry are used as the page number.
        const std::size_t number = u32(&table[begin + 4 * (count + 1) + 4 * i]) & 0x3FFFFF;
        if (!fits(wordDocument, number * pageSize, pageSize) ||
            !readParagraphPage(&wordDocument[number * pageSize], paragraphs)) {
            return Failed::failure("its paragraph property pages are damaged");
        }
    }
    return paragraphs;
}

} // namespace doc
