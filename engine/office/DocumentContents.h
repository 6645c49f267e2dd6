#pragma once

// What a document holds as far as keeping its content goes: the words of every story,
// its tables, pictures and embedded objects, the formats of its pages and who wrote its
// comments. Internal to engine/office.

#include "engine/office/Uno.h"

#include <com/sun/star/lang/XComponent.hpp>
#include <string>
#include <vector>

namespace office {

// In hundredths of a millimetre.
struct Extent {
    sal_Int32 width = 0;
    sal_Int32 height = 0;

    auto operator<=>(const Extent&) const = default;
};

struct DocumentContents {
    // The words of each kind of story, spaces and paragraph marks made single spaces
    // (a format may write a paragraph's end or a run of spaces its own way). Results
    // of fields that layout computes (page numbers, page and word counts) are left out:
    // a document loaded without a layout and one stored after it read them differently.
    std::string body;                           // tables, nested ones too, included
    std::vector<std::string> headersAndFooters; // distinct texts, sorted
    std::vector<std::string> shapes;            // text frames and drawing shapes, sorted
    std::vector<std::string> notes;             // footnotes, then endnotes
    std::vector<std::string> comments;          // "author: words", sorted
    sal_Int32 tables = 0;
    std::vector<Extent> pictures;     // sorted
    std::vector<std::string> objects; // embedded objects by kind (class id), sorted
    // The page formats in the order the document uses them, a run of equal ones once.
    std::vector<Extent> pages;
};

// Reads them from a loaded text document; throws what the office throws. The headers
// and footers of every page style are read: the documents are loaded without a layout,
// and without one the office counts no page style in use.
DocumentContents readContents(const Reference<css::lang::XComponent>& document);

// What `result` lost of `source`, named for a message ("text", "pictures' sizes");
// empty when it kept everything.
std::string lostContent(const DocumentContents& source, const DocumentContents& result);

} // namespace office
