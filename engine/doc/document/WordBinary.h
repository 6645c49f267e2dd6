#pragma once

#include "engine/doc/binary/CharacterRuns.h"
#include "engine/doc/binary/Fib.h"
#include "engine/doc/binary/FontTable.h"
#include "engine/doc/binary/Paragraphs.h"
#include "engine/doc/binary/PieceTable.h"
#include "engine/doc/binary/StyleSheet.h"
#include "engine/shared/Status.h"

#include <string>
#include <vector>

namespace doc {

// The two streams of a Word 97+ document the engine owns, and what it reads of them.
struct WordBinary {
    Bytes wordDocument;
    Bytes table;
    std::string tableName;
    Fib fib;
    PieceTable pieces;
    CharacterRuns runs;
    std::vector<Paragraph> paragraphs;
    StyleSheet styles;
    FontTable fonts;

    // Reads and checks every structure the engine uses; the failure says what is damaged.
    static docx::Result<WordBinary> read(Bytes wordDocument, Bytes table, std::string tableName);
};

// The subdocuments' CP stretches (main text, footnotes, headers...), in the order they follow one another.
enum class SubDocument { Main, Footnotes, Headers, Macros, Comments, Endnotes, TextBoxes, HeaderTextBoxes };
Span subDocumentSpan(const Fib& fib, SubDocument kind);
// Every header/footer story of the sections (PlcfHdd) for which want(position) holds;
// position is 0-5: even header, odd header, even footer, odd footer, first header, first
// footer.
template <typename Want> std::vector<Span> headerFooterSpans(const Fib& fib, const Bytes& table, Want want);
// The text boxes' stretches (PlcftxbxTxt), in order.
std::vector<Span> textBoxSpans(const Fib& fib, const Bytes& table);

} // namespace doc

#include "engine/doc/document/WordBinary.inl"
