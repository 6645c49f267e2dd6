// make_screenshot OUTPUT.png
// The window as software centres show it: a few documents in the list, drawn under the
// offscreen platform, with settings in a temporary folder (never the user's). The tree
// keeps the result in app/desktop/screenshot.png ("cmake --build . --target screenshot").

#include "app/FileListView.h"
#include "app/Form1.h"
#include "core/Dialogs.h"
#include "core/Settings.h"
#include "engine/backends/DocumentAutomation.h"

#include <QApplication>
#include <QTemporaryDir>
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
    "/home/robin/Documents/Reports/Annual Report 2026.docx",
    "/home/robin/Documents/Reports/Quarterly Figures Q3.docx",
    "/home/robin/Documents/Letters/Welcome Letter.docx",
    "/home/robin/Documents/Letters/Offer to Suppliers.doc",
    "/home/robin/Documents/Minutes/Board Meeting March.odt",
    "/home/robin/Documents/Minutes/Board Meeting April.rtf",
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_screenshot OUTPUT.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The output folder shown is the Desktop of the listed documents' user, not ours.
    qputenv("HOME", "/home/robin");
    QApplication application(argc, argv);
    QTemporaryDir settingsFolder;
    core::Settings settings(settingsFolder.filePath(QStringLiteral("settings.ini")));
    SilentDialogs dialogs;
    backends::DocumentAutomation automation;
    app::Form1 window(dialogs, settings, automation);
    window.Form_Load();
    window.show();
    if (auto* list = window.findChild<app::FileListView*>(QStringLiteral("ListView1"))) {
        for (const char* path : kListed) {
            list->append(QString::fromUtf8(path));
        }
    }
    QApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
