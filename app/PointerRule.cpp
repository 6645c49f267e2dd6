#include "app/PointerRule.h"

#include <QEvent>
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
    if (event->type() == QEvent::MouseMove && !m_isBusy()) {
        const bool overButton = m_buttons.contains(static_cast<QWidget*>(watched));
        m_window->setCursor(overButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return false;
}

} // namespace app
