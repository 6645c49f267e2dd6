#pragma once

#include <QColor>

namespace app {

// Colours are kept as 0x00BBGGRR (red in the low byte), the layout the store and the
// word processor use.
inline QColor toQColor(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

inline quint32 toColorValue(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

} // namespace app
