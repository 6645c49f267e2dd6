#pragma once

#include <string>
#include <vector>

namespace docx {

// The font families installed on this machine (fontconfig), each once, sorted without
// regard to case so the order is stable.
std::vector<std::string> installedFontFamilies();

} // namespace docx
