#pragma once

#include "engine/docx/xml/XmlPart.h"
#include "engine/shared/Names.h"

#include <pugixml.hpp>
#include <vector>

namespace docx {

// Where a story's text lies: the body of the main part, the roots of header or footer
// parts, or the w:txbxContent copies of one text box.
struct StoryRoot {
    XmlPart* part = nullptr;
    const Names* names = nullptr;
    pugi::xml_node node;
};
using Story = std::vector<StoryRoot>;

// A run, or a paragraph's mark, whose direct formatting a font change sets.
struct FormatTarget {
    XmlPart* part = nullptr;
    const Names* names = nullptr;
    pugi::xml_node owner;     // w:r, or w:p for a paragraph mark
    pugi::xml_node paragraph; // the paragraph holding it
    pugi::xml_node table;     // the innermost table holding it, or null
    bool paragraphMark = false;
};

// Every run and paragraph mark of the story in document order, wherever it sits
// (hyperlinks, content controls, revisions, fields, nested tables...). Text box content
// met inside the story belongs to the text box's own story and is left out.
std::vector<FormatTarget> collectFormatTargets(const Story& story);

} // namespace docx
