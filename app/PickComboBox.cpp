#include "app/PickComboBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace app {

PickComboBox::PickComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed text is neither added to the list nor completed from it.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(this, &QComboBox::activated, this, [this] {
        if (!m_confirmingTypedText) {
            emit picked();
        }
    });
}

void PickComboBox::setText(const QString& text)
{
    const int entry = findText(text);
    if (entry >= 0) {
        setCurrentIndex(entry);
    }
    setEditText(text);
}

void PickComboBox::keyPressEvent(QKeyEvent* event)
{
    const bool confirms = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QScopedValueRollback confirming(m_confirmingTypedText, m_confirmingTypedText || confirms);
    QComboBox::keyPressEvent(event);
}

void PickComboBox::focusOutEvent(QFocusEvent* event)
{
    {
        QScopedValueRollback confirming(m_confirmingTypedText, true);
        QComboBox::focusOutEvent(event);
    }
    // Opening the drop-down list or switching to another program does not leave the box.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        emit focusLost();
    }
}

} // namespace app
