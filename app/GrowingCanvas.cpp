/*
 * Keeps controls at their designed places as the canvas grows: follow() records each control's
 * present geometry as its designed place, and every resize measures the room beyond the designed
 * size and moves each follower's edges by its growth shares.
 */
#include "app/GrowingCanvas.h"

#include <QResizeEvent>

namespace app {

QRect grownPlace(QRect designed, Growth growth, QSize extra)
{
    // Negative extra room counts as none, so the controls keep their designed places. Example:
    // growth right 0.5 with 41 extra pixels moves the right edge by qRound(20.5), which is 21.
    const int width = qMax(0, extra.width());
    const int height = qMax(0, extra.height());
    // Edges are moved, not sizes, so that rounding never opens a gap between neighbours.
    const int left = designed.left() + qRound(growth.left * width);
    const int top = designed.top() + qRound(growth.top * height);
    const int right = designed.left() + designed.width() + qRound(growth.right * width);
    const int bottom = designed.top() + designed.height() + qRound(growth.bottom * height);
    return {left, top, right - left, bottom - top};
}

GrowingCanvas::GrowingCanvas(QSize designedSize, QWidget* parent) : QWidget(parent), m_designedSize(designedSize)
{
    setMinimumSize(designedSize);
}

void GrowingCanvas::follow(QWidget* control, Growth growth)
{
    m_followers.push_back({control, control->geometry(), growth});
}

void GrowingCanvas::resizeEvent(QResizeEvent* event)
{
    const QSize extra = event->size() - m_designedSize;
    for (const Follower& follower : m_followers) {
        follower.control->setGeometry(grownPlace(follower.designed, follower.growth, extra));
    }
    QWidget::resizeEvent(event);
}

} // namespace app
