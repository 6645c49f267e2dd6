#pragma once

// What a document holds as far as keeping its content goes: the words of every story,
// the number of tables and of images. Internal to engine/office.

#include "engine/office/Uno.h"

#include <com/sun/star/lang/XComponent.hpp>
#include <string>
#include <vector>

namespace office {

struct DocumentContents {
    // The words of each kind of story, spaces and paragraph marks made single spaces
    // (a format may write a paragraph's end or a run of spaces its own way).
    std::string body;                           // tables, nested ones too, included
    std::vector<std::string> headersAndFooters; // distinct texts, sorted
    std::vector<std::string> shapes;            // text frames and drawing shapes, sorted
    std::vector<std::string> notes;             // footnotes, then endnotes
    std::vector<std::string> comments;
    sal_Int32 tables = 0;
    sal_Int32 images = 0;

    bool operator==(const DocumentContents&) const = default;
};

// Reads them from a loaded text document; throws what the office throws. The headers
// and footers of every page style are read: the documents are loaded without a layout,
// and without one the office counts no page style in use.
DocumentContents readContents(const Reference<css::lang::XComponent>& document);

} // namespace office
