#pragma once

#include <QRect>
#include <QtGlobal>

namespace app {

// The window's places are designed in twips (1/1440 inch): 15 twips make a pixel at
// 96 dpi, and the screen's logical dpi scales them as it scales the fonts.
class Twips {
public:
    explicit Twips(qreal logicalDpi) : m_pixelsPerTwip(logicalDpi / 1440.0) {}

    int toPixels(int twips) const { return qRound(twips * m_pixelsPerTwip); }

    // Edges are rounded, not sizes, so that neighbours designed to touch still touch.
    QRect rect(int left, int top, int width, int height) const
    {
        const int x = toPixels(left);
        const int y = toPixels(top);
        return {x, y, toPixels(left + width) - x, toPixels(top + height) - y};
    }

private:
    qreal m_pixelsPerTwip;
};

} // namespace app
