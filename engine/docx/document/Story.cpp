/*
 * Gathers each run and paragraph mark of a story whose formatting a font change would set, by
 * walking every root's element tree once. Two stacks track the open tables and paragraphs, so each
 * target records its innermost table and the paragraph that holds it. The enter callback adds
 * targets and returns false to skip a subtree. The leave callback pops a stack when its top
 * element closes.
 */
#include "engine/docx/document/Story.h"

#include "engine/shared/TreeWalk.h"

namespace docx {

namespace {

// Property containers and text hold no runs (a w:rPr inside them is not a run's).
bool holdsNoStoryText(std::string_view local)
{
    // Returning false for these skips their whole subtree; txbxContent is among them, which keeps
    // a text box's runs out of the story that contains it.
    return local == "rPr" || local == "pPr" || local == "tblPr" || local == "trPr" || local == "tcPr" ||
           local == "sectPr" || local == "sdtPr" || local == "tblGrid" || local == "txbxContent" ||
           local == "instrText" || local == "t" || local == "delText";
}

} // namespace

std::vector<FormatTarget> collectFormatTargets(const Story& story)
{
    std::vector<FormatTarget> targets;
    std::vector<pugi::xml_node> tables;
    std::vector<pugi::xml_node> paragraphs;
    for (const StoryRoot& root : story) {
        const Names& names = *root.names;
        // Each root starts with no open table or paragraph.
        tables.clear();
        paragraphs.clear();
        const auto enter = [&](pugi::xml_node node) {
            const std::string_view local = names.local(node, Ns::W);
            // No local name in w: the element belongs to another namespace.
            if (local.empty()) {
                if (names.is(node, Ns::M, "r")) {
                    // An equation's run carries w:rPr as a text run does; nothing inside it is a run.
                    targets.push_back({root.part, root.names, node,
                                       paragraphs.empty() ? pugi::xml_node() : paragraphs.back(),
                                       tables.empty() ? pugi::xml_node() : tables.back(), false});
                    return false;
                }
                return true; // markup compatibility, drawings, equations, custom elements: look inside
            }
            if (holdsNoStoryText(local)) {
                return false;
            }
            // This is read before a w:tbl is pushed, so a paragraph records the table around it; a
            // table itself is never a target.
            const pugi::xml_node table = tables.empty() ? pugi::xml_node() : tables.back();
            if (local == "tbl") {
                tables.push_back(node);
            } else if (local == "p") {
                paragraphs.push_back(node);
                // A paragraph is both the owner and the paragraph of its mark, and it is pushed
                // before its children are entered, so its runs record it as their paragraph.
                targets.push_back({root.part, root.names, node, node, table, true});
            } else if (local == "r") {
                targets.push_back({root.part, root.names, node,
                                   paragraphs.empty() ? pugi::xml_node() : paragraphs.back(), table, false});
            }
            return true;
        };
        const auto leave = [&](pugi::xml_node node) {
            // Only the element on top of a stack is popped, so leaving a run or any other element
            // changes nothing.
            if (!tables.empty() && tables.back() == node) {
                tables.pop_back();
            } else if (!paragraphs.empty() && paragraphs.back() == node) {
                paragraphs.pop_back();
            }
        };
        walkElements(root.node, enter, leave);
    }
    return targets;
}

} // namespace docx
