#pragma once

#include "engine/docx/document/StoryChange.h"
#include "engine/shared/FontSlots.h"
#include "engine/shared/Names.h"

#include <optional>
#include <pugixml.hpp>
#include <string>

namespace docx {

// The w:rPr of a run, or of a paragraph's mark (w:pPr/w:rPr); created in its schema
// position when asked to.
pugi::xml_node runProperties(pugi::xml_node run, const Names& names, bool create);
pugi::xml_node paragraphMarkProperties(pugi::xml_node paragraph, const Names& names, bool create);

// Sets the change on a w:rPr. A font name goes to the Latin slots (ascii, hAnsi) and to
// cs unless the text is complex script; East Asian text keeps its own face unless the
// new face is East Asian itself. Theme
// fonts and colours of the slots set go, since they would win over the explicit values;
// new children go where the schema puts them.
// A colour also takes the place of a text fill (w14:textFill), which the word processor
// paints instead of w:color; where a style would paint one (styleFillsText), a solid
// fill of the colour is set over it.
void applyFontChange(pugi::xml_node runProperties, const FontChange& change, const Names& names, FontSlots slots = {},
                     bool styleFillsText = false);

} // namespace docx
