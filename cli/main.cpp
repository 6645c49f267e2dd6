/*
 * Runs the command line from parsing to exit status. main parses the options, builds the job
 * unless only a list is asked for, and gathers the paths and documents. It then either prints the
 * list or checks the run before starting it: the output folder must exist, no result may replace
 * its own source, and documents open elsewhere stop it without --yes. changeDocuments runs the
 * batch, feeding each result to the report on standard error and, with --json, to the JSON stream
 * on standard output.
 */
#include "cli/BatchRunner.h"
#include "cli/CommandLine.h"
#include "cli/DocumentList.h"
#include "cli/JobOptions.h"
#include "cli/JsonLines.h"
#include "cli/Progress.h"
#include "cli/Unattended.h"
#include "cli/platform/Interruption.h"
#include "cli/platform/Terminal.h"
#include "core/Settings.h"
#include "job/BackEnds.h"
#include "job/BatchRun.h"
#include "job/DocumentJob.h"
#include "job/JobSettingsStore.h"
#include "job/RunTargets.h"
#include "job/StoredJobReader.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <tl/expected.hpp>

namespace {

void printLine(std::FILE* stream, const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
}

// A message about the run as a whole, after the program's name.
void printMessage(const QString& message)
{
    printLine(stderr, QString::fromLatin1(cli::kProgramPrefix) + message);
}

int usageError(const QString& message)
{
    printMessage(message);
    printLine(stderr, QStringLiteral("Run with --help for more information."));
    return cli::kUsageError;
}

// The job the command line asks for, or the usage error that says why there is none.
tl::expected<core::JobSettings, QString> buildJob(const cli::Options& options)
{
    core::JobSettings job;
    // Without --from-settings the job starts from default settings; with it, the stored job is the
    // base and the options are applied over it. Problems in the stored job are printed, but the
    // run still goes on.
    if (options.fromSettings) {
        const core::Settings settings; // the window's store, only read
        if (!job::hasStoredJob(settings)) {
            return tl::make_unexpected(QStringLiteral("--from-settings: the window has stored no job yet"));
        }
        const job::StoredJob stored = job::readStoredJob(settings);
        for (const QString& problem : cli::storedJobProblems(stored, options)) {
            printMessage(problem);
        }
        job = stored.settings;
    }
    return cli::applyOptions(options, job);
}

// The documents as --list prints them on standard output: one a line, each ended by NUL,
// or a JSON object each; what is skipped goes to standard error.
int listDocuments(const QList<cli::Document>& documents, const cli::Options& options)
{
    // A skipped document is named on standard error and left out of the list, making the status
    // kSomeNotChanged; the index handed on is still its position among all documents.
    int status = cli::kAllChanged;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const cli::Document& document = documents[i];
        if (!document.skipReason.isEmpty()) {
            printLine(stderr, cli::escapedControls(document.shown) + QStringLiteral(": ") + document.skipReason);
            status = cli::kSomeNotChanged;
            continue;
        }
        const QByteArray entry = options.json            ? cli::listedDocumentJson(static_cast<int>(i), document) + '\n'
                                 : options.nullSeparated ? QFile::encodeName(document.shown) + '\0'
                                                         : QFile::encodeName(document.shown) + '\n';
        // A short write or a failed flush means the reader has gone, and the listing stops with
        // kOutputClosed.
        if (std::fwrite(entry.constData(), 1, static_cast<std::size_t>(entry.size()), stdout) !=
            static_cast<std::size_t>(entry.size())) {
            return cli::kOutputClosed; // nobody reads the list any more
        }
    }
    return std::fflush(stdout) == 0 ? status : cli::kOutputClosed;
}

// The sources of the documents that will be worked on, in list order, skipped ones left out.
QStringList sourcesOf(const QList<cli::Document>& documents)
{
    QStringList sources;
    for (const cli::Document& document : documents) {
        if (document.skipReason.isEmpty()) {
            sources << document.source;
        }
    }
    return sources;
}

// The first document whose result would go over itself although results go to a folder.
const cli::Document* overwrittenSource(const QList<cli::Document>& documents, const core::JobSettings& job)
{
    // Only a run saving to a chosen folder can clash; targets must already be assigned when this
    // is called.
    if (job.saveMode != core::SaveMode::ToChosenFolder) {
        return nullptr;
    }
    for (const cli::Document& document : documents) {
        if (document.skipReason.isEmpty() && job::fileIdentity(document.target) == job::fileIdentity(document.source)) {
            return &document;
        }
    }
    return nullptr;
}

// The paths given on the command line, then those of --files-from.
tl::expected<QStringList, QString> givenPaths(const cli::Options& options)
{
    QStringList paths = options.paths;
    if (options.filesFrom) {
        // An unreadable --files-from list is a usage error rather than an empty list.
        const std::optional<QStringList> listed = cli::readPathList(*options.filesFrom, options.nullSeparated);
        if (!listed) {
            return tl::make_unexpected(QStringLiteral("--files-from %1: cannot be read").arg(*options.filesFrom));
        }
        paths += *listed;
    }
    return paths;
}

