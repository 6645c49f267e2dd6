#include "engine/office/TextPortions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <com/sun/star/awt/CharSet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <initializer_list>
#include <iterator>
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
    static const Sequence<OUString> list = names({"CharFontCharSet", "CharFontName", "CharHeight", "CharHeightComplex"});
    return list;
}
const Sequence<OUString>& portionNames()
{
    static const Sequence<OUString> list =
        names({"CharFontCharSet", "CharFontName", "CharHeight", "CharHeightComplex", "TextPortionType"});
    return list;
}

// Symbol fonts map their characters to pictures, not letters: another font would turn
// them into different characters, so they keep their name.
bool isSymbolFont(sal_Int16 charSet, const OUString& fontName)
{
    static const char* const symbolFonts[] = {"symbol",   "wingdings", "wingdings 2", "wingdings 3",
                                              "webdings", "marlett",   "mt extra",    "opensymbol"};
    if (charSet == css::awt::CharSet::SYMBOL) {
        return true;
    }
    std::string name = fromUno(fontName);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(std::begin(symbolFonts), std::end(symbolFonts), name) != std::end(symbolFonts);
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

} // namespace

TextPortions TextPortions::collect(const std::vector<Reference<css::text::XText>>& texts)
{
    TextPortions portions;
    // A work list rather than recursion, so that deeply nested tables cannot exhaust the
    // stack.
    std::vector<Reference<css::text::XText>> pending(texts.rbegin(), texts.rend());
    while (!pending.empty()) {
        const Reference<XEnumerationAccess> paragraphs(pending.back(), UNO_QUERY);
        pending.pop_back();
        if (!paragraphs.is()) {
            continue;
        }
        const auto each = paragraphs->createEnumeration();
        while (each->hasMoreElements()) {
            const Any element = each->nextElement();
            if (const Reference<css::text::XTextTable> table(element, UNO_QUERY); table.is()) {
                for (const OUString& cell : table->getCellNames()) {
                    pending.emplace_back(table->getCellByName(cell), UNO_QUERY);
                }
                continue;
            }
            portions.addParagraph(element);
        }
    }
    return portions;
}

void TextPortions::addParagraph(const Any& paragraph)
{
    bool hadText = false;
    if (const Reference<XEnumerationAccess> parts(paragraph, UNO_QUERY); parts.is()) {
        const auto each = parts->createEnumeration();
        while (each->hasMoreElements()) {
            const Reference<css::beans::XMultiPropertySet> properties(each->nextElement(), UNO_QUERY);
            if (!properties.is()) {
                continue;
            }
            const Sequence<Any> values = properties->getPropertyValues(portionNames());
            if (valueAt<OUString>(values, 4, OUString()) != "Text") {
                continue;
            }
            m_portions.push_back({properties, Character{valueAt<sal_Int16>(values, 0, 0),
                                                        valueAt<OUString>(values, 1, OUString()),
                                                        valueAt<float>(values, 2, 0), valueAt<float>(values, 3, 0)}});
            hadText = true;
        }
    }
    // An empty paragraph still has a mark whose font Word would change.
    if (!hadText) {
        if (const Reference<css::beans::XMultiPropertySet> mark(paragraph, UNO_QUERY); mark.is()) {
            m_portions.push_back({mark, read(mark)});
        }
    }
}

TextPortions::Character TextPortions::read(const Reference<css::beans::XMultiPropertySet>& properties)
{
    const Sequence<Any> values = properties->getPropertyValues(characterNames());
    return {valueAt<sal_Int16>(values, 0, 0), valueAt<OUString>(values, 1, OUString()), valueAt<float>(values, 2, 0),
            valueAt<float>(values, 3, 0)};
}

void TextPortions::apply(const FontChange& change)
{
    // Only the name and a size condition depend on what a portion has now.
    const bool needsCharacter = (change.name || change.fromHeight);
    for (Portion& portion : m_portions) {
        std::optional<Character> character = std::exchange(portion.collected, std::nullopt);
        if (!character) {
            character = needsCharacter ? read(portion.properties) : Character();
        }
        apply(portion, *character, change);
    }
}

void TextPortions::apply(const Portion& portion, const Character& character, const FontChange& change)
{
    if (change.fromHeight && !sameHeight(character.height, *change.fromHeight)) {
        return;
    }
    // Sorted by name, as setPropertyValues expects. Only the Latin (Western) slot gets
    // the new name; East Asian and complex-script text keeps the fonts that can show it.
    std::vector<OUString> keys;
    std::vector<Any> values;
    auto set = [&](const char* name, Any value) {
        keys.push_back(OUString::createFromAscii(name));
        values.push_back(std::move(value));
    };
    if (change.color) {
        set("CharColor", Any(officeColor(*change.color)));
    }
    if (change.name && !isSymbolFont(character.charSet, character.fontName)) {
        set("CharFontName", Any(toUno(*change.name)));
    }
    if (change.height) {
        set("CharHeight", Any(*change.height));
        set("CharHeightAsian", Any(*change.height));
        if (!change.fromHeight || sameHeight(character.heightComplex, *change.fromHeight)) {
            set("CharHeightComplex", Any(*change.height));
        }
    }
    if (!keys.empty()) {
        portion.properties->setPropertyValues(
            Sequence<OUString>(keys.data(), static_cast<sal_Int32>(keys.size())),
            Sequence<Any>(values.data(), static_cast<sal_Int32>(values.size())));
    }
}

} // namespace office
