#include "app/FileListView.h"
#include "app/Form1.h"
#include "app/QtDialogs.h"
#include "core/Settings.h"
#include "engine/backends/DocumentAutomation.h"
#include "engine/backends/OfficeModule.h"
#include "filelist/PathHelpers.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    CommandLine() : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(QStringLiteral("Changes the fonts of many Word documents in one run."));
        parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("Documents and folders to add to the list"),
                                     QStringLiteral("[path...]"));
    }

    // False when the command line asks only for help or the version: text, which needs
    // no display. Anything this parser does not know may be an option of Qt's own
    // (-platform, -style), which the window's application takes first.
    bool asksForWindow(int argc, char* argv[])
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i) {
            arguments << QString::fromLocal8Bit(argv[i]);
        }
        return !parser.parse(arguments) ||
               !(parser.isSet(help) || parser.isSet(QStringLiteral("help-all")) || parser.isSet(version));
    }

    // The documents and folders named on the command line (a file manager's "Open with"
    // passes them so), made absolute as a drop gives them. Answers --help and --version
    // and ends the process on them and on usage errors.
    QStringList paths(const QCoreApplication& application)
    {
        parser.process(application);
        QStringList paths;
        for (const QString& given : parser.positionalArguments()) {
            paths << filelist::absoluteNativePath(given);
        }
        return paths;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    CommandLine commandLine;
    if (!commandLine.asksForWindow(argc, argv)) {
        const QCoreApplication textOnly(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral(MARROWBY_VERSION));
        commandLine.paths(textOnly);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(MARROWBY_VERSION));
    // Ties the window to its desktop entry (and its icon) on Wayland and in task bars.
    QGuiApplication::setDesktopFileName(QStringLiteral("app.marrowby.Marrowby"));
    const QStringList paths = commandLine.paths(application);
    app::QtDialogs dialogs;
    core::Settings settings;
    // Lives as long as the window: an office started for a document ends with it.
    backends::DocumentAutomation automation;
    app::Form1 window(dialogs, settings, automation);
    // Closing the window ends the process on the spot; the offices it started go first.
    app::Surroundings surroundings = window.surroundings();
    surroundings.endProcess = [] {
        backends::endAllOffices();
        app::endProcessNow();
    };
    window.setSurroundings(surroundings);
    dialogs.setParentWindow(&window);
    window.Form_Load();
    window.show();
    if (auto* list = window.findChild<app::FileListView*>(QStringLiteral("ListView1")); list && !paths.isEmpty()) {
        // Like a drop: the window shows first, a large folder's scan follows from the event loop.
        QMetaObject::invokeMethod(
            list, [list, paths] { list->addPaths(paths); }, Qt::QueuedConnection);
    }
    return application.exec();
}
