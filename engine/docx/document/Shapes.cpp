/*
 * Finds the floating shapes of the main story, together with the text box contents each one holds.
 * shapesIn walks the body and prunes text box content and inline drawings. It records each
 * DrawingML anchor and each absolutely positioned VML shape, typed by drawingType or vmlType and
 * carrying the w:txbxContent elements below it. At the top level, each mc:AlternateContent goes to
 * appendAlternateContent. That function reads the first choice and the fallback separately, then
 * merges each fallback shape's text roots into the choice shape at the same position. One object
 * is thus counted once, while its text stays reachable in both forms.
 */
#include "engine/docx/document/Shapes.h"

#include "engine/shared/TreeWalk.h"
#include "engine/shared/ValueText.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace docx {

namespace {

// DrawingML and VML are matched by local name: their prefixes are not WordprocessingML's
// and a text body never holds other elements of these names.
bool hasLocalName(pugi::xml_node node, std::string_view local, const Names& names)
{
    // An empty w local name means the element is not a w: element. localName drops any prefix, so
    // both v:shape and an unprefixed shape match.
    return node.type() == pugi::node_element && names.local(node, Ns::W).empty() && localName(node.name()) == local;
}

pugi::xml_node childNamed(pugi::xml_node parent, std::string_view local, const Names& names)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (hasLocalName(child, local, names)) {
            return child;
        }
    }
    return {};
}

bool isVmlShape(pugi::xml_node node, const Names& names)
{
    static constexpr std::string_view vmlShapes[] = {"shape", "rect",     "roundrect", "oval",  "line",
                                                     "group", "polyline", "arc",       "curve", "image"};
    // w: elements are excluded first, since only other namespaces can hold VML.
    if (node.type() != pugi::node_element || !names.local(node, Ns::W).empty()) {
        return false;
    }
    const std::string_view local = localName(node.name());
    // A prefix is required, so an unprefixed element with one of these names is not a VML shape.
    return std::find(std::begin(vmlShapes), std::end(vmlShapes), local) != std::end(vmlShapes) &&
           std::string_view(node.name()).find(':') != std::string_view::npos;
}

bool isAbsolutelyPositioned(pugi::xml_node vmlShape)
{
    std::string style = vmlShape.attribute("style").value();
    // Whitespace is removed and case is folded first, so "Position : Absolute" also matches.
    style.erase(std::remove_if(style.begin(), style.end(), [](unsigned char c) { return std::isspace(c); }),
                style.end());
    std::transform(style.begin(), style.end(), style.begin(), [](unsigned char c) { return std::tolower(c); });
    return style.find("position:absolute") != std::string::npos;
}

int drawingType(pugi::xml_node anchor, const Names& names)
{
    // A missing graphic or graphicData yields a null node and an empty kind, which falls through
    // to autoShape.
    const pugi::xml_node data = childNamed(childNamed(anchor, "graphic", names), "graphicData", names);
    const pugi::xml_node content = data.first_child();
    const std::string_view kind = localName(content.name());
    if (kind == "wsp") {
        // A wsp shape is a text box only when its cNvSpPr has txBox switched on.
        return isOn(childNamed(content, "cNvSpPr", names).attribute("txBox").value()) ? shape_type::textBox
                                                                                      : shape_type::autoShape;
    }
    if (kind == "wgp") {
        return shape_type::group;
    }
    if (kind == "pic") {
        return shape_type::picture;
    }
    if (kind == "wpc") {
        return shape_type::canvas;
    }
    if (kind == "chart") {
        return shape_type::chart;
    }
    if (kind == "relIds") {
        return shape_type::smartArt;
    }
    return shape_type::autoShape;
}

int vmlType(pugi::xml_node shape, const Names& names)
{
    const std::string_view local = localName(shape.name());
    // A group is decided first, before its attributes are looked at.
    if (local == "group") {
        return shape_type::group;
    }
    // Only the text box shape type is a text box: a rectangle or another shape holding
    // text (v:textbox) is an AutoShape to the word processor.
    const std::string_view shapeType = shape.attribute("type").value();
    if (shapeType == "#_x0000_t202" || std::string_view(shape.attribute("o:spt").value()) == "202") {
        return shape_type::textBox;
    }
    // A v:image element, or any shape with a v:imagedata child, is a picture.
    if (local == "image" || childNamed(shape, "imagedata", names)) {
        return shape_type::picture;
    }
    return shape_type::autoShape;
}

