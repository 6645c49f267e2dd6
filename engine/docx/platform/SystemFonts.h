#pragma once

#include "engine/docx/automation/FontCatalog.h"

#include <string>
#include <vector>

// What the engine asks the system about installed fonts. Each platform has its own
// implementation file beside this one (SystemFontsPosix.cpp: fontconfig).
namespace docx::platform {

// The family names of the installed fonts, in any order, a name perhaps more than once.
std::vector<std::string> systemFontFamilies();

// What the system knows of one installed family; not installed when it knows none.
FontFacts systemFontFacts(const std::string& family);

} // namespace docx::platform
