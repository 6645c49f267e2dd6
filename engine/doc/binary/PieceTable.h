#pragma once

#include "engine/doc/binary/Fib.h"
#include "engine/doc/binary/LittleEndian.h"
#include "engine/shared/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace doc {

// A stretch of character positions (CP) or of WordDocument byte offsets (FC).
struct Span {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

// One piece of the text: CPs [cpBegin, cpEnd) lie at byte offset fc of WordDocument,
// one byte per character (compressed, Windows-1252) or two (UTF-16LE).
struct Piece {
    std::uint32_t cpBegin = 0;
    std::uint32_t cpEnd = 0;
    std::uint32_t fc = 0;
    bool compressed = false;
    std::uint16_t prm = 0; // the piece's own properties (Prm0 or an index into the Prcs)

    std::uint32_t bytesPerCharacter() const { return compressed ? 1 : 2; }
};

// The piece table (Clx) of a document: which bytes hold which characters, and the
// property lists (Prc) pieces may point at.
class PieceTable {
public:
    static docx::Result<PieceTable> read(const Fib& fib, const Bytes& table, const Bytes& wordDocument);

    const std::vector<Piece>& pieces() const { return m_pieces; }
    const std::vector<Bytes>& propertyLists() const { return m_prcs; }
    std::uint32_t lastCp() const { return m_pieces.empty() ? 0 : m_pieces.back().cpEnd; }

    // The byte stretches of WordDocument that hold the characters of a CP stretch.
    std::vector<Span> byteSpans(Span cps) const;
    // The characters of a CP stretch, as UTF-16.
    std::u16string text(const Bytes& wordDocument, Span cps) const;

private:
    std::vector<Piece> m_pieces;
    std::vector<Bytes> m_prcs;
};

// A compressed character as Unicode (Windows-1252).
char16_t fromWindows1252(std::uint8_t byte);

} // namespace doc
