#pragma once

#include "core/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace app {

// The dialogs seam with Qt's own dialogs. May be called from any thread: a call from
// another thread is carried out on the GUI thread, and the caller waits for the answer.
class QtDialogs : public core::Dialogs {
public:
    // The window the dialogs belong to; none means they stand for the application.
    void setParentWindow(QWidget* window) { m_parent = window; }

    core::Answer message(const QString& text, const QString& caption, core::Buttons buttons, core::Icon icon) override;
    QString input(const QString& prompt, const QString& caption, const QString& proposed) override;
    QStringList openFiles(const QString& title, const QString& filter) override;
    quint32 color(quint32 initial) override;
    QString folder(const QString& prompt, const QString& initial) override;

private:
    QPointer<QWidget> m_parent;
};

// "Desc|pat;pat|Desc|pat" as Qt writes filters: "Desc (pat pat);;Desc (pat)".
QString toQtFilter(const QString& filter);

// Message texts break lines with CR LF, or CR alone; Qt's labels break on LF.
QString toDisplayText(const QString& text);

// A chosen folder as callers expect it: native separators, a root with its separator,
// any other folder without one.
QString toChosenFolder(const QString& path);

} // namespace app
