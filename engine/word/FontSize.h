#pragma once

// The one font-size type of the program: every front end, both back ends, the size
// conditions and the settings read sizes through it, so the same text means the same
// size everywhere. Plain C++: no Qt.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace word {

class FontSize {
public:
    static constexpr int kMinPoints = 1;
    static constexpr int kMaxPoints = 1638;

    // A number of points as typed: blanks around it, an optional sign, digits with at
    // most one `decimalSeparator` (UTF-8, the reader's own: a '.' is no separator where
    // the reader uses ','). Nothing when the text is not such a number; no range check.
    static std::optional<double> readPoints(std::string_view text, std::string_view decimalSeparator)
    {
        text = trimmed(text);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            const bool negative = text.front() == '-';
            text.remove_prefix(1);
            const std::optional<double> magnitude = unsignedPoints(text, decimalSeparator);
            return magnitude && negative ? std::optional<double>(-*magnitude) : magnitude;
        }
        return unsignedPoints(text, decimalSeparator);
    }

    // A size in whole or half points within kMinPoints..kMaxPoints, or nothing.
    static std::optional<FontSize> fromHalfPoints(long long halfPoints)
    {
        if (halfPoints < 2LL * kMinPoints || halfPoints > 2LL * kMaxPoints) {
            return std::nullopt;
        }
        return FontSize(static_cast<int>(halfPoints));
    }

    // The nearest whole or half point size, as a word processor stores sizes (10.3 is
    // 10.5), within range; or nothing.
    static std::optional<FontSize> nearest(double points)
    {
        if (!std::isfinite(points) || points < kMinPoints || points > kMaxPoints) {
            return std::nullopt;
        }
        return fromHalfPoints(std::llround(points * 2.0));
    }

    // A typed size read with `decimalSeparator`, to the nearest half point; or nothing.
    static std::optional<FontSize> fromText(std::string_view text, std::string_view decimalSeparator)
    {
        const std::optional<double> points = readPoints(text, decimalSeparator);
        return points ? nearest(*points) : std::nullopt;
    }

    static bool isWholeOrHalf(double points) { return std::isfinite(points) && std::floor(points * 2) == points * 2; }

    // "The font size TEXT is not valid: it must be a number from 1 to 1638."
    static std::string invalidText(const std::string& shownSize)
    {
        return "The font size " + shownSize + " is not valid: it must be a number from " + std::to_string(kMinPoints) +
               " to " + std::to_string(kMaxPoints) + ".";
    }

    int halfPoints() const { return m_halfPoints; }
    double points() const { return m_halfPoints / 2.0; }
    // "10" or "10.5".
    std::string text() const
    {
        return std::to_string(m_halfPoints / 2) + (m_halfPoints % 2 != 0 ? ".5" : "");
    }

    friend bool operator==(FontSize, FontSize) = default;

private:
    explicit FontSize(int halfPoints) : m_halfPoints(halfPoints) {}

    static std::string_view trimmed(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        }
        return text;
    }

    static std::optional<double> unsignedPoints(std::string_view text, std::string_view decimalSeparator)
    {
        double whole = 0;
        double fraction = 0;
        double scale = 1;
        bool digitSeen = false;
        bool separatorSeen = false;
        while (!text.empty()) {
            const char c = text.front();
            if (c >= '0' && c <= '9') {
                if (separatorSeen) {
                    scale /= 10;
                    fraction += (c - '0') * scale;
                } else {
                    whole = whole * 10 + (c - '0');
                }
                digitSeen = true;
                text.remove_prefix(1);
            } else if (!separatorSeen && !decimalSeparator.empty() && text.starts_with(decimalSeparator)) {
                separatorSeen = true;
                text.remove_prefix(decimalSeparator.size());
            } else {
                return std::nullopt;
            }
        }
        if (!digitSeen || !std::isfinite(whole)) {
            return std::nullopt;
        }
        return whole + fraction;
    }

    int m_halfPoints;
};

} // namespace word
