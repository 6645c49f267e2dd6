#pragma once

#include "engine/shared/Names.h"

#include <deque>
#include <pugixml.hpp>
#include <vector>

namespace docx {

// A frame: consecutive paragraphs with identical w:framePr.
struct FrameInfo {
    std::vector<pugi::xml_node> paragraphs;
    pugi::xml_node table; // the innermost table holding the first paragraph, or null
};

using FrameList = std::deque<FrameInfo>;

// The frames of the main story (text boxes left out), in document order.
FrameList findFrames(pugi::xml_node body, const Names& names);

// Frame.Delete: the frame formatting goes, the text stays.
void removeFrameFormatting(const FrameInfo& frame, const Names& names);

// Rows.WrapAroundText = false on the frame's table: the table stops floating
// (w:tblpPr goes) and the paragraphs in it, which are answered in document order,
// lose their frame formatting.
std::vector<pugi::xml_node> makeTableInline(pugi::xml_node table, const Names& names);

} // namespace docx
