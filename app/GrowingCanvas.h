#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

namespace app {

// How a control follows the room beyond the designed size: the share of the extra width
// by which its left and right edges move, and of the extra height for its top and bottom.
struct Growth {
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;
};

// The control's place for the given extra room (never negative).
QRect grownPlace(QRect designed, Growth growth, QSize extra);

// The window's controls at their designed places. The canvas is never smaller than the
// designed size (a smaller window scrolls it); room beyond it is shared out by each
// followed control's growth, so neighbours designed to touch still touch.
class GrowingCanvas : public QWidget {
public:
    GrowingCanvas(QSize designedSize, QWidget* parent = nullptr);

    QSize designedSize() const { return m_designedSize; }
    QSize sizeHint() const override { return m_designedSize; }
    // The control's present place is taken as its designed one; its parent must be this
    // canvas or a control inside it (whose growth then comes from the canvas's).
    void follow(QWidget* control, Growth growth);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Follower {
        QWidget* control;
        QRect designed;
        Growth growth;
    };

    QSize m_designedSize;
    std::vector<Follower> m_followers;
};

} // namespace app
