#pragma once

#include <QByteArray>
#include <QWidget>
#include <cstdlib>
#include <cstdio>

// A control of the main window by its designer name ("Combo2", "PushButton7"), the one
// way tests reach the window's widgets. A missing or mistyped name ends the test run at
// once, naming it.
template <typename Control> Control* control(const QWidget& window, const char* name)
{
    Control* found = window.findChild<Control*>(QString::fromLatin1(name));
    if (found == nullptr) {
        std::fprintf(stderr, "no control %s of that type in %s\n", name, window.objectName().toLocal8Bit().constData());
        std::abort();
    }
    return found;
}
