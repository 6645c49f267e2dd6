#pragma once

#include "engine/shared/Names.h"

#include <pugixml.hpp>
#include <set>
#include <string>
#include <string_view>

namespace docx {

// What the text of a run needs kept when a font name is set.
struct FontSlots {
    bool symbolFont = false;    // keeps its font name altogether
    bool complexScript = false; // keeps its w:cs and w:cstheme
    bool eastAsianFace = false; // East Asian text, and the new face is East Asian: w:eastAsia too
};

// Symbol, Wingdings 1-3, Webdings, Marlett and MT Extra, in any case.
bool isUsualSymbolFont(std::string_view fontName);

// Font names compare without regard to (ASCII) case, as the word processor's do.
bool sameFontName(std::string_view a, std::string_view b);

// The fonts whose glyphs are pictures rather than letters: the usual symbol fonts,
// and those the document's font table (fontTable.xml) gives the symbol character set.
// A new font name would turn their bullets, check marks and arrows into other letters.
class SymbolFonts {
public:
    SymbolFonts() = default;
    SymbolFonts(pugi::xml_node fontTableRoot, const Names& names);

    // Font names compare without regard to case, as the word processor's do.
    bool contains(std::string_view fontName) const;

private:
    // Case-blind order, so that a name is looked up as it is written.
    struct CaseBlindLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::set<std::string, CaseBlindLess> m_declared;
};

// Whether text of this run belongs to complex scripts (right to left or w:cs, or
// Arabic, Hebrew, Indic or Thai letters), whose font is the w:cs slot's own.
bool isComplexScriptRun(pugi::xml_node run, pugi::xml_node runProperties, const Names& names);

// The scripts of a run's text that decide its font slots.
struct RunScripts {
    bool complexScript = false; // as isComplexScriptRun
    bool eastAsian = false;     // Chinese, Japanese or Korean letters (when not complex script)
};
RunScripts scriptsOfRun(pugi::xml_node run, pugi::xml_node runProperties, const Names& names);
// The same judged by the letters of a text (UTF-8) alone.
RunScripts scriptsOfText(std::string_view text);

// Whether the text of a paragraph (text boxes in it left out) has Chinese, Japanese or
// Korean letters.
bool holdsEastAsianText(pugi::xml_node paragraph, const Names& names);

} // namespace docx
