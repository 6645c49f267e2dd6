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

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <tl/expected.hpp>

namespace {

void printLine(std::FILE* stream, const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
}

int usageError(const QString& message)
{
    printLine(stderr, message);
    printLine(stderr, QStringLiteral("Run with --help for more information."));
    return cli::kUsageError;
}

// The job the command line asks for, or the usage error that says why there is none.
tl::expected<core::JobSettings, QString> buildJob(const cli::Options& options)
{
    core::JobSettings job;
    if (options.fromSettings) {
        const core::Settings settings; // the window's store, only read
        if (!job::hasStoredJob(settings)) {
            return tl::make_unexpected(QStringLiteral("--from-settings: the window has stored no job yet"));
        }
        core::FailureRecorder failures;
        job = cli::storedJobSettings(settings, failures);
        for (const core::StepFailure& failure : failures.failures()) {
            printLine(stderr, QStringLiteral("stored settings: ") + cli::failureLine(failure));
        }
    }
    return cli::applyOptions(options, job);
}

int listDocuments(const QList<cli::Document>& documents)
{
    int status = cli::kAllChanged;
    for (const cli::Document& document : documents) {
        if (document.skipReason.isEmpty()) {
            printLine(stdout, document.shown);
        } else {
            printLine(stderr, document.shown + QStringLiteral(": ") + document.skipReason);
            status = cli::kSomeNotChanged;
        }
    }
    return status;
}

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

// `source` as the user wrote it.
QString shownPath(const QList<cli::Document>& documents, const QString& source)
{
    for (const cli::Document& document : documents) {
        if (document.source == source) {
            return document.shown;
        }
    }
    return source;
}

// The paths given on the command line, then those of --files-from.
tl::expected<QStringList, QString> givenPaths(const cli::Options& options)
{
    QStringList paths = options.paths;
    if (options.filesFrom) {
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
    if (open.isEmpty() || (yes && quiet)) {
        return false;
    }
    printLine(stderr, QStringLiteral("Open in another program, which may keep them from being saved or later save "
                                     "its own copy over the result:"));
    for (const QString& path : open) {
        printLine(stderr, QStringLiteral("  ") + path);
    }
    printLine(stderr, yes ? QStringLiteral("Going on (--yes).")
                          : QStringLiteral("The run stops. Close them first, or give --yes to go on anyway."));
    return !yes;
}

int changeDocuments(const cli::Options& options, const core::JobSettings& job, const QList<cli::Document>& documents)
{
    using Verbosity = cli::Progress::Verbosity;
    const Verbosity verbosity = options.json    ? Verbosity::ProblemsOnly
                                : options.quiet ? Verbosity::Quiet
                                                : Verbosity::Normal;
    cli::Progress progress(documents, stderr, cli::platform::isTerminal(stderr), verbosity);
    cli::JsonLines json(documents, stdout);
    cli::runBatch(
        documents, job, {options.jobs, options.engine, options.json},
        [&](int index, const cli::DocumentResult& result) {
            progress.finished(index, result);
            if (options.json) {
                json.finished(index, result);
            }
        },
        cli::stopRequested());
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
    if (!options.list && !(job = buildJob(options))) {
        return usageError(job.error());
    }
    const tl::expected<QStringList, QString> paths = givenPaths(options);
    if (!paths) {
        return usageError(paths.error());
    }

    const cli::DocumentList list = cli::collectDocuments(*paths, options.extension);
    for (const QString& report : list.reports) {
        printLine(stderr, report);
    }
    if (options.list) {
        return listDocuments(list.documents);
    }
    if (list.documents.isEmpty()) {
        printLine(stderr, QString::fromLatin1(job::kNoFilesAdded));
        return cli::kDidNotRun;
    }
    const job::Preflight found = job::preflight(sourcesOf(list.documents), *job);
    if (found.outputFolderMissing) {
        return usageError(QString::fromLatin1(job::kFolderDoesNotExist));
    }
    if (!found.overwrittenSources.isEmpty()) {
        return usageError(QStringLiteral("--out is the folder of %1: its result would replace it; give --in-place "
                                         "to mean that, or another folder")
                              .arg(shownPath(list.documents, found.overwrittenSources.first())));
    }
    if (stopForOpenDocuments(found.openElsewhere, options.yes, options.quiet)) {
        return cli::kDidNotRun;
    }
    if (cli::interruptingSignal() != 0) {
        return 128 + cli::interruptingSignal();
    }
    return changeDocuments(options, *job, list.documents);
}
