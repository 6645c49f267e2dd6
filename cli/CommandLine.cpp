#include "cli/CommandLine.h"

#include "cli/JobOptions.h"

#include <CLI/CLI.hpp>
#include <QFile>
#include <QThread>
#include <string>
#include <vector>

namespace cli {

namespace {

// A CLI11 check from a function that gives an error text for a bad value.
// A CLI11 check from a function that gives an error text for a bad value; no text of
// its own in the help, where the type name already says what is expected.
CLI::Validator check(QString (*problem)(const QString&))
{
    return CLI::Validator(
        [problem](std::string& value) { return problem(QString::fromLocal8Bit(value)).toStdString(); }, "");
}

const char* const kFooter = R"(A folder is searched with its subfolders, breadth-first, for files matching "*.EXT".
Which of name, size and colour change follows the options given; with --from-settings
the job is the one the window last stored, and each option given replaces its part.

Exit status: 0 every document was changed; 1 some document was not changed (failed,
protected or skipped); 2 usage error; 3 nothing to do, or the run did not start (no
documents, or documents open elsewhere without --yes); 130 and 143 after SIGINT and
SIGTERM, once the documents finished so far are reported.)";

QString fontNameProblem(const QString& name)
{
    return name.trimmed().isEmpty() ? QStringLiteral("the font name is empty") : QString();
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv)
{
    CLI::App app("Changes the fonts of many Word documents in one run.", "marrowby-cli");
    app.footer(kFooter);
    app.set_version_flag("--version", std::string("marrowby-cli ") + MARROWBY_VERSION);

    std::vector<std::string> paths;
    std::string extension = "doc";
    std::string fontName;
    std::string fontSize;
    std::vector<std::string> rules;
    std::string color;
    std::vector<std::string> parts;
    std::string outputFolder;
    Options options;
    options.jobs = QThread::idealThreadCount();

    auto* given = app.add_option("PATH", paths, "Documents, and folders to search for documents")->type_name("");
    std::string filesFrom;
    auto* listFile =
        app.add_option("--files-from", filesFrom, "Read more paths from FILE, one a line (- for standard input)")
            ->type_name("FILE");
    app.add_flag("--null,-0", options.nullSeparated, "Paths in --files-from end with NUL, as find -print0 writes them");
    app.add_option("--ext", extension, "Extension searched for in folders; * for all files")
        ->default_str("doc")
        ->type_name("EXT");
    auto* font =
        app.add_option("--font", fontName, "Font name to apply")->type_name("NAME")->check(check(fontNameProblem));
    auto* size = app.add_option("--size", fontSize, "Fixed font size to apply, in points")
                     ->type_name("SIZE")
                     ->check(check(fontSizeProblem));
    auto* rule =
        app.add_option("--rule", rules, "Size condition: text of size FROM gets size TO (repeatable, in order)")
            ->type_name("FROM:TO")
            ->allow_extra_args(false)
            ->check(check(ruleProblem));
    size->excludes(rule);
    auto* colour =
        app.add_option("--color", color, "Font colour to apply")->type_name("RRGGBB")->check(check(colorProblem));
    auto* where = app.add_option("--parts", parts, "Where to change: body, header, footer (default all three)")
                      ->type_name("PART,...")
                      ->delimiter(',')
                      ->allow_extra_args(false)
                      ->check(CLI::IsMember({"body", "header", "footer"}).description(""));
    auto* out = app.add_option("--out", outputFolder, "Existing folder that receives the results")->type_name("DIR");
    auto* inPlace = app.add_flag("--in-place", options.inPlace, "Save each result over its source document");
    out->excludes(inPlace);
    app.add_flag("--from-settings", options.fromSettings, "Start from the job the window last stored (read only)");
    app.add_flag("--list", options.list, "Print the documents in processing order and change nothing");
    app.add_option("--jobs,-j", options.jobs, "Documents processed at the same time (default: number of cores)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024).description(""));
    app.add_flag("--yes,-y", options.yes, "Go on when listed documents are open in another program");
    app.add_flag("--quiet,-q", options.quiet, "Print nothing unless a document is not changed");
    app.add_flag("--json", options.json,
                 "Print one JSON object a line on standard output: each document as it finishes, then a summary");
    int officeTimeout = 0;
    auto* timeout = app.add_option("--office-timeout", officeTimeout,
                                   "Seconds LibreOffice may go without progress on a document before it is ended "
                                   "(default 120; more for large documents)")
                        ->type_name("SECONDS")
                        ->check(CLI::Range(1, 86400).description(""));
    std::string engine = "auto";
    app.add_option("--engine", engine,
                   "Back end: auto (Office Open XML natively, other formats through LibreOffice), native, office")
        ->type_name("auto|native|office")
        ->check(CLI::IsMember({"auto", "native", "office"}).description(""));

    try {
        app.parse(argc, argv);
        if (!*given && !*listFile) {
            throw CLI::RequiredError("PATH or --files-from");
        }
    } catch (const CLI::Success& done) {
        return {std::nullopt, app.exit(done)};
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return {std::nullopt, kUsageError};
    }

    for (const std::string& path : paths) {
        options.paths << QFile::decodeName(QByteArray::fromStdString(path));
    }
    if (*listFile) {
        options.filesFrom = QFile::decodeName(QByteArray::fromStdString(filesFrom));
    }
    options.extension = QString::fromLocal8Bit(extension);
    job::parseEngineChoice(engine, options.engine);
    if (*timeout) {
        options.officeTimeoutSeconds = officeTimeout;
    }
    if (*font) {
        options.fontName = QString::fromLocal8Bit(fontName);
    }
    if (*size) {
        options.fontSize = QString::fromLocal8Bit(fontSize);
    }
    for (const std::string& text : rules) {
        options.rules << QString::fromLocal8Bit(text);
    }
    if (*colour) {
        options.color = QString::fromLocal8Bit(color);
    }
    if (*where) {
        QStringList chosen;
        for (const std::string& part : parts) {
            chosen << QString::fromStdString(part);
        }
        options.parts = chosen;
    }
    if (*out) {
        options.outputFolder = QFile::decodeName(QByteArray::fromStdString(outputFolder));
    }
    return {options, kAllChanged};
}

} // namespace cli
