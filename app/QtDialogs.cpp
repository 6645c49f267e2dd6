/*
 * Shows the core dialogs with Qt's own message, input, file, colour and folder dialogs, and
 * converts between the core's conventions and Qt's for filter strings, line breaks and folder
 * paths. Every dialog method wraps its body in onGuiThread, so a call from a worker thread waits
 * while the GUI thread runs the dialog. Each method turns a cancelled dialog into an empty or
 * unchanged answer.
 */
#include "app/QtDialogs.h"

#include "app/ColorValue.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>

namespace app {

namespace {

// Runs a dialog on the GUI thread, where widgets must live, and hands its answer back.
template <typename Show> auto onGuiThread(Show&& show) -> decltype(show())
{
    QCoreApplication* application = QCoreApplication::instance();
    // On the GUI thread the dialog runs directly, because a blocking queued call to that thread's
    // own object from that thread would wait on itself.
    if (QThread::currentThread() == application->thread()) {
        return show();
    }
    // The answer type must be default-constructible; the blocking call fills it in before
    // invokeMethod returns.
    decltype(show()) answer{};
    QMetaObject::invokeMethod(application, std::forward<Show>(show), Qt::BlockingQueuedConnection, &answer);
    return answer;
}

} // namespace

core::Answer QtDialogs::message(const QString& text, const QString& caption, core::Buttons buttons, core::Icon icon)
{
    return onGuiThread([&] {
        QMessageBox box(m_parent);
        box.setWindowTitle(caption);
        box.setTextFormat(Qt::PlainText);
        box.setText(toDisplayText(text));
        // Any icon other than Warning shows no icon.
        box.setIcon(icon == core::Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
        if (buttons == core::Buttons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        // With Ok buttons, Escape or closing the box still gives Ok; with Yes and No, anything but
        // Yes counts as No.
        const int pressed = box.exec();
        if (buttons == core::Buttons::Ok) {
            return core::Answer::Ok;
        }
        return pressed == QMessageBox::Yes ? core::Answer::Yes : core::Answer::No;
    });
}

QString QtDialogs::input(const QString& prompt, const QString& caption, const QString& proposed)
{
    return onGuiThread([&] {
        QInputDialog dialog(m_parent);
        dialog.setWindowTitle(caption);
        dialog.setLabelText(toDisplayText(prompt));
        dialog.setTextValue(proposed);
        // A cancelled dialog gives an empty string, the same as an empty entry.
        return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
    });
}

QStringList QtDialogs::openFiles(const QString& title, const QString& filter)
{
    return onGuiThread([&] {
        QStringList files = QFileDialog::getOpenFileNames(m_parent, title, QString(), toQtFilter(filter));
        for (QString& file : files) {
            file = QDir::toNativeSeparators(file);
        }
        return files;
    });
}

quint32 QtDialogs::color(quint32 initial)
{
    return onGuiThread([&] {
        const QColor chosen = QColorDialog::getColor(toQColor(initial), m_parent);
        // Cancelling gives an invalid colour, so the initial colour comes back unchanged.
        return chosen.isValid() ? toColorValue(chosen) : initial;
    });
}

QString QtDialogs::folder(const QString& prompt, const QString& initial)
{
    return onGuiThread([&] {
        const QString chosen = QFileDialog::getExistingDirectory(m_parent, prompt, QDir::fromNativeSeparators(initial));
        return chosen.isEmpty() ? QString() : toChosenFolder(chosen);
    });
}

QString toQtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts come in description and pattern pairs, and a last description without patterns is
    // dropped. Example: "Docs (*.doc;*.docx)|*.doc;*.docx" becomes "Docs (*.doc *.docx)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt reads the patterns from the parentheses that end the entry; a description
        // that already ends with its patterns is not given them twice.
        const QString named = QLatin1Char('(') + parts[i + 1] + QLatin1Char(')');
        const QString shown = description.endsWith(named) ? description.chopped(named.size()).trimmed() : description;
        filters << shown + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString toDisplayText(const QString& text)
{
    QString display = text;
    // CR LF is replaced first so that it becomes one line break, not two.
    display.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    display.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return display;
}

QString toChosenFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    QString folder = QDir::toNativeSeparators(clean);
    // cleanPath drops a trailing separator except on a root, so only a root can need one added
    // back.
    if (QDir(clean).isRoot() && !folder.endsWith(QDir::separator())) {
        folder += QDir::separator();
    }
    return folder;
}

} // namespace app
