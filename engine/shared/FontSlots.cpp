#include "engine/shared/FontSlots.h"

#include "engine/shared/TreeWalk.h"
#include "engine/shared/ValueText.h"

#include <algorithm>
#include <cstdint>

namespace docx {

namespace {

constexpr std::string_view knownSymbolFonts[] = {"symbol",   "wingdings", "wingdings 2", "wingdings 3",
                                                 "webdings", "marlett",   "mt extra"};

// The font table's w:charset value for SYMBOL_CHARSET.
constexpr std::string_view symbolCharacterSet = "02";

char lowerCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compared as the word processor compares font names, and without a lower-case copy:
// this runs for every run that gets a new name.
bool sameNameBlindToCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerCase(x) == lowerCase(y); });
}

// Hebrew to the end of the Arabic extensions, the Indic scripts, Thai, Lao, Tibetan,
// Myanmar and Khmer, and the Hebrew and Arabic presentation forms.
bool isComplexScriptCodePoint(std::uint32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0x0900 && c <= 0x0EFF) || (c >= 0x0F00 && c <= 0x0FFF) ||
           (c >= 0x1000 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}

// Hangul Jamo, the CJK radicals to the unified ideographs, Hangul syllables, the
// compatibility ideographs and forms, half- and full-width forms, and the ideographs
// beyond the basic plane.
bool isEastAsianCodePoint(std::uint32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Decodes just enough UTF-8 to find those code points; malformed bytes are skipped.
// Stops at the first complex-script letter: that decides the run.
void addScriptsOf(std::string_view text, RunScripts& scripts)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length > 1 && i + length <= text.size()) {
            std::uint32_t c = lead & (0xFF >> (length + 1));
            for (int k = 1; k < length; ++k) {
                c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
            if (isComplexScriptCodePoint(c)) {
                scripts.complexScript = true;
                return;
            }
            scripts.eastAsian = scripts.eastAsian || isEastAsianCodePoint(c);
        }
        i += length;
    }
}

} // namespace

RunScripts scriptsOfText(std::string_view text)
{
    RunScripts scripts;
    addScriptsOf(text, scripts);
    return scripts;
}

SymbolFonts::SymbolFonts(pugi::xml_node fontTableRoot, const Names& names)
{
    for (pugi::xml_node font = fontTableRoot.first_child(); font; font = font.next_sibling()) {
        if (names.is(font, Ns::W, "font") &&
            names.attribute(names.child(font, "charset"), "val").value() == symbolCharacterSet) {
            m_declared.insert(names.attribute(font, "name").value());
        }
    }
}

bool sameFontName(std::string_view a, std::string_view b)
{
    return sameNameBlindToCase(a, b);
}

bool isUsualSymbolFont(std::string_view fontName)
{
    return std::any_of(std::begin(knownSymbolFonts), std::end(knownSymbolFonts),
                       [&](std::string_view known) { return sameNameBlindToCase(known, fontName); });
}

bool SymbolFonts::CaseBlindLess::operator()(std::string_view a, std::string_view b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lowerCase(x) < lowerCase(y); });
}

bool SymbolFonts::contains(std::string_view fontName) const
{
    return !fontName.empty() && (isUsualSymbolFont(fontName) || m_declared.find(fontName) != m_declared.end());
}

RunScripts scriptsOfRun(pugi::xml_node run, pugi::xml_node runProperties, const Names& names)
{
    RunScripts scripts;
    if (isToggleOn(names.child(runProperties, "rtl"), names) || isToggleOn(names.child(runProperties, "cs"), names)) {
        scripts.complexScript = true;
        return scripts;
    }
    for (pugi::xml_node child = run.first_child(); child && !scripts.complexScript; child = child.next_sibling()) {
        const std::string_view local = names.local(child, Ns::W);
        if (local == "t" || local == "delText") {
            addScriptsOf(child.text().get(), scripts);
        }
    }
    return scripts;
}

bool holdsEastAsianText(pugi::xml_node paragraph, const Names& names)
{
    bool found = false;
    walkElements(paragraph, [&](pugi::xml_node node) {
        const std::string_view local = names.local(node, Ns::W);
        if (local == "t") {
            RunScripts scripts;
            addScriptsOf(node.text().get(), scripts);
            found = found || scripts.eastAsian;
            return false;
        }
        return !found && local != "txbxContent";
    });
    return found;
}

bool isComplexScriptRun(pugi::xml_node run, pugi::xml_node runProperties, const Names& names)
{
    return scriptsOfRun(run, runProperties, names).complexScript;
}

} // namespace docx
