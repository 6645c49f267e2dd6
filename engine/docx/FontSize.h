#pragma once

#include <optional>
#include <string_view>

namespace docx {

inline constexpr int minFontPoints = 1;
inline constexpr int maxFontPoints = 1638;

// A font size typed as text: a number from 1 to 1638, with '.' or the locale's decimal
// separator, rounded to the nearest half point. Answers half-points, or nothing.
std::optional<int> parseFontSizeText(std::string_view text, char localeDecimalPoint);

} // namespace docx
