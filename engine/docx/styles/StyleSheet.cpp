/*
 * Resolves what text inherits through styles.xml. The constructor indexes each w:style by id,
 * notes the first default style of each type and the document-default run properties, then
 * prepares the yes-or-no flags. effectiveHalfPoints tries direct, character, paragraph,
 * table-conditional and default sizes in turn. fromStyles asks the character chain, then the
 * paragraph chain, then the defaults. Both walk basedOn through firstInChain, and their answers
 * are cached per style id.
 */
#include "engine/docx/styles/StyleSheet.h"

#include "engine/shared/ValueText.h"

#include <charconv>
#include <cmath>

namespace docx {

namespace {

// Bounds the basedOn walk in firstInChain; a deeper chain or a loop ends as if nothing were found.
constexpr int maxBasedOnDepth = 64;

// Points in one unit of a two-letter suffix; 0 marks a suffix it does not know, which
// parseHalfPoints then refuses.
double pointsPerUnit(std::string_view unit)
{
    if (unit == "pt") {
        return 1.0;
    }
    if (unit == "pc" || unit == "pi") {
        return 12.0;
    }
    if (unit == "in") {
        return 72.0;
    }
    if (unit == "cm") {
        return 72.0 / 2.54;
    }
    if (unit == "mm") {
        return 72.0 / 25.4;
    }
    return 0.0;
}

} // namespace

std::optional<int> parseHalfPoints(std::string_view value)
{
    int halfPoints = 0;
    // A bare integer is already in half-points: "24" gives 24, that is 12 pt; trailing text sends
    // the value on to the measure path.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), halfPoints);
    if (error == std::errc() && end == value.data() + value.size()) {
        return halfPoints;
    }
    if (value.size() < 3) {
        return std::nullopt;
    }
    const double perUnit = pointsPerUnit(value.substr(value.size() - 2));
    const std::string_view number = value.substr(0, value.size() - 2);
    // from_chars, unlike strtod, ignores the locale: "10.5pt" stays 10.5 where "," is the separator.
    double amount = 0.0;
    const auto [numberEnd, numberError] = std::from_chars(number.data(), number.data() + number.size(), amount);
    // Unknown units, partial numbers, infinities, NaN and magnitudes past 100000 points are
    // refused; the bound also keeps the rounded result within int.
    if (perUnit == 0.0 || numberError != std::errc() || numberEnd != number.data() + number.size() ||
        !std::isfinite(amount) || std::abs(amount * perUnit) > 100000.0) {
        return std::nullopt;
    }
    // Points double into half-points and round to the nearest: "10.5pt" gives 21, and "1cm" is
    // 28.35 pt, so 56.69, rounded to 57.
    return static_cast<int>(std::lround(amount * perUnit * 2.0));
}

StyleSheet::StyleSheet(const XmlPart* styles)
{
    if (!styles) {
        return;
    }
    m_names = Names(styles->root());
    const pugi::xml_node root = styles->root();
    if (pugi::xml_node defaults = m_names.child(root, "docDefaults")) {
        m_defaultRunProperties = m_names.child(m_names.child(defaults, "rPrDefault"), "rPr");
        m_documentDefault = sizeIn(m_defaultRunProperties, m_names);
    }
    for (pugi::xml_node style = root.first_child(); style; style = style.next_sibling()) {
        if (!m_names.is(style, Ns::W, "style")) {
            continue;
        }
        const std::string id = m_names.attribute(style, "styleId").value();
        // emplace keeps the first style of a repeated styleId; later duplicates stay out of the
        // index.
        m_styles.emplace(id, style);
        if (!isOn(m_names.attribute(style, "default").value())) {
            continue;
        }
        const std::string_view type = m_names.attribute(style, "type").value();
        const int slot = type == "paragraph"   ? Paragraph
                         : type == "character" ? Character
                         : type == "table"     ? Table
                                               : -1;
        // When several styles claim to be the default for one type, the first in document order
        // wins; other types, such as numbering, get slot -1 and are skipped.
        if (slot >= 0 && m_defaultStyles[slot].empty()) {
            m_defaultStyles[slot] = id;
        }
    }
    // These run only once m_styles is complete, since prepare scans every style; the symbol font
    // flag waits for setSymbolFonts.
    prepare(m_hidden);
    prepare(m_filled);
}

std::optional<int> StyleSheet::sizeIn(pugi::xml_node rPr, const Names& names) const
{
    const pugi::xml_node size = names.child(rPr, "sz");
    if (!size) {
        return std::nullopt;
    }
    return parseHalfPoints(names.attribute(size, "val").value());
}

StyleSheet::ChainSize StyleSheet::chainSize(const std::string& styleId)
{
    if (const auto cached = m_chainSizes.find(styleId); cached != m_chainSizes.end()) {
        return cached->second;
    }
    std::string foundIn;
    ChainSize size;
    size.halfPoints = firstInChain(
        styleId, [&](pugi::xml_node style) { return sizeIn(m_names.child(style, "rPr"), m_names); }, &foundIn);
    // This is true when the default paragraph style itself holds the size, even when it is reached
    // through a style based on it: "Heading" with no w:sz, based on "Normal" with sz 22, reports
    // 22 as coming from the default.
    size.fromDefaultParagraphStyle = size.halfPoints && foundIn == m_defaultStyles[Paragraph];
    m_chainSizes.emplace(styleId, size);
    return size;
}

// The first size sizeOf finds along the style's basedOn chain, and the style it found it
// in. basedOn may loop in a damaged file; a bounded walk settles it.
template <class SizeOf>
std::optional<int> StyleSheet::firstInChain(std::string id, SizeOf sizeOf, std::string* foundIn) const
{
    // An empty id, as a missing basedOn yields, or an id the sheet lacks ends the walk with
    // nothing.
    for (int depth = 0; depth < maxBasedOnDepth && !id.empty(); ++depth) {
        const auto style = m_styles.find(id);
        if (style == m_styles.end()) {
            break;
        }
        if (const std::optional<int> size = sizeOf(style->second)) {
            if (foundIn) {
                *foundIn = id;
            }
            return size;
        }
        id = m_names.attribute(m_names.child(style->second, "basedOn"), "val").value();
    }
    return std::nullopt;
}

// A style the document lacks counts as none: the type's default style applies.
std::string StyleSheet::styleOrDefault(std::string_view styleId, StyleType type) const
{
    std::string id(styleId);
    // The result is empty when neither the id nor a default style of the type exists.
    return m_styles.count(id) != 0 ? id : m_defaultStyles[type];
}

StyleSheet::ChainSize StyleSheet::styleOrDefaultSize(std::string_view styleId, StyleType type)
{
    const std::string id = styleOrDefault(styleId, type);
    // With no style to walk, the size stays unknown rather than taking the document default, so
    // effectiveHalfPoints keeps looking.
    return id.empty() ? ChainSize() : chainSize(id);
}

// The word processor's rule for tables: a default paragraph style of 11 or 12 pt does not
// override the size a table style gives, unless the document's compatibility setting says so.
bool StyleSheet::yieldsToTableStyle(const ChainSize& paragraphSize) const
{
    // 22 and 24 half-points are 11 and 12 pt; a default style size of 10 pt, for one, still beats
    // the table style.
    return !m_defaultParagraphOverridesTable && paragraphSize.fromDefaultParagraphStyle &&
           (paragraphSize.halfPoints == 22 || paragraphSize.halfPoints == 24);
}

// The size of the strongest conditional formatting (w:tblStylePr) of the table style
// that applies to the cell, found along the basedOn chain, else the style's own.
std::optional<int> StyleSheet::tableStyleSize(std::string_view styleId, const TableCellPlace& place)
{
    const std::string id = styleOrDefault(styleId, Table);
    if (id.empty()) {
        return std::nullopt;
    }
    // conditionsOf lists conditions weakest first, so walking them backwards tries the strongest
    // first and returns the first size any of them sets.
    const std::vector<std::string_view> conditions = conditionsOf(place, bandSizes(id));
    for (auto condition = conditions.rbegin(); condition != conditions.rend(); ++condition) {
        const auto conditionalSize = [&](pugi::xml_node style) -> std::optional<int> {
            for (pugi::xml_node part = style.first_child(); part; part = part.next_sibling()) {
                // Only the first w:tblStylePr of a type in a style is looked at; if it sets no
                // size, the walk moves on to the parent style.
                if (m_names.is(part, Ns::W, "tblStylePr") && *condition == m_names.attribute(part, "type").value()) {
                    return sizeIn(m_names.child(part, "rPr"), m_names);
                }
            }
            return std::nullopt;
        };
        if (const std::optional<int> size = firstInChain(id, conditionalSize)) {
            return size;
        }
    }
    return chainSize(id).halfPoints;
}

// Rows and columns per band (w:tblStyleRowBandSize, w:tblStyleColBandSize), 1 unless set.
std::pair<int, int> StyleSheet::bandSizes(const std::string& styleId) const
{
    const auto style = m_styles.find(styleId);
    const pugi::xml_node properties =
        style == m_styles.end() ? pugi::xml_node() : m_names.child(style->second, "tblPr");
    const auto sizeOf = [&](std::string_view local) {
        // A missing attribute gives 1 through as_int's default; zero or a negative value becomes 1
        // as well, since conditionsOf divides by it.
        const int size = m_names.attribute(m_names.child(properties, local), "val").as_int(1);
        return size > 0 ? size : 1;
    };
    return {sizeOf("tblStyleRowBandSize"), sizeOf("tblStyleColBandSize")};
}

int StyleSheet::effectiveHalfPoints(pugi::xml_node runProperties, pugi::xml_node paragraph, pugi::xml_node table,
                                    const Names& names, TablePlaces& places)
{
    // Order of strength: direct w:sz, the character style chain or the default character style,
    // the paragraph style chain, the table style, then the document default.
    if (const auto direct = sizeIn(runProperties, names)) {
        return *direct;
    }
    const char* characterStyle = names.attribute(names.child(runProperties, "rStyle"), "val").value();
    if (const ChainSize size = styleOrDefaultSize(characterStyle, Character); size.halfPoints) {
        return *size.halfPoints;
    }
    const pugi::xml_node paragraphProperties = names.child(paragraph, "pPr");
    const char* paragraphStyle = names.attribute(names.child(paragraphProperties, "pStyle"), "val").value();
    const ChainSize paragraphSize = styleOrDefaultSize(paragraphStyle, Paragraph);
    // Inside a table, an 11 or 12 pt size from the default paragraph style steps aside so that the
    // table style is asked first.
    if (paragraphSize.halfPoints && !(table && yieldsToTableStyle(paragraphSize))) {
        return *paragraphSize.halfPoints;
    }
    if (table) {
        const char* tableStyle = names.attribute(names.child(names.child(table, "tblPr"), "tblStyle"), "val").value();
        if (const auto size = tableStyleSize(tableStyle, places.placeOf(paragraph, table, names))) {
            return *size;
        }
    }
    // A paragraph size that stepped aside still beats the document default when the table style
    // sets no size.
    if (paragraphSize.halfPoints) {
        return *paragraphSize.halfPoints;
    }
    return m_documentDefault.value_or(defaultHalfPoints);
}

// A direct w:vanish decides; most documents hide nothing through styles.
bool StyleSheet::isHidden(pugi::xml_node runProperties, pugi::xml_node paragraph, const Names& names)
{
    // A direct w:vanish settles the answer whether it is on or off, so a direct off shows text
    // that a style hides.
    if (const pugi::xml_node vanish = names.child(runProperties, "vanish")) {
        return isToggleOn(vanish, names);
    }
    return fromStyles(m_hidden, runProperties, paragraph, names);
}

bool StyleSheet::stylesFillText(pugi::xml_node runProperties, pugi::xml_node paragraph, const Names& names)
{
    return fromStyles(m_filled, runProperties, paragraph, names);
}

void StyleSheet::setSymbolFonts(const SymbolFonts* symbolFonts)
{
    m_symbolFonts = symbolFonts;
    // The symbol font flag is prepared here, since symbolFontIn needs the fonts; until this call
    // its anyStyleSaysYes stays false and every answer is no.
    prepare(m_symbolFont);
}

bool StyleSheet::stylesGiveSymbolFont(pugi::xml_node runProperties, pugi::xml_node paragraph, const Names& names)
{
    return fromStyles(m_symbolFont, runProperties, paragraph, names);
}

std::optional<bool> StyleSheet::hidesIn(pugi::xml_node rPr) const
{
    const pugi::xml_node vanish = m_names.child(rPr, "vanish");
    return vanish ? std::optional<bool>(isToggleOn(vanish, m_names)) : std::nullopt;
}

std::optional<bool> StyleSheet::fillsIn(pugi::xml_node rPr) const
{
    for (pugi::xml_node child = rPr.first_child(); child; child = child.next_sibling()) {
        // Only the presence of w14:textFill counts; any fill, whatever its kind, means yes.
        if (m_names.is(child, Ns::W14, "textFill")) {
            return true;
        }
    }
    return std::nullopt;
}

// rFonts decides when it names a Latin face: explicit (a symbol font or not) or from the
// theme (never a symbol font).
std::optional<bool> StyleSheet::symbolFontIn(pugi::xml_node rPr) const
{
    const pugi::xml_node fonts = m_names.child(rPr, "rFonts");
    const pugi::xml_attribute ascii = m_names.attribute(fonts, "ascii");
    const pugi::xml_attribute hAnsi = m_names.attribute(fonts, "hAnsi");
    // An rFonts naming no Latin face, explicit or themed, says nothing about Latin text, so the
    // parent style is asked instead.
    if (!ascii && !hAnsi && !m_names.attribute(fonts, "asciiTheme") && !m_names.attribute(fonts, "hAnsiTheme")) {
        return std::nullopt;
    }
    // A theme font leaves ascii and hAnsi empty and so answers no, which also ends the chain walk;
    // with no symbol fonts set, the answer is no as well.
    return m_symbolFonts && (m_symbolFonts->contains(ascii.value()) || m_symbolFonts->contains(hAnsi.value()));
}

// Whether any style or the defaults says yes: when none does, the answer is no and a
// question costs nothing.
void StyleSheet::prepare(InheritedFlag& flag) const
{
    flag.chains.clear();
    flag.byDefault = (this->*flag.probe)(m_defaultRunProperties).value_or(false);
    flag.anyStyleSaysYes = flag.byDefault;
    // The scan stops at the first yes; one style saying yes anywhere is enough for fromStyles to
    // do its walk.
    for (auto style = m_styles.begin(); style != m_styles.end() && !flag.anyStyleSaysYes; ++style) {
        flag.anyStyleSaysYes = (this->*flag.probe)(m_names.child(style->second, "rPr")).value_or(false);
    }
}

// The character style's chain decides, else the paragraph style's, else the defaults.
bool StyleSheet::fromStyles(InheritedFlag& flag, pugi::xml_node runProperties, pugi::xml_node paragraph,
                            const Names& names)
{
    if (!flag.anyStyleSaysYes) {
        return false;
    }
    const char* characterStyle = names.attribute(names.child(runProperties, "rStyle"), "val").value();
    const char* paragraphStyle = names.attribute(names.child(names.child(paragraph, "pPr"), "pStyle"), "val").value();
    // Each id is the named style, or the type's default when the sheet lacks the name; an explicit
    // off in the character chain beats an on in the paragraph chain.
    for (const std::string& id :
         {styleOrDefault(characterStyle, Character), styleOrDefault(paragraphStyle, Paragraph)}) {
        if (const std::optional<bool> answer = id.empty() ? std::nullopt : chainAnswer(flag, id)) {
            return *answer;
        }
    }
    return flag.byDefault;
}

std::optional<bool> StyleSheet::chainAnswer(InheritedFlag& flag, const std::string& styleId)
{
    if (const auto cached = flag.chains.find(styleId); cached != flag.chains.end()) {
        return cached->second;
    }
    // firstInChain works in int, so the probe's bool travels as 0 or 1 and is turned back into a
    // bool on the next line.
    const std::optional<int> answer = firstInChain(styleId, [&](pugi::xml_node style) -> std::optional<int> {
        const std::optional<bool> said = (this->*flag.probe)(m_names.child(style, "rPr"));
        return said ? std::optional<int>(*said) : std::nullopt;
    });
    const std::optional<bool> result = answer ? std::optional<bool>(*answer != 0) : std::nullopt;
    flag.chains.emplace(styleId, result);
    return result;
}

} // namespace docx
