#include "app/FileListView.h"
#include "app/Form1.h"
#include "app/QtDialogs.h"
#include "core/Settings.h"
#include "engine/backends/DocumentAutomation.h"
#include "engine/backends/OfficeModule.h"
#include "filelist/PathHelpers.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

namespace {

// The options Qt's own application classes and the X11 platform take (-platform,
// -style, -display...), with a value or without one. They are known here so that
// anything else is a usage error before any display is needed.
const char* const kQtOptionsWithValue[] = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "qwindowgeometry",
                                           "geometry",
                                           "qwindowtitle",
                                           "title",
                                           "qwindowicon",
                                           "icon",
                                           "session",
                                           "style",
                                           "stylesheet",
                                           "display",
                                           "name",
                                           "visual",
                                           "qmljsdebugger"};
const char* const kQtFlags[] = {"reverse", "widgetcount", "testability", "nograb", "dograb", "synchronous"};

// The exit status of a usage error, as the command line gives it.
constexpr int kUsageError = 2;

struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    CommandLine() : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(QStringLiteral("Changes the fonts of many Word documents in one run."));
        parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("Documents and folders to add to the list"),
                                     QStringLiteral("[path...]"));
        // Qt's options are words after one dash.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const char* name : kQtOptionsWithValue) {
            addHidden(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
        }
        for (const char* name : kQtFlags) {
            addHidden(QCommandLineOption(QString::fromLatin1(name)));
        }
    }

    // Parses the command line as the process received it; false, with the message on
    // standard error, for a usage error.
    bool parse(int argc, char* argv[])
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i) {
            arguments << QString::fromLocal8Bit(argv[i]);
        }
        if (parser.parse(arguments)) {
            return true;
        }
        std::fprintf(stderr, "marrowby: %s\nRun with --help for more information.\n",
                     parser.errorText().toLocal8Bit().constData());
        return false;
    }

    // Help and the version are text, which needs no display.
    bool asksForTextOnly() const
    {
        return parser.isSet(help) || parser.isSet(QStringLiteral("help-all")) || parser.isSet(version);
    }

    // The documents and folders named on the command line (a file manager's "Open with"
    // passes them so), made absolute as a drop gives them.
    QStringList paths() const
    {
        QStringList paths;
        for (const QString& given : parser.positionalArguments()) {
            paths << filelist::absoluteNativePath(given);
        }
        return paths;
    }

private:
    void addHidden(QCommandLineOption option)
    {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    CommandLine commandLine;
    if (!commandLine.parse(argc, argv)) {
        return kUsageError;
    }
    if (commandLine.asksForTextOnly()) {
        const QCoreApplication textOnly(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral(MARROWBY_VERSION));
        // Prints help or the version and ends the process.
        commandLine.parser.process(textOnly);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(MARROWBY_VERSION));
    // Ties the window to its desktop entry (and its icon) on Wayland and in task bars.
    QGuiApplication::setDesktopFileName(QStringLiteral("app.marrowby.Marrowby"));
    const QStringList paths = commandLine.paths();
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
