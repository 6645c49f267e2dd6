#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace engine {

// "If font is 11, make it 12" -> {"11", "12"}: the two phrases are deleted (exact,
// case-sensitive) and what is left is split at every ",". Nothing else is trimmed.
QStringList sizePieces(const QString& conditionText);

// Piece `index` as a signed 16-bit size, read as the locale reads numbers, halves going
// to the even neighbour (10.5 -> 10, 11.5 -> 12). Throws core::Failure when the piece is
// missing, not a number, or outside -32768..32767.
std::int16_t sizePiece(const QStringList& pieces, int index, const QLocale& locale = QLocale());

} // namespace engine
