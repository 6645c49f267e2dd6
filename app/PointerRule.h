#pragma once

#include <QCursor>
#include <QObject>
#include <QWidgetList>
#include <functional>

namespace app {

// The window's pointer as the mouse moves: the hand over push buttons, the default
// pointer over the window's background and the other watched controls, and nothing
// changed while the window is busy (its busy pointer stays on screen).
class PointerRule : public QObject {
    Q_OBJECT

public:
    PointerRule(QWidget* window, std::function<bool()> isBusy);

    void showHandOver(const QWidgetList& buttons);
    void showDefaultOver(const QWidgetList& widgets);
    // The pointer shown over the buttons; the platform's hand until a pointer file is loaded.
    void setHandPointer(const QCursor& pointer) { m_hand = pointer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget);

    QWidget* m_window;
    std::function<bool()> m_isBusy;
    QWidgetList m_buttons;
    QCursor m_hand{Qt::PointingHandCursor};
};

} // namespace app
