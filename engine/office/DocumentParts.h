#pragma once

// Where the texts of a Writer document are, beyond its body: the headers and footers of
// its page styles and the objects of its draw page. Internal to engine/office.

#include "engine/office/Uno.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XText.hpp>
#include <vector>

namespace office {

// The header (or footer) texts of every page style that has one switched on: right or
// shared, left and first-page. Every page style, used or not: the documents are loaded
// without a layout, and without one the office counts no page style in use. A shared
// text comes once for each name it has; reading or changing it again changes nothing.
std::vector<Reference<css::text::XText>> headerFooterTexts(const Reference<css::lang::XComponent>& document,
                                                           bool footers);

// The frames, pictures and drawing shapes of the document.
Reference<css::container::XIndexAccess> drawPage(const Reference<css::lang::XComponent>& document);

// The text an object of the draw page holds: a frame's, or a drawing shape's own; empty
// where it holds none.
Reference<css::text::XText> objectText(const Any& object);

bool isPicture(const Any& object);

} // namespace office
