/*
 * Turns the program's arguments into Options, or into an exit status when the run ends at once.
 * parseCommandLine declares every option on a CLI11 app, and the parsed values land first in local
 * std::string and vector variables. The validators are built from the problem functions in
 * JobOptions, and a HelpFormatter lays out the help text. After a successful parse, each value is
 * converted to QString and copied into Options only when its option was given, so the optional
 * fields stay unset otherwise. Help, version and parse errors return without options and with the
 * status to end with.
 */
#include "cli/CommandLine.h"

#include "cli/JobOptions.h"

#include <CLI/CLI.hpp>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace cli {

namespace {

// A CLI11 check from a function that gives an error text for a bad value; no text of
// its own in the help, where the type name already says what is expected.
CLI::Validator check(QString (*problem)(const QString&))
{
    // CLI11 treats an empty returned string as acceptance and any other text as the error message,
    // so a problem function that returns an empty QString accepts the value.
    return CLI::Validator(
        [problem](std::string& value) { return problem(QString::fromLocal8Bit(value)).toStdString(); }, "");
}

// A check for a whole number from `low` to `high`, saying which of the two a bad value misses.
CLI::Validator wholeNumber(int low, int high)
{
    return CLI::Validator(
        [low, high](std::string& value) {
            bool isNumber = false;
            // Text that is not an integer, e.g. "4.5", leaves isNumber false.
            const int number = QString::fromLocal8Bit(value).toInt(&isNumber);
            if (!isNumber) {
                return QStringLiteral("%1 is not a whole number").arg(QString::fromLocal8Bit(value)).toStdString();
            }
            if (number < low || number > high) {
                // The parsed number is reported here, not the raw text; e.g. with wholeNumber(1,
                // 1024), "0" gives "0 lies outside 1 to 1024".
                return QStringLiteral("%1 lies outside %2 to %3").arg(number).arg(low).arg(high).toStdString();
            }
            return std::string();
        },
        "");
}

// Help that fits 80 columns: descriptions wrapped beside a narrow option column, and no
// "Excludes:" lists there (the descriptions say which options go together).
class HelpFormatter : public CLI::Formatter {
public:
    static constexpr std::size_t kOptionColumn = 28;
    static constexpr std::size_t kWidth = 80;

    // The option column is 28 characters wide, so descriptions get 80 - 28 - 1 = 51 columns in
    // make_option_desc.
    HelpFormatter() { column_width(kOptionColumn); }

    std::string make_option_opts(const CLI::Option* option) const override
    {
        // Flags have a type size of zero and PATH was given an empty type name, so neither shows a
        // placeholder; other options show e.g. " FILE" after their names.
        if (option->get_type_size() == 0 || option->get_type_name().empty()) {
            return {};
        }
        return " " + option->get_type_name();
    }

    std::string make_option_desc(const CLI::Option* option) const override
    {
        return wrapped(option->get_description(), kWidth - kOptionColumn - 1);
    }

private:
    // Greedy wrap at single spaces: a word stays on the current line when the line length plus one
    // space plus the word fits in width, else a line break starts a new line. A word longer than
    // width goes alone on a line, unbroken. Example with width 10: "aaaa bbbb cccc" gives "aaaa
    // bbbb" then "cccc", since 9 + 1 + 4 > 10.
    static std::string wrapped(const std::string& text, std::size_t width)
    {
        std::string result;
        std::size_t lineLength = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            const std::string word = text.substr(start, end - start);
            // Two spaces in a row yield an empty word, which still adds a single space on the
            // current line.
            if (lineLength > 0 && lineLength + 1 + word.size() > width) {
                result += '\n';
                lineLength = 0;
            } else if (lineLength > 0) {
                result += ' ';
                ++lineLength;
            }
            result += word;
            lineLength += word.size();
            // After the last word, end equals text.size(), so start moves one past the end and the
            // loop stops.
            start = end + 1;
        }
        return result;
    }
};

// Shown after the options in --help; the statuses it lists are the constants kAllChanged to
// kDidNotRun and kOutputClosed.
const char* const kFooter = R"(A folder is searched with its subfolders, breadth-first, for files matching
"*.EXT". Which of name, size and colour change follows the options given; with
--from-settings the job is the one the window last stored, and each option
given replaces its part. A document listed more than once (a file and its
folder, a link) is changed once.

Exit status: 0 every document was changed; 1 some document was not changed
(failed, protected or skipped); 2 usage error; 3 nothing to do, or the run did
not start (no documents, or documents open elsewhere without --yes); 129, 130
and 143 after SIGHUP, SIGINT and SIGTERM, and 141 when standard output is
closed (a pipe whose reader ended), once the documents finished so far are
reported.)";

