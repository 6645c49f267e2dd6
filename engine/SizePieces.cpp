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
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5) {
        return lower + 1;
    }
    if (fraction < 0.5) {
        return lower;
    }
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

} // namespace

QStringList sizePieces(const QString& conditionText)
{
    QString rest = conditionText;
    rest.remove(QStringLiteral("If font is "), Qt::CaseSensitive);
    rest.remove(QStringLiteral(" make it "), Qt::CaseSensitive);
    return rest.split(QLatin1Char(','));
}

std::int16_t sizePiece(const QStringList& pieces, int index, const QLocale& locale)
{
    if (index < 0 || index >= pieces.size()) {
        throw core::Failure(
            QStringLiteral("The size condition has no size number %1 (no \",\" between its sizes)").arg(index + 1));
    }
    const QString& piece = pieces.at(index);
    bool ok = false;
    const double value = locale.toDouble(piece.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) {
        throw core::Failure(QStringLiteral("\"%1\" is not a font size").arg(piece));
    }
    const double rounded = roundHalfToEven(value);
    if (rounded < std::numeric_limits<std::int16_t>::min() || rounded > std::numeric_limits<std::int16_t>::max()) {
        throw core::Failure(QStringLiteral("The font size %1 lies outside -32768 to 32767").arg(piece));
    }
    return static_cast<std::int16_t>(rounded);
}

} // namespace engine
