#pragma once

#include "engine/backends/BackEndPicker.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

// What the command line asks for, as typed; JobOptions turns it into a job.
struct Options {
    QStringList paths;
    QString extension = QStringLiteral("doc");
    std::optional<QString> fontName;
    std::optional<QString> fontSize;
    QStringList rules;            // "FROM:TO", in the order given
    std::optional<QString> color; // RRGGBB
    std::optional<QStringList> parts;
    std::optional<QString> outputFolder;
    bool inPlace = false;
    bool fromSettings = false;
    bool list = false;
    bool yes = false;
    int jobs = 1;
    backends::EngineChoice engine = backends::EngineChoice::Auto;
};

// Exit statuses of the program.
inline constexpr int kAllChanged = 0;
inline constexpr int kSomeNotChanged = 1;
inline constexpr int kUsageError = 2;

struct ParsedCommandLine {
    std::optional<Options> options; // unset when the program ends at once
    int exitStatus = kAllChanged;   // the status to end with when options is unset
};

// Parses the arguments; prints --help and --version to standard output and usage errors
// to standard error, and then leaves options unset.
ParsedCommandLine parseCommandLine(int argc, char** argv);

} // namespace cli
