#pragma once

#include "job/BackEnds.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

// What the command line asks for, as typed; JobOptions turns it into a job.
struct Options {
    QStringList paths;
    std::optional<QString> filesFrom; // a file of paths, "-" for standard input
    bool nullSeparated = false;       // its paths end with NUL instead of a line break
    QString extension = QStringLiteral("doc");
    std::optional<QString> fontName;
    std::optional<QString> fontSize;
    QStringList rules;            // "FROM:TO", in the order given
    std::optional<QString> color; // RRGGBB
    std::optional<QStringList> parts;
    std::optional<QString> outputFolder;
    bool keepTree = false; // results below --out at their paths relative to the listed folder
    bool inPlace = false;
    bool fromSettings = false;
    bool list = false;
    bool yes = false;
    std::optional<int> officeTimeoutSeconds; // how long the office may go without progress
    bool quiet = false;
    bool json = false;
    int jobs = 1;
    job::EngineChoice engine = job::EngineChoice::Auto;
};

// Exit statuses of the program; a signal ends it with 128 + the signal's number.
inline constexpr int kAllChanged = 0;
inline constexpr int kSomeNotChanged = 1; // failed, protected or skipped
inline constexpr int kUsageError = 2;
inline constexpr int kDidNotRun = 3;      // nothing to do, or the run stopped before it started
inline constexpr int kOutputClosed = 141; // as after SIGPIPE: standard output has no reader

// The prefix of every message about the run as a whole (a document's lines start with its path).
inline constexpr auto kProgramPrefix = "marrowby-cli: ";

struct ParsedCommandLine {
    std::optional<Options> options; // unset when the program ends at once
    int exitStatus = kAllChanged;   // the status to end with when options is unset
};

// Parses the arguments; prints --help and --version to standard output and usage errors
// to standard error, and then leaves options unset.
ParsedCommandLine parseCommandLine(int argc, char** argv);

} // namespace cli
