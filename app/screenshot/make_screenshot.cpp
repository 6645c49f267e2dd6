// make_screenshot [--screen] [--dark] [--skin] OUTPUT.png
// The window as software centres show it: a few documents in the list, drawn under the
// offscreen platform, with settings in a temporary folder (never the user's). The tree
// keeps the result in app/desktop/screenshot.png ("cmake --build . --target screenshot").
// --screen shows the window on the display it runs on (an Xvfb of a chosen size and
// scale, see window-on-screen.sh) and saves the whole screen: what fits and what does not.
// --dark gives the application a dark desktop theme's palette; --skin puts a skin file
// beside the window's program.

#include "app/FileListView.h"
#include "app/Form1.h"
#include "core/Dialogs.h"
#include "core/Settings.h"
#include "engine/backends/DocumentAutomation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// Nobody is there to answer: whatever the window would ask goes to stderr.
class SilentDialogs : public core::Dialogs {
public:
    core::Answer message(const QString& text, const QString&, core::Buttons, core::Icon) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return core::Answer::Ok;
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    quint32 color(quint32 initial) override { return initial; }
    QString folder(const QString&, const QString&) override { return {}; }
};

const char* const kListed[] = {
    "/home/robin/Documents/Reports/Annual Report 2026.docx", "/home/robin/Documents/Reports/Quarterly Figures Q3.docx",
    "/home/robin/Documents/Letters/Welcome Letter.docx",     "/home/robin/Documents/Letters/Offer to Suppliers.doc",
    "/home/robin/Documents/Minutes/Board Meeting March.odt", "/home/robin/Documents/Minutes/Board Meeting April.rtf",
};

} // namespace

// A dark desktop theme's colours, as such a theme hands them to every program.
QPalette darkPalette()
{
    QPalette dark;
    const QColor face(0x35, 0x35, 0x35);
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::AlternateBase}) {
        dark.setColor(role, face);
    }
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        dark.setColor(role, Qt::white);
        dark.setColor(QPalette::Disabled, role, QColor(0x9a, 0x9a, 0x9a));
    }
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    return dark;
}

int main(int argc, char* argv[])
{
    QStringList options;
    for (int i = 1; i < argc - 1; ++i) {
        options << QString::fromLatin1(argv[i]);
    }
    const bool wholeScreen = options.contains(QStringLiteral("--screen"));
    if (argc < 2 || options.size() != options.count(QStringLiteral("--screen")) +
                                          options.count(QStringLiteral("--dark")) +
                                          options.count(QStringLiteral("--skin"))) {
        std::fprintf(stderr, "usage: make_screenshot [--screen] [--dark] [--skin] OUTPUT.png\n");
        return 2;
    }
    if (!wholeScreen) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The output folder shown is the Desktop of the listed documents' user, not ours.
    qputenv("HOME", "/home/robin");
    QApplication application(argc, argv);
    if (options.contains(QStringLiteral("--dark"))) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(darkPalette());
    }
    QTemporaryDir settingsFolder;
    core::Settings settings(settingsFolder.filePath(QStringLiteral("settings.ini")));
    SilentDialogs dialogs;
    backends::DocumentAutomation automation;
    app::Form1 window(dialogs, settings, automation);
    app::Surroundings surroundings = window.surroundings();
    if (options.contains(QStringLiteral("--skin"))) {
        QDir(settingsFolder.path()).mkpath(QStringLiteral("x"));
        QFile skin(settingsFolder.filePath(QStringLiteral("x/o.cjs")));
        if (!skin.open(QIODevice::WriteOnly)) {
            return 1;
        }
        surroundings.applicationFolder = settingsFolder.path();
    }
    window.setSurroundings(surroundings);
    window.Form_Load();
    if (!wholeScreen) {
        // The offscreen screen is smaller than the window: the picture shows it as designed.
        window.resize(window.designedSize());
    }
    window.show();
    if (auto* list = window.findChild<app::FileListView*>(QStringLiteral("ListView1"))) {
        for (const char* path : kListed) {
            list->append(QString::fromUtf8(path));
        }
    }
    const QString output = QString::fromLocal8Bit(argv[argc - 1]);
    if (!wholeScreen) {
        QApplication::processEvents();
        return window.grab().save(output) ? 0 : 1;
    }
    // The display draws the window in its own time.
    QTimer::singleShot(1500, &application,
                       [&] { QApplication::exit(window.screen()->grabWindow(0).save(output) ? 0 : 1); });
    return QApplication::exec();
}
