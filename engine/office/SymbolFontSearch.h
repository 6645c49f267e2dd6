#pragma once

// Where a Writer document has symbol fonts, found by the office's own search by
// attribute instead of a look at every text portion. Internal to engine/office.

#include "engine/office/Uno.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <functional>
#include <optional>
#include <vector>

namespace office {

class SymbolFontRanges {
public:
    // The text of every symbol font of the document, wherever it is (body, tables,
    // headers and footers, frames). Empty when the search cannot tell them apart: a style
    // in use has a symbol font (the search sees direct formatting only), or one name is
    // both a symbol font and an ordinary one (the search compares names only).
    // `prepareSearch` is called before the first search, only when some text may have a
    // symbol font: the office searches only a document that has a layout. Where it
    // cannot give the document one (false), the search cannot tell.
    static std::optional<SymbolFontRanges> find(const Reference<css::lang::XComponent>& document,
                                                const Reference<css::uno::XComponentContext>& context,
                                                const std::function<void()>& progress,
                                                const std::function<bool()>& prepareSearch);

    // Gives each range its own font name again (after a new name went on whole texts).
    void restore(const std::function<void()>& progress) const;

private:
    struct Range {
        Reference<css::beans::XPropertySet> properties;
        OUString fontName;
    };
    std::vector<Range> m_ranges;
};

// Symbol fonts map their characters to pictures, not letters: another font would turn
// them into different characters, so they keep their name. The office adds its own.
bool isSymbolFont(sal_Int16 charSet, const OUString& fontName);

} // namespace office