// True when the run must not start: listed documents are open in another program and
// --yes was not given. The documents are printed, unless the run goes on quietly.
bool stopForOpenDocuments(const QStringList& open, bool yes, bool quiet)
{
    // With both --yes and quiet, the run goes on without a word. With --yes alone, the list is
    // printed and the run continues; without --yes, it is printed and the run stops.
    if (open.isEmpty() || (yes && quiet)) {
        return false;
    }
    printMessage(QStringLiteral("Open in another program, which may keep them from being saved or later save "
                                "its own copy over the result:"));
    for (const QString& path : open) {
        printLine(stderr, QStringLiteral("  ") + cli::escapedControls(path));
    }
    printLine(stderr, yes ? QStringLiteral("Going on (--yes).")
                          : QStringLiteral("The run stops. Close them first, or give --yes to go on anyway."));
    return !yes;
}

int changeDocuments(const cli::Options& options, const core::JobSettings& job, const QList<cli::Document>& documents)
{
    using Verbosity = cli::Progress::Verbosity;
    // --json keeps standard error to problems, since standard output carries the JSON lines;
    // --json wins over --quiet.
    const Verbosity verbosity = options.json    ? Verbosity::ProblemsOnly
                                : options.quiet ? Verbosity::Quiet
                                                : Verbosity::Normal;
    // The bar is offered only when standard error is a terminal; otherwise Progress prints a line
    // per document.
    cli::Progress progress(documents, stderr, cli::platform::isTerminal(stderr), verbosity,
                           [] { return cli::platform::terminalColumns(stderr); });
    cli::JsonLines json(documents, stdout);
    cli::runBatch(
        documents, job, {options.jobs, options.engine, options.json, options.keepTree},
        [&](int index, const cli::DocumentResult& result) {
            progress.finished(index, result);
            if (options.json) {
                json.finished(index, result);
            }
        },
        cli::stopRequested());
    // The signal is read once, so the summary, the JSON summary and the exit status agree even if
    // a signal arrives now.
    const int signal = cli::interruptingSignal();
    progress.finish(signal);
    if (options.json) {
        json.finish(progress, signal);
    }
    return progress.exitStatus(signal);
}

} // namespace

int main(int argc, char** argv)
{
    // First of all, so every thread started later inherits the blocked signals; the console's
    // encoding is set before any line is written.
    cli::watchForInterruption();
    cli::platform::prepareTerminal();
    QCoreApplication application(argc, argv);
    const cli::ParsedCommandLine parsed = cli::parseCommandLine(argc, argv);
    if (!parsed.options) {
        return parsed.exitStatus;
    }
    const cli::Options& options = *parsed.options;
    if (options.officeTimeoutSeconds) {
        job::setOfficeTimeLimit(std::chrono::seconds(*options.officeTimeoutSeconds));
    }

    tl::expected<core::JobSettings, QString> job;
    // --list needs no job, so buildJob and its usage errors are skipped for it; on that path job
    // is never read.
    if (!options.list && !(job = buildJob(options))) {
        return usageError(job.error());
    }
    const tl::expected<QStringList, QString> paths = givenPaths(options);
    if (!paths) {
        return usageError(paths.error());
    }

    // Reports from gathering the documents are printed, escaped, before either listing or running.
    cli::DocumentList list = cli::collectDocuments(*paths, options.extension);
    for (const QString& report : list.reports) {
        printLine(stderr, cli::escapedControls(report));
    }
    if (options.list) {
        return listDocuments(list.documents, options);
    }
    // Nothing to work on is not a usage error; it ends with kDidNotRun.
    if (list.documents.isEmpty()) {
        printMessage(QString::fromLatin1(job::kNoFilesAdded));
        return cli::kDidNotRun;
    }
    const job::Preflight found = job::preflight(sourcesOf(list.documents), *job);
    if (found.outputFolderMissing) {
        return usageError(QString::fromLatin1(job::kFolderDoesNotExist));
    }
    // Targets are assigned after preflight and before the overwrite check, which compares them
    // with the sources.
    cli::assignTargets(list.documents, *job, options.keepTree);
    if (const cli::Document* replaced = overwrittenSource(list.documents, *job)) {
        return usageError(QStringLiteral("--out is the folder of %1: its result would replace it; give --in-place "
                                         "to mean that, or another folder")
                              .arg(cli::escapedControls(replaced->shown)));
    }
    if (stopForOpenDocuments(found.openElsewhere, options.yes, options.quiet)) {
        return cli::kDidNotRun;
    }
    // A signal during these checks ends the program before any document is touched, with 128 plus
    // its number, as after a run.
    if (cli::interruptingSignal() != 0) {
        return 128 + cli::interruptingSignal();
    }
    return changeDocuments(options, *job, list.documents);
}
