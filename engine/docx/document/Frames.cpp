/*
 * Groups the main story's framed paragraphs into frames and strips the formatting that makes
 * frames and tables float. paragraphsOf walks a subtree in document order and pairs each paragraph
 * with its innermost enclosing table. It does this with a stack that is pushed on entering a w:tbl
 * and popped on leaving it. findFrames runs over that list and starts a new frame whenever a
 * framed paragraph cannot join the previous one. removeFrameFormatting deletes the w:framePr of a
 * frame's paragraphs, and makeTableInline first drops the table's w:tblpPr and then does the same
 * for every paragraph inside the table.
 */
#include "engine/docx/document/Frames.h"

#include "engine/shared/TreeWalk.h"

#include <algorithm>
#include <cstring>

namespace docx {

namespace {

pugi::xml_node framePropertiesOf(pugi::xml_node paragraph, const Names& names)
{
    // Looks only in the paragraph's own w:pPr, never in a run's properties.
    return names.child(names.child(paragraph, "pPr"), "framePr");
}

// The order of attributes does not matter, but the count and each byte-equal value must match. For
// example, x=1 y=2 matches y=2 x=1, while x=1 fails against x=1 y=2 on the count.
bool sameAttributes(pugi::xml_node a, pugi::xml_node b)
{
    const auto count = [](pugi::xml_node node) {
        return std::distance(node.attributes_begin(), node.attributes_end());
    };
    if (count(a) != count(b)) {
        return false;
    }
    for (pugi::xml_attribute attribute : a.attributes()) {
        const pugi::xml_attribute other = b.attribute(attribute.name());
        if (!other || std::strcmp(other.value(), attribute.value()) != 0) {
            return false;
        }
    }
    return true;
}

struct ParagraphInTable {
    pugi::xml_node paragraph;
    pugi::xml_node table;
};

std::vector<ParagraphInTable> paragraphsOf(pugi::xml_node root, const Names& names)
{
    std::vector<ParagraphInTable> paragraphs;
    std::vector<pugi::xml_node> tables;
    // Returning false from the enter callback skips the node's subtree. The leave callback pops
    // only when the table on top is the one being left, so paragraphs of a nested table get that
    // table and the outer table is back on top afterwards.
    walkElements(
        root,
        [&](pugi::xml_node node) {
            const std::string_view local = names.local(node, Ns::W);
            // Pruning these keeps text box paragraphs out and avoids descending into property and
            // run subtrees.
            if (local == "txbxContent" || local == "pPr" || local == "r" || local == "tblPr") {
                return false;
            }
            if (local == "tbl") {
                tables.push_back(node);
            } else if (local == "p") {
                paragraphs.push_back({node, tables.empty() ? pugi::xml_node() : tables.back()});
            }
            return true;
        },
        [&](pugi::xml_node node) {
            if (!tables.empty() && tables.back() == node) {
                tables.pop_back();
            }
        });
    return paragraphs;
}

} // namespace

FrameList findFrames(pugi::xml_node body, const Names& names)
{
    FrameList frames;
    pugi::xml_node previousFrameProperties;
    pugi::xml_node previousParent;
    for (const ParagraphInTable& entry : paragraphsOf(body, names)) {
        const pugi::xml_node frameProperties = framePropertiesOf(entry.paragraph, names);
        // A paragraph without frame formatting breaks the chain. For example, framed P1 and P2
        // with equal attributes, then plain P3, then framed P4 with the same attributes give two
        // frames: {P1, P2} and {P4}.
        if (!frameProperties) {
            previousFrameProperties = {};
            continue;
        }
        // The parent check keeps a paragraph in a table cell from joining a framed paragraph in
        // the body, even when their attributes are equal.
        if (previousFrameProperties && previousParent == entry.paragraph.parent() &&
            sameAttributes(previousFrameProperties, frameProperties)) {
            frames.back().paragraphs.push_back(entry.paragraph);
        } else {
            // A new frame's table is the table of its first paragraph.
            frames.push_back({{entry.paragraph}, entry.table});
        }
        previousFrameProperties = frameProperties;
        previousParent = entry.paragraph.parent();
    }
    return frames;
}

void removeFrameFormatting(const FrameInfo& frame, const Names& names)
{
    for (pugi::xml_node paragraph : frame.paragraphs) {
        while (pugi::xml_node frameProperties = framePropertiesOf(paragraph, names)) {
            frameProperties.parent().remove_child(frameProperties);
        }
    }
}

std::vector<pugi::xml_node> makeTableInline(pugi::xml_node table, const Names& names)
{
    pugi::xml_node tableProperties = names.child(table, "tblPr");
    // Only the first w:tblPr is searched, and every w:tblpPr inside it goes.
    while (pugi::xml_node floating = names.child(tableProperties, "tblpPr")) {
        tableProperties.remove_child(floating);
    }
    FrameInfo inTable;
    // The paragraphs of nested tables are included as well, because paragraphsOf descends into any
    // w:tbl.
    for (const ParagraphInTable& entry : paragraphsOf(table, names)) {
        inTable.paragraphs.push_back(entry.paragraph);
    }
    removeFrameFormatting(inTable, names);
    return inTable.paragraphs;
}

} // namespace docx
