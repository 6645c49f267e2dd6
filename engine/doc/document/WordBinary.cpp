/*
 * Reads the WordDocument and table streams into a WordBinary and locates stories by CP:
 * subdocuments lie end to end in the FIB's order, and text boxes are cut from the text-box
 * subdocument by the PlcftxbxTxt table.
 */
#include "engine/doc/document/WordBinary.h"

namespace doc {

namespace {

std::uint32_t subDocumentLength(const Fib& fib, SubDocument kind)
{
    // The array's order must match SubDocument's, since kind indexes it; a negative count reads as
    // 0.
    static constexpr FibLong lengths[] = {FibLong::CcpText, FibLong::CcpFtn, FibLong::CcpHdd,  FibLong::CcpMcr,
                                          FibLong::CcpAtn,  FibLong::CcpEdn, FibLong::CcpTxbx, FibLong::CcpHdrTxbx};
    return static_cast<std::uint32_t>(std::max(0, fib.longValue(lengths[std::size_t(kind)])));
}

} // namespace

Span subDocumentSpan(const Fib& fib, SubDocument kind)
{
    std::uint32_t begin = 0;
    // Each kind starts where all earlier kinds end: with 100 main and 20 footnote characters,
    // Footnotes is {100, 120}.
    for (std::size_t k = 0; k < std::size_t(kind); ++k) {
        begin += subDocumentLength(fib, SubDocument(k));
    }
    return {begin, begin + subDocumentLength(fib, kind)};
}

std::vector<Span> textBoxSpans(const Fib& fib, const Bytes& table)
{
    constexpr std::size_t ftxbxsSize = 22;
    const std::size_t begin = fib.fc(FcLcb::PlcftxbxTxt);
    const std::size_t size = fib.lcb(FcLcb::PlcftxbxTxt);
    const Span boxes = subDocumentSpan(fib, SubDocument::TextBoxes);
    std::vector<Span> spans;
    // The table holds count + 1 CPs and then count 22-byte entries, so size - 4 must divide by 26:
    // 4 + 2 * 26 = 56 bytes gives count 2 and one box.
    if (size < 4 + 4 + ftxbxsSize || (size - 4) % (4 + ftxbxsSize) != 0 || !fits(table, begin, size)) {
        return spans;
    }
    // The last entry is the story's closing paragraph mark, not a box.
    const std::size_t count = (size - 4) / (4 + ftxbxsSize);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::uint32_t from = u32(&table[begin + 4 * i]);
        const std::uint32_t to = u32(&table[begin + 4 * (i + 1)]);
        // CPs are relative to the text-box subdocument; a reversed pair or one past its end is
        // skipped, not a failure.
        if (from <= to && boxes.begin + to <= boxes.end) {
            spans.push_back({boxes.begin + from, boxes.begin + to});
        }
    }
    return spans;
}

docx::Result<WordBinary> WordBinary::read(Bytes wordDocument, Bytes table, std::string tableName)
{
    using Failed = docx::Result<WordBinary>;
    auto fib = Fib::read(wordDocument);
    if (!fib) {
        return Failed::failure(fib);
    }
    auto pieces = PieceTable::read(*fib, table, wordDocument);
    if (!pieces) {
        return Failed::failure(pieces);
    }
    // The header text boxes end at the sum of every count, so the pieces must cover every story.
    if (pieces->lastCp() < subDocumentSpan(*fib, SubDocument::HeaderTextBoxes).end) {
        return Failed::failure("its piece table is shorter than its text");
    }
    auto runs = CharacterRuns::read(*fib, table, wordDocument);
    if (!runs) {
        return Failed::failure(runs);
    }
    auto paragraphs = readParagraphs(*fib, table, wordDocument);
    if (!paragraphs) {
        return Failed::failure(paragraphs);
    }
    auto styles = StyleSheet::read(*fib, table);
    if (!styles) {
        return Failed::failure(styles);
    }
    auto fonts = FontTable::read(*fib, table);
    if (!fonts) {
        return Failed::failure(fonts);
    }
    return WordBinary{std::move(wordDocument), std::move(table),   std::move(tableName),
                      std::move(*fib),         std::move(*pieces), std::move(*runs),
                      std::move(*paragraphs),  std::move(*styles), std::move(*fonts)};
}

} // namespace doc
