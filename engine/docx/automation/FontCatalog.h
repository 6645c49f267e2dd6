#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace docx {

// The font families installed on this machine (platform/SystemFonts), each once, sorted without
// regard to case so the order is stable.
std::vector<std::string> installedFontFamilies();

// What the system knows of an installed family, for the font table and the East Asian slot.
struct FontFacts {
    bool installed = false;
    // The font table's character set (w:charset) its coverage suggests: "80" Japanese,
    // "81" Korean, "88" Traditional and "86" Simplified Chinese, "00" otherwise.
    std::string characterSet = "00";
    bool fixedPitch = false;
};

// Looked up once per family and process: asking the system can be slow (fontconfig reads
// every font cache).
FontFacts installedFontFacts(const std::string& family);

// Whether a font table character set (w:charset) is that of an East Asian script.
bool isEastAsianCharacterSet(std::string_view characterSet);

} // namespace docx
