/*
 * Reads the Clx from the table stream. It holds any number of Prcs (mark 0x01, a 2-byte length,
 * then that many property bytes), followed by one Pcdt (mark 0x02, a 4-byte size, then a PLC). The
 * PLC holds count + 1 CPs and count 8-byte descriptors, with fc at +2 and prm at +6. read keeps
 * only pieces that are contiguous, start at CP 0 and whose bytes lie inside WordDocument.
 * byteSpans and text map CP stretches through the pieces in order.
 */
#include "engine/doc/binary/PieceTable.h"

#include <algorithm>

namespace doc {

namespace {

constexpr std::uint8_t prcMark = 0x01;
constexpr std::uint8_t pcdtMark = 0x02;
constexpr std::size_t pcdSize = 8;
constexpr std::uint32_t compressedBit = 0x40000000;

docx::Result<PieceTable> damaged()
{
    return docx::Result<PieceTable>::failure("its piece table is damaged");
}

} // namespace

// Only bytes 0x80 to 0x9F go through the table; every other byte is its own code point.
char16_t fromWindows1252(std::uint8_t byte)
{
    static constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte);
}

docx::Result<PieceTable> PieceTable::read(const Fib& fib, const Bytes& table, const Bytes& wordDocument)
{
    const std::size_t begin = fib.fc(FcLcb::Clx);
    const std::size_t size = fib.lcb(FcLcb::Clx);
    if (size == 0 || !fits(table, begin, size)) {
        return damaged();
    }
    const std::size_t end = begin + size;
    PieceTable result;
    std::size_t at = begin;
    // Prcs are optional; the loop stops at the first byte that is not a Prc mark.
    while (at < end && table[at] == prcMark) {
        const auto length = readU16(table, at + 1);
        if (!length || *length > 0x3FA2 || at + 3 + *length > end) {
            return damaged();
        }
        result.m_prcs.emplace_back(table.begin() + std::ptrdiff_t(at + 3),
                                   table.begin() + std::ptrdiff_t(at + 3 + *length));
        at += 3 + *length;
    }
    const auto plcSize = readU32(table, at + 1);
    if (at >= end || table[at] != pcdtMark || !plcSize || *plcSize < 4 + pcdSize || at + 5 + *plcSize > end ||
        (*plcSize - 4) % (4 + pcdSize) != 0) {
        return damaged();
    }
    const std::size_t plc = at + 5;
    // Each piece takes a 4-byte CP and an 8-byte descriptor, plus the one extra CP; for example, a
    // size of 28 gives (28 - 4) / 12 = 2 pieces. The size check ensures at least one, so front()
    // below has an element.
    const std::size_t count = (*plcSize - 4) / (4 + pcdSize);
    for (std::size_t i = 0; i < count; ++i) {
        Piece piece;
        piece.cpBegin = u32(&table[plc + 4 * i]);
        piece.cpEnd = u32(&table[plc + 4 * (i + 1)]);
        const std::uint8_t* pcd = &table[plc + 4 * (count + 1) + pcdSize * i];
        const std::uint32_t fc = u32(pcd + 2);
        piece.compressed = fc & compressedBit;
        // For a compressed piece the flag is cleared and the value halved; for example, 0x40000800
        // gives byte offset 0x400.
        piece.fc = piece.compressed ? (fc & ~compressedBit) / 2 : fc;
        piece.prm = u16(pcd + 6);
        // The width is computed in 64 bits so that adding fc cannot wrap before the comparison
        // with the stream size.
        const std::uint64_t bytes = std::uint64_t(piece.cpEnd - piece.cpBegin) * piece.bytesPerCharacter();
        if (piece.cpEnd < piece.cpBegin || (i > 0 && piece.cpBegin != result.m_pieces.back().cpEnd) ||
            piece.fc + bytes > wordDocument.size()) {
            return damaged();
        }
        result.m_pieces.push_back(piece);
    }
    if (result.m_pieces.front().cpBegin != 0) {
        return damaged();
    }
    return result;
}

// Each overlap of the stretch with a piece becomes one span. For example, a compressed piece
// covering CPs [10, 20) at fc 1000, intersected with cps [15, 30), gives [1005, 1010); a two-byte
// piece would give [1010, 1020).
std::vector<Span> PieceTable::byteSpans(Span cps) const
{
    std::vector<Span> spans;
    for (const Piece& piece : m_pieces) {
        const std::uint32_t from = std::max(cps.begin, piece.cpBegin);
        const std::uint32_t to = std::min(cps.end, piece.cpEnd);
        if (from < to) {
            const std::uint32_t width = piece.bytesPerCharacter();
            spans.push_back({piece.fc + (from - piece.cpBegin) * width, piece.fc + (to - piece.cpBegin) * width});
        }
    }
    return spans;
}

// Indexes WordDocument without checks, so it relies on read having verified every piece against
// the same stream.
std::u16string PieceTable::text(const Bytes& wordDocument, Span cps) const
{
    std::u16string text;
    for (const Piece& piece : m_pieces) {
        const std::uint32_t from = std::max(cps.begin, piece.cpBegin);
        const std::uint32_t to = std::min(cps.end, piece.cpEnd);
        for (std::uint32_t cp = from; cp < to; ++cp) {
            const std::size_t at = piece.fc + std::size_t(cp - piece.cpBegin) * piece.bytesPerCharacter();
            text.push_back(piece.compressed ? fromWindows1252(wordDocument[at]) : char16_t(u16(&wordDocument[at])));
        }
    }
    return text;
}

} // namespace doc
