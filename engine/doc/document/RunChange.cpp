/*
 * Turns a font change into Word binary property operations: colorRefOf parses a hex colour,
 * nearestIco maps a colour to a legacy index, and changedProperties rewrites a run's property list
 * with face, size and colour.
 */
#include "engine/doc/document/RunChange.h"

#include "engine/doc/binary/Sprm.h"

#include <charconv>
#include <limits>

namespace doc {

namespace {

constexpr std::uint32_t automaticColor = 0xFF000000;

struct Rgb {
    int r, g, b;
};

constexpr Rgb icoColors[] = {{0, 0, 0},     {0, 0, 255},   {0, 255, 255},   {0, 255, 0},
                             {255, 0, 255}, {255, 0, 0},   {255, 255, 0},   {255, 255, 255},
                             {0, 0, 128},   {0, 128, 128}, {0, 128, 0},     {128, 0, 128},
                             {128, 0, 0},   {128, 128, 0}, {128, 128, 128}, {192, 192, 192}};

} // namespace

std::optional<std::uint32_t> colorRefOf(const std::string& text)
{
    if (text == "auto") {
        return automaticColor;
    }
    std::uint32_t rgb = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rgb, 16);
    // Exactly six hex digits, all consumed by the parse; a sign, a prefix or trailing text gives
    // nullopt.
    if (text.size() != 6 || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // The text is read as 0xRRGGBB and its outer bytes swapped: "1A2B3C" gives 0x3C2B1A, with red
    // in the low byte.
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

std::uint8_t nearestIco(std::uint32_t colorRef)
{
    if (colorRef == automaticColor) {
        return 0;
    }
    const int r = int(colorRef & 0xFF), g = int(colorRef >> 8 & 0xFF), b = int(colorRef >> 16 & 0xFF);
    int best = std::numeric_limits<int>::max();
    std::uint8_t ico = 1;
    // Squared distance in RGB; the strict comparison keeps the earlier entry on a tie, and the
    // result is the table position plus one, leaving 0 for automatic.
    for (std::size_t i = 0; i < std::size(icoColors); ++i) {
        const Rgb& c = icoColors[i];
        const int distance = (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b);
        if (distance < best) {
            best = distance;
            ico = static_cast<std::uint8_t>(i + 1);
        }
    }
    return ico;
}

Bytes changedProperties(const Bytes& properties, const RunChange& change, const RunText& text)
{
    Bytes list = properties;
    // Text in a symbol face keeps every face slot as it was.
    if (change.face && !text.symbolFace) {
        const bool eastAsianSlot = change.eastAsianFace && text.eastAsian;
        // Each property is removed before it is appended, so repeated changes do not grow the list
        // and the appended value is the only one left.
        list = withoutSprms(list, {sprm::CRgFtc0, sprm::CRgFtc2});
        appendSprm(list, sprm::CRgFtc0, *change.face);
        appendSprm(list, sprm::CRgFtc2, *change.face);
        if (eastAsianSlot) {
            list = withoutSprms(list, {sprm::CRgFtc1});
            appendSprm(list, sprm::CRgFtc1, *change.face);
        }
        // The complex-script face is replaced only when the run is not complex script, so such
        // text keeps its own face.
        if (!text.complexScript) {
            list = withoutSprms(list, {sprm::CFtcBi});
            appendSprm(list, sprm::CFtcBi, *change.face);
        }
    }
    if (change.halfPoints) {
        // CHpsInc is dropped as well, so no earlier increment stays beside the new size.
        list = withoutSprms(list, {sprm::CHps, sprm::CHpsBi, sprm::CHpsInc});
        appendSprm(list, sprm::CHps, *change.halfPoints);
        appendSprm(list, sprm::CHpsBi, *change.halfPoints);
    }
    if (change.colorRef) {
        list = withoutSprms(list, {sprm::CCv, sprm::CIco});
        appendSprm(list, sprm::CIco, nearestIco(*change.colorRef));
        appendSprm(list, sprm::CCv, *change.colorRef);
    }
    return list;
}

} // namespace doc
