#pragma once

#include "engine/shared/Names.h"

#include <pugixml.hpp>
#include <vector>

namespace docx {

// Office's shape types as Word reports them.
namespace shape_type {
inline constexpr int autoShape = 1;
inline constexpr int chart = 3;
inline constexpr int group = 6;
inline constexpr int picture = 13;
inline constexpr int textBox = 17;
inline constexpr int canvas = 20;
inline constexpr int smartArt = 24;
} // namespace shape_type

// A floating shape anchored in the main story.
struct ShapeInfo {
    int type = shape_type::autoShape;
    pugi::xml_node node;                   // wp:anchor or the VML element
    std::vector<pugi::xml_node> textRoots; // its w:txbxContent, in every copy of the shape
};

// The floating shapes of the main story in document order. A shape written twice in
// mc:AlternateContent (DrawingML choice, VML fallback) is one shape whose text lies in
// both copies. Inline drawings and text box content are not shapes of the story.
std::vector<ShapeInfo> findShapes(pugi::xml_node body, const Names& names);

} // namespace docx
