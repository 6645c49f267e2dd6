/*
 * Turns the text of a size condition and the fixed-size setting into font sizes. sizePieces strips
 * the condition's phrases and splits the rest. sizePiece and conditionSize then read one piece by
 * index, and pieceAt and piecePoints throw core::Failure for a missing or non-numeric piece. Sizes
 * written in the user's locale become whole points rounded half to even; portable ones go through
 * FontSize::nearest.
 */
#include "engine/SizePieces.h"

#include "core/Guard.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

// Rounds to the nearest whole number, a tie going to the even neighbour, whatever the
// floating-point rounding mode happens to be.
double roundHalfToEven(double value)
{
    // floor, not truncation, keeps negatives right: for -2.5, lower is -3 and fraction 0.5; -3 is
    // odd, so the result is -2.
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5) {
        return lower + 1;
    }
    if (fraction < 0.5) {
        return lower;
    }
    // fmod of a negative odd number is -1, still non-zero, so the parity test holds below zero
    // too.
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

const QString& pieceAt(const QStringList& pieces, int index)
{
    // The message counts from 1: index 1 on the single piece "11" gives "no size number 2".
    if (index < 0 || index >= pieces.size()) {
        throw core::Failure(
            QStringLiteral("The size condition has no size number %1 (no \",\" between its sizes)").arg(index + 1));
    }
    return pieces.at(index);
}

double piecePoints(const QString& piece, const std::string& separator)
{
    const std::optional<double> points = word::FontSize::readPoints(piece.toStdString(), separator);
    if (!points) {
        throw core::Failure(QStringLiteral("\"%1\" is not a font size").arg(piece));
    }
    return *points;
}

[[noreturn]] void failInvalid(const QString& shown)
{
    throw core::Failure(QString::fromStdString(word::FontSize::invalidText(shown.toStdString())));
}

} // namespace

QStringList sizePieces(const QString& conditionText)
{
    QString rest = conditionText;
    // Every occurrence is removed: "If font is 11, make it 12" becomes "11,12".
    rest.remove(QStringLiteral("If font is "), Qt::CaseSensitive);
    rest.remove(QStringLiteral(" make it "), Qt::CaseSensitive);
    return rest.split(QLatin1Char(','));
}

std::int16_t sizePiece(const QStringList& pieces, int index, const QLocale& locale)
{
    const QString& piece = pieceAt(pieces, index);
    const double rounded = roundHalfToEven(piecePoints(piece, locale.decimalPoint().toStdString()));
    // The range is checked before the cast because converting an out-of-range double to int16 is
    // undefined.
    if (rounded < std::numeric_limits<std::int16_t>::min() || rounded > std::numeric_limits<std::int16_t>::max()) {
        throw core::Failure(QStringLiteral("The font size %1 lies outside -32768 to 32767").arg(piece));
    }
    return static_cast<std::int16_t>(rounded);
}

word::FontSize conditionSize(const QStringList& pieces, int index, core::SizeNotation notation)
{
    if (notation == core::SizeNotation::UserLocale) {
        const std::int16_t points = sizePiece(pieces, index);
        // Whole points are doubled into half points, 12 giving 24; fromHalfPoints rejects values
        // such as 0 or negatives.
        const std::optional<word::FontSize> size = word::FontSize::fromHalfPoints(2LL * points);
        if (!size) {
            failInvalid(QString::number(points));
        }
        return *size;
    }
    // The portable path skips sizePiece's whole-point rounding, so "10.5" stays 10.5 instead of
    // becoming 10.
    const QString& piece = pieceAt(pieces, index);
    const std::optional<word::FontSize> size = word::FontSize::nearest(piecePoints(piece, decimalSeparator(notation)));
    if (!size) {
        // Trimmed only for the message.
        failInvalid(piece.trimmed());
    }
    return *size;
}

word::FontSize fixedSize(const core::JobSettings& settings)
{
    const std::optional<word::FontSize> size =
        word::FontSize::fromText(settings.fontSize.toStdString(), decimalSeparator(settings.sizeNotation));
    if (!size) {
        failInvalid(QLatin1Char('"') + settings.fontSize + QLatin1Char('"'));
    }
    return *size;
}

std::string decimalSeparator(core::SizeNotation notation)
{
    // The locale is read at each call, so a change of the default QLocale takes effect on the next
    // read.
    return notation == core::SizeNotation::Portable ? std::string(".") : QLocale().decimalPoint().toStdString();
}

} // namespace engine