QString fontNameProblem(const QString& name)
{
    // Names of only whitespace are refused; an accepted name is stored as typed, untrimmed.
    return name.trimmed().isEmpty() ? QStringLiteral("the font name is empty") : QString();
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv)
{
    CLI::App app("Changes the fonts of many Word documents in one run.", "marrowby-cli");
    app.formatter(std::make_shared<HelpFormatter>());
    app.footer(kFooter);
    // CLI11 answers --version by throwing a CLI::Success, which the handler below turns into the
    // printed text and its status.
    app.set_version_flag("--version", std::string("marrowby-cli ") + MARROWBY_VERSION);

    std::vector<std::string> paths;
    // The variable starts at "doc" so that leaving out --ext searches "*.doc"; default_str below
    // only shows that value in the help.
    std::string extension = "doc";
    std::string fontName;
    std::string fontSize;
    std::vector<std::string> rules;
    std::string color;
    std::vector<std::string> parts;
    std::string outputFolder;
    Options options;
    // The --jobs default is filled in before parsing, so a given --jobs overwrites it.
    options.jobs = QThread::idealThreadCount();

    // PATH is positional and optional to CLI11; the need for PATH or --files-from is checked after
    // parsing.
    auto* given = app.add_option("PATH", paths, "Documents, and folders to search for documents")->type_name("");
    std::string filesFrom;
    auto* listFile =
        app.add_option("--files-from", filesFrom, "Read more paths from FILE, one a line (- for standard input)")
            ->type_name("FILE");
    app.add_flag("--null,-0", options.nullSeparated,
                 "Paths in --files-from, and those --list prints, end with NUL (as find -print0 writes them)");
    app.add_option("--ext", extension, "Extension searched for in folders, with or without its dot; * for all files")
        ->default_str("doc")
        ->type_name("EXT");
    auto* font =
        app.add_option("--font", fontName, "Font name to apply")->type_name("NAME")->check(check(fontNameProblem));
    auto* size = app.add_option("--size", fontSize, "Fixed font size to apply, in points")
                     ->type_name("SIZE")
                     ->check(check(fontSizeProblem));
    // allow_extra_args(false) makes each --rule take one value, so every further rule needs its
    // own --rule.
    auto* rule =
        app.add_option("--rule", rules, "Size condition: text of size FROM gets size TO (repeatable, in order)")
            ->type_name("FROM:TO")
            ->allow_extra_args(false)
            ->check(check(ruleProblem));
    // Giving both --size and --rule is a parse error.
    size->excludes(rule);
    auto* colour =
        app.add_option("--color", color, "Font colour to apply")->type_name("RRGGBB")->check(check(colorProblem));
    // Values split at commas, so "body,footer" gives two parts, each checked against the three
    // names.
    auto* where = app.add_option("--parts", parts, "Where to change: body, header, footer (default all three)")
                      ->type_name("PART,...")
                      ->delimiter(',')
                      ->allow_extra_args(false)
                      ->check(CLI::IsMember({"body", "header", "footer"}).description(""));
    auto* out = app.add_option("--out", outputFolder, "Existing folder that receives the results")->type_name("DIR");
    // Giving --keep-tree without --out is a parse error.
    app.add_flag("--keep-tree", options.keepTree,
                 "With --out, each result goes to its path below the listed folder it was found in "
                 "(folders are made as needed)")
        ->needs(out);
    auto* inPlace = app.add_flag("--in-place", options.inPlace, "Save each result over its source document");
    // --out and --in-place exclude each other; having neither is refused later by applyOptions.
    out->excludes(inPlace);
    app.add_flag("--from-settings", options.fromSettings, "Start from the job the window last stored (read only)");
    app.add_flag("--list", options.list,
                 "Print the documents in processing order and change nothing (one a line, NUL-ended with -0, "
                 "JSON objects with --json)");
    app.add_option("--jobs,-j", options.jobs, "Documents processed at the same time (default: number of cores)")
        ->type_name("N")
        ->check(wholeNumber(1, 1024));
    app.add_flag("--yes,-y", options.yes, "Go on when listed documents are open in another program");
    app.add_flag("--quiet,-q", options.quiet, "Print nothing unless a document is not changed");
    app.add_flag("--json", options.json,
                 "Print one JSON object a line on standard output: each document as it finishes, then a summary");
    // The 0 is never used: the value reaches Options only when --office-timeout was given, and the
    // validator accepts nothing below 1.
    int officeTimeout = 0;
    auto* timeout = app.add_option("--office-timeout", officeTimeout,
                                   "Seconds LibreOffice may go without progress on a document before it is ended "
                                   "(default 120; more for large documents)")
                        ->type_name("SECONDS")
                        ->check(wholeNumber(1, 86400));
    std::string engine = "auto";
    app.add_option("--engine", engine,
                   "Back end: auto (Office Open XML natively, other formats through LibreOffice), native, office")
        ->type_name("auto|native|office")
        ->check(CLI::IsMember({"auto", "native", "office"}).description(""));

    try {
        app.parse(argc, argv);
        // A missing source of paths is raised as a CLI11 RequiredError, so it is reported like any
        // other usage error by the handler below.
        if (!*given && !*listFile) {
            throw CLI::RequiredError("PATH or --files-from");
        }
    } catch (const CLI::Success& done) {
        // app.exit prints the help or version text to standard output and returns its status.
        return {std::nullopt, app.exit(done)};
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "marrowby-cli: %s\nRun with --help for more information.\n", error.what());
        return {std::nullopt, kUsageError};
    }

    for (const std::string& path : paths) {
        // Paths are decoded with the file-name encoding through QFile::decodeName, while other
        // texts use fromLocal8Bit.
        options.paths << QFile::decodeName(QByteArray::fromStdString(path));
    }
    if (*listFile) {
        options.filesFrom = QFile::decodeName(QByteArray::fromStdString(filesFrom));
    }
    options.extension = QString::fromLocal8Bit(extension);
    if (options.extension.startsWith(QLatin1Char('.'))) {
        // Only one leading dot is removed, so ".doc" and "doc" both become "doc".
        options.extension.remove(0, 1);
    }
    // The text was already checked to be auto, native or office.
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
    // parts is set only when --parts was given, so without it applyOptions keeps the job's own
    // body, header and footer switches.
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
    // The status only fills the field; the caller goes by options being set.
    return {options, kAllChanged};
}

} // namespace cli
