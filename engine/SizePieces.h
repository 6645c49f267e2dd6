#pragma once

#include "core/JobSettings.h"
#include "engine/word/FontSize.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace engine {

// "If font is 11, make it 12" -> {"11", "12"}: the two phrases are deleted (exact,
// case-sensitive) and what is left is split at every ",". Nothing else is trimmed.
QStringList sizePieces(const QString& conditionText);

// Piece `index` as a signed 16-bit size, read with the locale's decimal separator,
// halves going to the even neighbour (10.5 -> 10, 11.5 -> 12). Throws core::Failure
// when the piece is missing, not a number, or outside -32768..32767.
std::int16_t sizePiece(const QStringList& pieces, int index, const QLocale& locale = QLocale());

// Piece `index` as the size a condition searches for or gives. Written for the user's
// locale, it is the whole-point size of sizePiece; written portably ('.' as the decimal
// point), whole and half points are kept as written and other sizes go to the nearest
// half point. Throws core::Failure as sizePiece does, and for a size outside 1..1638.
word::FontSize conditionSize(const QStringList& pieces, int index, core::SizeNotation notation);

// The fixed size as the job writes it, to the nearest half point. Throws core::Failure
// when it is not a number from 1 to 1638.
word::FontSize fixedSize(const core::JobSettings& settings);

// The decimal separator size texts of `notation` are read with, as UTF-8.
std::string decimalSeparator(core::SizeNotation notation);

} // namespace engine
