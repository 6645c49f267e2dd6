#pragma once

#include <QFrame>

namespace app {

// Picture1: a sunken box painted in the chosen colour, which it holds as 0x00BBGGRR.
class ColorSwatch : public QFrame {
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    quint32 color() const { return m_color; }
    void setColor(quint32 color);

private:
    quint32 m_color = 0;
};

} // namespace app
