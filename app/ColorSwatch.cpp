/*
 * Sunken, self-filling frame that shows m_color as its palette's Window colour.
 */
#include "app/ColorSwatch.h"

#include "app/ColorValue.h"

namespace app {

ColorSwatch::ColorSwatch(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    // Starts at 0, drawn black through toQColor.
    setColor(0);
}

void ColorSwatch::setColor(quint32 color)
{
    m_color = color;
    QPalette colors = palette();
    colors.setColor(QPalette::Window, toQColor(color));
    setPalette(colors);
}

} // namespace app
