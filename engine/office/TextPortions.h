#pragma once

// The text of a story as the font change reaches it: its text portions, and the marks of
// its empty paragraphs. Internal to engine/office.

#include "engine/office/Uno.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/text/XText.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace office {

// What one change sets, and for a size condition which height it looks for.
struct FontChange {
    std::optional<std::string> name;
    std::optional<float> height;
    std::optional<std::int32_t> color; // Word's 0x00BBGGRR
    std::optional<float> fromHeight;
};

// Collected once per selection and changed by every change the pass makes to it (name,
// size and colour come one after another): each call is a round trip over the pipe, so
// the portions are enumerated once and each change reads and writes a portion in at
// most one call each.
class TextPortions {
public:
    // Every portion of these texts and of the tables in them.
    static TextPortions collect(const std::vector<Reference<css::text::XText>>& texts);

    void apply(const FontChange& change);

private:
    struct Character {
        sal_Int16 charSet = 0;
        OUString fontName;
        float height = 0;
        float heightComplex = 0;
    };
    struct Portion {
        Reference<css::beans::XMultiPropertySet> properties;
        // Read while collecting; the first change uses it instead of reading again.
        std::optional<Character> collected;
    };

    void addParagraph(const Any& paragraph);
    static Character read(const Reference<css::beans::XMultiPropertySet>& properties);
    static void apply(const Portion& portion, const Character& character, const FontChange& change);

    std::vector<Portion> m_portions;
};

} // namespace office
