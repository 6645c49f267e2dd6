#pragma once

#include "engine/doc/binary/LittleEndian.h"
#include "engine/docx/document/StoryChange.h"

#include <cstdint>
#include <optional>

namespace doc {

// A font change in the document's own terms: a font table index, half points, a colour.
struct RunChange {
    std::optional<std::uint16_t> face;
    bool eastAsianFace = false; // the new face is an East Asian one
    std::optional<std::uint16_t> halfPoints;
    std::optional<std::uint32_t> colorRef; // COLORREF (0x00BBGGRR), 0xFF000000 for automatic
};

// The colour of "RRGGBB" or "auto" as a COLORREF; nullopt when it is neither.
std::optional<std::uint32_t> colorRefOf(const std::string& text);
// The nearest of the 16 legacy colour indexes (Ico), 0 for automatic.
std::uint8_t nearestIco(std::uint32_t colorRef);

// What a run's text keeps: its face when it is a symbol face, its complex-script face
// when it is complex script; the East Asian slot takes an East Asian face only for East
// Asian text.
struct RunText {
    bool symbolFace = false;
    bool complexScript = false;
    bool eastAsian = false;
};

// The run's property list with the change set last, over earlier copies of the same
// properties (a style below then no longer matters).
Bytes changedProperties(const Bytes& properties, const RunChange& change, const RunText& text);

// The most bytes changedProperties adds to a list.
inline constexpr std::size_t mostAddedBytes = 4 * 4 + 2 * 4 + 3 + 6;

} // namespace doc
