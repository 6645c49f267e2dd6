#include "app/PointerRule.h"

#include <QMouseEvent>
#include <QWidget>

namespace app {

PointerRule::PointerRule(QWidget* window, std::function<bool()> isBusy)
    : QObject(window), m_window(window), m_isBusy(std::move(isBusy))
{
}

void PointerRule::showHandOver(const QWidgetList& buttons)
{
    for (QWidget* button : buttons) {
        m_buttons << button;
        watch(button);
    }
}

void PointerRule::showDefaultOver(const QWidgetList& widgets)
{
    for (QWidget* widget : widgets) {
        watch(widget);
    }
}

void PointerRule::watch(QWidget* widget)
{
    // The rule follows every move, not only moves with a button held.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool PointerRule::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseMove || m_isBusy()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    // A move that a control did not take is passed on to its parent; it belongs to the
    // control under the pointer, which follows its own rule or none.
    if (widget->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        return false;
    }
    m_window->setCursor(m_buttons.contains(widget) ? m_hand : QCursor(Qt::ArrowCursor));
    return false;
}

} // namespace app
