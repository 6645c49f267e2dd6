#pragma once

// The text of a story as the font change reaches it: its text portions, and the marks of
// its empty paragraphs. Internal to engine/office.

#include "engine/office/SymbolFontSearch.h"
#include "engine/office/Uno.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/text/XText.hpp>
#include <cstdint>
#include <functional>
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
// size and colour come one after another). Each call is a round trip over the pipe, so
// what applies to all text alike is set on one range per text, the way a person selects
// all and sets it; only what depends on a portion's own font or height (symbol fonts
// keep their name, size conditions) goes portion by portion, reading and writing each
// in one call.
class TextPortions {
public:
    // Finds the symbol fonts of every text the change reaches at once, or tells that it
    // cannot (then the portions are looked at one by one).
    using SymbolFontFinder = std::function<std::optional<SymbolFontRanges>(const std::function<void()>& progress)>;

    // The portions of these texts and of the tables in them; `progress` is called as the
    // work on them goes on (a large story takes many calls).
    static TextPortions collect(const std::vector<Reference<css::text::XText>>& texts,
                                std::function<void()> progress = [] {}, SymbolFontFinder findSymbolFonts = {});

    void apply(const FontChange& change);

    // What a portion has now, as far as a change depends on it.
    struct Character {
        sal_Int16 charSet = 0;
        OUString fontName;
        float height = 0;
        float heightComplex = 0;
    };

private:
    struct Portion {
        Reference<css::beans::XMultiPropertySet> properties;
        OUString fontName; // as collected: a symbol font's name is put back after a new name
        bool symbolFont = false;
        // Read while collecting; the first size condition uses it instead of reading again.
        std::optional<Character> collected;
    };

    void collectPortions();
    bool noSymbolFontAnywhere();
    std::optional<SymbolFontRanges> searchSymbolFonts();
    bool applyToUniformTexts(const FontChange& change);
    void addParagraph(const Any& paragraph, const Reference<css::container::XEnumerationAccess>& parts);
    void add(const Reference<css::beans::XMultiPropertySet>& properties, const Character& character);
    void applyToAll(const FontChange& change);
    void applyToMatching(const FontChange& change);

    std::function<void()> m_progress;
    SymbolFontFinder m_findSymbolFonts;
    std::vector<Reference<css::text::XText>> m_texts;
    std::vector<Reference<css::beans::XMultiPropertySet>> m_wholeTexts; // a range over each text
    bool m_portionsCollected = false;
    std::vector<Portion> m_portions;
};

} // namespace office
