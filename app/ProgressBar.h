#pragma once

#include <QProgressBar>

namespace app {

// ProgressBar1: a bar from 0 to 100 that shows a text of its own, taken literally (a
// file name with "%v" in it stays as it is).
class ProgressBar : public QProgressBar {
public:
    explicit ProgressBar(QWidget* parent = nullptr) : QProgressBar(parent) { setTextVisible(true); }

    QString text() const override { return m_text; }
    void setText(const QString& text)
    {
        m_text = text;
        update();
    }

private:
    QString m_text;
};

} // namespace app
