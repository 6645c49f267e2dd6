#include "engine/office/TextPortions.h"

#include "engine/office/SymbolFontSearch.h"

#include <cmath>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <initializer_list>
#include <utility>

namespace office {

namespace {

using css::container::XEnumerationAccess;

constexpr std::int32_t wdColorAutomatic = -16777216;
constexpr std::int32_t officeAutomaticColor = -1;

Sequence<OUString> names(std::initializer_list<const char*> items)
{
    Sequence<OUString> result(static_cast<sal_Int32>(items.size()));
    OUString* out = result.getArray();
    for (const char* item : items) {
        *out++ = OUString::createFromAscii(item);
    }
    return result;
}

// Sorted by name, as reading or writing several properties at once expects.
const Sequence<OUString>& characterNames()
{
    static const Sequence<OUString> list =
        names({"CharFontCharSet", "CharFontName", "CharHeight", "CharHeightComplex"});
    return list;
}
const Sequence<OUString>& portionNames()
{
    static const Sequence<OUString> list =
        names({"CharFontCharSet", "CharFontName", "CharHeight", "CharHeightComplex", "TextPortionType"});
    return list;
}

bool sameHeight(float a, float b)
{
    return std::fabs(a - b) < 0.01F;
}

// Word's colour 0x00BBGGRR as the office's 0x00RRGGBB.
sal_Int32 officeColor(std::int32_t bgr)
{
    if (bgr == wdColorAutomatic) {
        return officeAutomaticColor;
    }
    const auto value = static_cast<std::uint32_t>(bgr);
    return static_cast<sal_Int32>(((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF));
}

template <typename T> T valueAt(const Sequence<Any>& values, sal_Int32 index, T fallback)
{
    T value = fallback;
    if (index < values.getLength()) {
        values[index] >>= value;
    }
    return value;
}

// Sets the properties (sorted by name, as setPropertyValues expects) in one call.
class PropertyBatch {
public:
    void set(const char* name, Any value)
    {
        m_names.push_back(OUString::createFromAscii(name));
        m_values.push_back(std::move(value));
    }
    void applyTo(const Reference<css::beans::XMultiPropertySet>& properties) const
    {
        if (!m_names.empty()) {
            properties->setPropertyValues(Sequence<OUString>(m_names.data(), static_cast<sal_Int32>(m_names.size())),
                                          Sequence<Any>(m_values.data(), static_cast<sal_Int32>(m_values.size())));
        }
    }

private:
    std::vector<OUString> m_names;
    std::vector<Any> m_values;
};

// What a change sets, in name order. Only the Latin (Western) slot gets a new name:
// East Asian and complex-script text keeps the fonts that can show it.
PropertyBatch batchOf(const FontChange& change, bool withName, bool withComplexHeight)
{
    PropertyBatch batch;
    if (change.color) {
        batch.set("CharColor", Any(officeColor(*change.color)));
    }
    if (change.name && withName) {
        batch.set("CharFontName", Any(toUno(*change.name)));
    }
    if (change.height) {
        batch.set("CharHeight", Any(*change.height));
        batch.set("CharHeightAsian", Any(*change.height));
        if (withComplexHeight) {
            batch.set("CharHeightComplex", Any(*change.height));
        }
    }
    return batch;
}

Reference<css::beans::XMultiPropertySet> wholeText(const Reference<css::text::XText>& text)
{
    const Reference<css::text::XTextCursor> cursor = text->createTextCursor();
    cursor->gotoStart(false);
    cursor->gotoEnd(true);
    return Reference<css::beans::XMultiPropertySet>(cursor, UNO_QUERY_THROW);
}

TextPortions::Character characterOf(const Sequence<Any>& values)
{
    return {valueAt<sal_Int16>(values, 0, 0), valueAt<OUString>(values, 1, OUString()), valueAt<float>(values, 2, 0),
            valueAt<float>(values, 3, 0)};
}

TextPortions::Character read(const Reference<css::beans::XMultiPropertySet>& properties)
{
    return characterOf(properties->getPropertyValues(characterNames()));
}

// Each element of an enumeration. Asking for the next one until there is none saves the
// round trip that asking whether there is one more would cost for every element.
template <typename Visit> void forEachElement(const Reference<XEnumerationAccess>& access, Visit visit)
{
    const Reference<css::container::XEnumeration> each = access->createEnumeration();
    for (;;) {
        Any element;
        try {
            element = each->nextElement();
        } catch (const css::container::NoSuchElementException&) {
            return;
        }
        visit(element);
    }
}

// Whether all of a text has one font, and it is no symbol font: two calls over a range
// of it all (the states tell whether its parts differ), however long the text.
bool hasOneOrdinaryFont(const Reference<css::beans::XMultiPropertySet>& whole)
{
    static const Sequence<OUString> fontNames = names({"CharFontCharSet", "CharFontName"});
    const Reference<css::beans::XPropertyState> states(whole, UNO_QUERY);
    if (!states.is()) {
        return false;
    }
    for (const css::beans::PropertyState state : states->getPropertyStates(fontNames)) {
        if (state == css::beans::PropertyState_AMBIGUOUS_VALUE) {
            return false;
        }
    }
    const Sequence<Any> values = whole->getPropertyValues(fontNames);
    return !isSymbolFont(valueAt<sal_Int16>(values, 0, 0), valueAt<OUString>(values, 1, OUString()));
}

// What all of a text has, when every part of it has the same font and sizes (the
// states tell, in one call however long the text); empty when its parts differ.
std::optional<TextPortions::Character> uniformCharacter(const Reference<css::beans::XMultiPropertySet>& whole)
{
    const Reference<css::beans::XPropertyState> states(whole, UNO_QUERY);
    if (!states.is()) {
        return std::nullopt;
    }
    for (const css::beans::PropertyState state : states->getPropertyStates(characterNames())) {
        if (state == css::beans::PropertyState_AMBIGUOUS_VALUE) {
            return std::nullopt;
        }
    }
    return read(whole);
}

} // namespace

TextPortions TextPortions::collect(const std::vector<Reference<css::text::XText>>& texts,
                                   std::function<void()> progress, SymbolFontFinder findSymbolFonts)
{
    TextPortions portions;
    portions.m_progress = std::move(progress);
    portions.m_findSymbolFonts = std::move(findSymbolFonts);
    // A range over a whole text reaches the tables in it too.
    for (const auto& text : texts) {
        if (text.is()) {
            portions.m_texts.push_back(text);
            portions.m_wholeTexts.push_back(wholeText(text));
        }
    }
    return portions;
}

// Enumerated only when a change first needs them: a colour or a size for all text needs
// no portion at all.
void TextPortions::collectPortions()
{
    if (m_portionsCollected) {
        return;
    }
    m_portionsCollected = true;
    // A work list rather than recursion, so that deeply nested tables cannot exhaust the
    // stack.
    std::vector<Reference<css::text::XText>> pending(m_texts.rbegin(), m_texts.rend());
    while (!pending.empty()) {
        const Reference<XEnumerationAccess> paragraphs(pending.back(), UNO_QUERY);
        pending.pop_back();
        if (!paragraphs.is()) {
            continue;
        }
        forEachElement(paragraphs, [&](const Any& element) {
            m_progress();
            // Paragraphs enumerate their portions; what does not is a table (or nothing
            // the change reaches).
            if (const Reference<XEnumerationAccess> parts(element, UNO_QUERY); parts.is()) {
                addParagraph(element, parts);
            } else if (const Reference<css::text::XTextTable> table(element, UNO_QUERY); table.is()) {
                for (const OUString& cell : table->getCellNames()) {
                    pending.emplace_back(table->getCellByName(cell), UNO_QUERY);
                }
            }
        });
    }
}

void TextPortions::addParagraph(const Any& paragraph, const Reference<XEnumerationAccess>& parts)
{
    bool hadText = false;
    forEachElement(parts, [&](const Any& element) {
        const Reference<css::beans::XMultiPropertySet> properties(element, UNO_QUERY);
        if (!properties.is()) {
            return;
        }
        const Sequence<Any> values = properties->getPropertyValues(portionNames());
        if (valueAt<OUString>(values, 4, OUString()) == "Text") {
            add(properties, characterOf(values));
            hadText = true;
        }
    });
    // An empty paragraph still has a mark whose font Word would change.
    if (!hadText) {
        if (const Reference<css::beans::XMultiPropertySet> mark(paragraph, UNO_QUERY); mark.is()) {
            add(mark, read(mark));
        }
    }
}

void TextPortions::add(const Reference<css::beans::XMultiPropertySet>& properties, const Character& character)
{
    m_portions.push_back(
        {properties, character.fontName, isSymbolFont(character.charSet, character.fontName), character});
}

void TextPortions::apply(const FontChange& change)
{
    if (change.fromHeight) {
        applyToMatching(change);
    } else {
        applyToAll(change);
    }
}

// Whether every text has one font throughout and none is a symbol font: then a new
// name goes on whole texts without a look at any portion (a document in one font, the
// usual case, costs a few calls however large it is).
bool TextPortions::noSymbolFontAnywhere()
{
    if (m_portionsCollected) {
        return false;
    }
    for (const auto& text : m_wholeTexts) {
        m_progress();
        if (!hasOneOrdinaryFont(text)) {
            return false;
        }
    }
    return true;
}

// Where the office's search finds the symbol fonts, a new name goes on whole texts and
// only their text gets its own name back, without a look at any portion.
std::optional<SymbolFontRanges> TextPortions::searchSymbolFonts()
{
    if (m_portionsCollected || !m_findSymbolFonts) {
        return std::nullopt;
    }
    return m_findSymbolFonts(m_progress);
}

void TextPortions::applyToAll(const FontChange& change)
{
    std::optional<SymbolFontRanges> symbolFonts;
    if (change.name && !noSymbolFontAnywhere()) {
        // Before the new name hides which text had a symbol font.
        symbolFonts = searchSymbolFonts();
        if (!symbolFonts) {
            collectPortions();
        }
    }
    const PropertyBatch batch = batchOf(change, true, true);
    for (const auto& text : m_wholeTexts) {
        batch.applyTo(text);
    }
    if (symbolFonts) {
        symbolFonts->restore(m_progress);
    }
    for (Portion& portion : m_portions) {
        m_progress();
        if (change.name && portion.symbolFont) {
            PropertyBatch restore;
            restore.set("CharFontName", Any(portion.fontName));
            restore.applyTo(portion.properties);
        }
        portion.collected.reset(); // no longer what the portion has
    }
}

// A size condition on texts each of one font and size throughout is decided per text,
// without a look at any portion.
bool TextPortions::applyToUniformTexts(const FontChange& change)
{
    if (m_portionsCollected) {
        return false;
    }
    std::vector<Character> uniform;
    for (const auto& text : m_wholeTexts) {
        m_progress();
        std::optional<Character> character = uniformCharacter(text);
        if (!character) {
            return false;
        }
        uniform.push_back(*character);
    }
    for (std::size_t i = 0; i < m_wholeTexts.size(); ++i) {
        const Character& character = uniform[i];
        if (sameHeight(character.height, *change.fromHeight)) {
            batchOf(change, !isSymbolFont(character.charSet, character.fontName),
                    sameHeight(character.heightComplex, *change.fromHeight))
                .applyTo(m_wholeTexts[i]);
        }
    }
    return true;
}

void TextPortions::applyToMatching(const FontChange& change)
{
    if (applyToUniformTexts(change)) {
        return;
    }
    collectPortions();
    for (Portion& portion : m_portions) {
        m_progress();
        std::optional<Character> character = std::exchange(portion.collected, std::nullopt);
        if (!character) {
            character = read(portion.properties);
        }
        if (sameHeight(character->height, *change.fromHeight)) {
            batchOf(change, !portion.symbolFont, sameHeight(character->heightComplex, *change.fromHeight))
                .applyTo(portion.properties);
        }
    }
}

} // namespace office
