#pragma once

#include <optional>
#include <string>

namespace docx {

// The direct formatting a font change sets; unset members stay as they are.
struct FontChange {
    std::optional<std::string> name;
    std::optional<int> halfPoints;
    std::optional<std::string> color; // RRGGBB, or "auto"

    bool empty() const { return !name && !halfPoints && !color; }
};

// Which header or footer parts a story reaches: those the sections reference with this
// w:type ("default", "first", "even"), or all of them when the type is empty.
struct HeaderFooterFilter {
    bool footer = false;
    std::string type;
};

} // namespace docx
