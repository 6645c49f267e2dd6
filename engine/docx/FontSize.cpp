/*
 * Turns a typed font size into half-points. It trims spaces and tabs, keeps the digits and one
 * decimal separator, and parses the result with from_chars. Anything outside 1 to 1638 points is
 * refused.
 */
#include "engine/docx/FontSize.h"

#include <charconv>
#include <cmath>
#include <string>

namespace docx {

std::optional<int> parseFontSizeText(std::string_view text, char localeDecimalPoint)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    std::string number;
    bool separatorSeen = false;
    bool digitSeen = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            number += c;
            digitSeen = true;
        } else if ((c == '.' || c == localeDecimalPoint) && !separatorSeen) {
            number += '.';
            separatorSeen = true;
        } else {
            return std::nullopt;
        }
    }
    double points = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), points);
    // An empty text or a lone separator fails here.
    if (!digitSeen || error != std::errc() || end != number.data() + number.size() || points < minFontPoints ||
        points > maxFontPoints) {
        return std::nullopt;
    }
    // Rounds to the nearest half point, with halfway cases rounded away from zero: 10.3 gives 20.6
    // and then 21, and 10.25 gives 20.5 and then 21.
    return static_cast<int>(std::lround(points * 2.0));
}

} // namespace docx
