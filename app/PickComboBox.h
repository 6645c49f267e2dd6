#pragma once

#include <QComboBox>

namespace app {

// An editable combo box that tells a pick from typing. picked() fires when the user
// chooses an entry from the list (mouse, arrow keys, wheel); QComboBox's own activated()
// also fires when typed text that matches an entry is confirmed or left, which is
// typing. focusLost() fires when the focus moves to another control of the window.
class PickComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit PickComboBox(QWidget* parent = nullptr);

    // Shows the text without counting as a pick. An entry with that text becomes the
    // current one, so the arrow keys move on from it.
    void setText(const QString& text);

signals:
    void picked();
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_confirmingTypedText = false;
};

} // namespace app