void collectTextRoots(pugi::xml_node node, const Names& names, std::vector<pugi::xml_node>& roots)
{
    // Stops at each w:txbxContent, so text boxes nested inside one are not listed separately.
    // Every other branch is searched, including those of shapes within a group.
    walkElements(node, [&](pugi::xml_node element) {
        if (names.is(element, Ns::W, "txbxContent")) {
            roots.push_back(element);
            return false;
        }
        return true;
    });
}

ShapeInfo shapeFrom(pugi::xml_node node, int type, const Names& names)
{
    // A group or canvas therefore carries the text roots of the shapes inside it, since those
    // shapes are not reported on their own.
    ShapeInfo shape{type, node, {}};
    collectTextRoots(node, names, shape.textRoots);
    return shape;
}

bool isFirstChoice(pugi::xml_node choice, const Names& names)
{
    // True when no mc:Choice sibling comes before this one. Later choices are pruned with it.
    for (pugi::xml_node sibling = choice.previous_sibling(); sibling; sibling = sibling.previous_sibling()) {
        if (names.is(sibling, Ns::Mc, "Choice")) {
            return false;
        }
    }
    return true;
}

// Declared here for the mutual recursion with appendAlternateContent.
std::vector<ShapeInfo> shapesIn(pugi::xml_node root, const Names& names, bool pairAlternates);

// One object written twice: the shapes of the first choice (or of the fallback when the
// choice holds none), each with the text of its other copy too.
void appendAlternateContent(pugi::xml_node alternate, const Names& names, std::vector<ShapeInfo>& shapes)
{
    pugi::xml_node choice;
    pugi::xml_node fallback;
    for (pugi::xml_node child = alternate.first_child(); child; child = child.next_sibling()) {
        // Only the first Choice and the first Fallback are read.
        if (!choice && names.is(child, Ns::Mc, "Choice")) {
            choice = child;
        } else if (!fallback && names.is(child, Ns::Mc, "Fallback")) {
            fallback = child;
        }
    }
    // Pairing is off inside, so nested alternate content is entered rather than paired, and its
    // later choices and fallbacks are pruned.
    std::vector<ShapeInfo> primary = choice ? shapesIn(choice, names, false) : std::vector<ShapeInfo>();
    std::vector<ShapeInfo> copies = fallback ? shapesIn(fallback, names, false) : std::vector<ShapeInfo>();
    // When the choice yields no shapes, the fallback's shapes become primary, and nothing is
    // merged.
    if (primary.empty()) {
        primary.swap(copies);
    }
    // Pairing is by index, so choice shape 0 takes the text roots of fallback shape 0. With 2
    // choice shapes and 3 fallback shapes, the third fallback shape is not reported.
    for (std::size_t i = 0; i < primary.size(); ++i) {
        if (i < copies.size()) {
            primary[i].textRoots.insert(primary[i].textRoots.end(), copies[i].textRoots.begin(),
                                        copies[i].textRoots.end());
        }
        shapes.push_back(std::move(primary[i]));
    }
}

// Nested alternate content (inside a choice) is read through its first choice only.
std::vector<ShapeInfo> shapesIn(pugi::xml_node root, const Names& names, bool pairAlternates)
{
    std::vector<ShapeInfo> shapes;
    walkElements(root, [&](pugi::xml_node node) {
        // Inline drawings do not float, and pruning txbxContent keeps shapes inside text boxes
        // out.
        if (names.is(node, Ns::W, "txbxContent") || hasLocalName(node, "inline", names)) {
            return false;
        }
        if (names.is(node, Ns::Mc, "AlternateContent")) {
            if (!pairAlternates) {
                return true;
            }
            appendAlternateContent(node, names, shapes);
            return false;
        }
        // Only the first choice of nested alternate content is read.
        if (names.is(node, Ns::Mc, "Fallback") || (names.is(node, Ns::Mc, "Choice") && !isFirstChoice(node, names))) {
            return false;
        }
        if (hasLocalName(node, "anchor", names)) {
            shapes.push_back(shapeFrom(node, drawingType(node, names), names));
            // The anchor's subtree is not searched further, so the shapes inside a group or canvas
            // are not reported separately.
            return false;
        }
        if (isVmlShape(node, names)) {
            if (isAbsolutelyPositioned(node)) {
                shapes.push_back(shapeFrom(node, vmlType(node, names), names));
            }
            // A VML shape that is not absolutely positioned is neither reported nor searched.
            return false;
        }
        return true;
    });
    return shapes;
}

} // namespace

std::vector<ShapeInfo> findShapes(pugi::xml_node body, const Names& names)
{
    // Pairing of alternate content happens only at this top level.
    return shapesIn(body, names, true);
}

} // namespace docx
