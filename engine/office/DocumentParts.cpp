/*
 * Finds a Writer document's texts outside its body. `headerFooterTexts` walks every page style and
 * collects the header or footer texts that are switched on. `drawPage` returns the document's draw
 * page. `objectText` and `isPicture` sort what that page holds. Nothing is cached: each call
 * queries the document again.
 */
#include "engine/office/DocumentParts.h"

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XTextFrame.hpp>

namespace office {

std::vector<Reference<css::text::XText>> headerFooterTexts(const Reference<css::lang::XComponent>& document,
                                                           bool footers)
{
    const char* on = footers ? "FooterIsOn" : "HeaderIsOn";
    // Row 0 holds header names and row 1 footer names; each row lists the shared or right text,
    // then the left one, then the first-page one.
    const char* const texts[2][3] = {{"HeaderText", "HeaderTextLeft", "HeaderTextFirst"},
                                     {"FooterText", "FooterTextLeft", "FooterTextFirst"}};
    const Reference<css::style::XStyleFamiliesSupplier> families(document, UNO_QUERY_THROW);
    const Reference<css::container::XNameAccess> pageStyles(families->getStyleFamilies()->getByName("PageStyles"),
                                                            UNO_QUERY_THROW);
    std::vector<Reference<css::text::XText>> result;
    // Styles come in the order the office names them, each adding up to three texts.
    for (const OUString& name : pageStyles->getElementNames()) {
        const Reference<css::beans::XPropertySet> style(pageStyles->getByName(name), UNO_QUERY);
        // A style whose switch is off, or cannot be read and falls back to false, adds nothing.
        if (!propertyOr<bool>(style, on, false)) {
            continue;
        }
        for (const char* textName : texts[footers ? 1 : 0]) {
            // Only non-empty references are kept; a left or first-page text that is the same
            // object as the right one is appended again.
            if (auto text = propertyOr<Reference<css::text::XText>>(style, textName, {}); text.is()) {
                result.push_back(std::move(text));
            }
        }
    }
    return result;
}

Reference<css::container::XIndexAccess> drawPage(const Reference<css::lang::XComponent>& document)
{
    const Reference<css::drawing::XDrawPageSupplier> supplier(document, UNO_QUERY_THROW);
    // Marked deprecated, yet a text document offers its one draw page only this way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return Reference<css::container::XIndexAccess>(supplier->getDrawPage(), UNO_QUERY_THROW);
#pragma GCC diagnostic pop
}

Reference<css::text::XText> objectText(const Any& object)
{
    // Frames are tried first and give their text through `getText`; anything else must itself be
    // an `XText`, otherwise the result is an empty reference.
    if (const Reference<css::text::XTextFrame> frame(object, UNO_QUERY); frame.is()) {
        return frame->getText();
    }
    return Reference<css::text::XText>(object, UNO_QUERY);
}

bool isPicture(const Any& object)
{
    const Reference<css::lang::XServiceInfo> info(object, UNO_QUERY);
    // Either a Writer graphic object or a drawing graphic shape counts as a picture.
    return info.is() && (info->supportsService("com.sun.star.text.TextGraphicObject") ||
                         info->supportsService("com.sun.star.drawing.GraphicObjectShape"));
}

} // namespace office
