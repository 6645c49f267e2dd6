#include "cli/BatchRunner.h"
#include "cli/CommandLine.h"
#include "cli/DocumentList.h"
#include "cli/Interruption.h"
#include "cli/JobOptions.h"
#include "cli/Progress.h"
#include "cli/ReportLog.h"
#include "core/Settings.h"
#include "engine/WordChecks.h"
#include "engine/docx/NativeAutomation.h"
#include "filelist/PathHelpers.h"
#include "job/BatchRun.h"
#include "job/OpenDocuments.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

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

// The job the command line asks for; false after printing a usage error.
bool buildJob(const cli::Options& options, core::JobSettings& job, int* exitStatus)
{
    if (options.fromSettings) {
        const core::Settings settings; // the window's store, only read
        cli::ReportLog reports;
        job = cli::storedJobSettings(settings, reports);
        for (const core::StepFailure& failure : reports.failures()) {
            printLine(stderr, QStringLiteral("stored settings: ") + cli::failureLine(failure));
        }
    }
    QString error;
    if (!cli::applyOptions(options, job, &error)) {
        *exitStatus = usageError(error);
        return false;
    }
    if (job.saveMode == core::SaveMode::ToChosenFolder && !filelist::IsDirectory(job.outputFolder)) {
        *exitStatus = usageError(QString::fromLatin1(job::kFolderDoesNotExist));
        return false;
    }
    return true;
}

int listDocuments(const QList<cli::Document>& documents)
{
    int status = cli::kAllChanged;
    for (const cli::Document& document : documents) {
        if (document.skipReason.isEmpty()) {
            printLine(stdout, document.source);
        } else {
            printLine(stderr, document.source + QStringLiteral(": ") + document.skipReason);
            status = cli::kSomeNotChanged;
        }
    }
    return status;
}

// True when the run must not start; the question is printed with the answer it got.
bool stopForRunningWordProcessor(bool yes)
{
    docx::NativeAutomation automation;
    cli::ReportLog question(yes ? core::Answer::Yes : core::Answer::No);
    const bool stop = engine::CheckRunningWord(automation, question);
    for (const cli::ReportLog::Report& report : question.reports()) {
        printLine(stderr, cli::oneLine(report.text));
        printLine(stderr, stop ? QStringLiteral("No: the run stops. Give --yes to go on anyway.")
                               : QStringLiteral("Yes (--yes): the run goes on."));
    }
    return stop;
}

// True when the run must not start: listed documents are open in another program and
// --yes was not given. The documents are printed either way.
bool stopForOpenDocuments(const QList<cli::Document>& documents, bool yes)
{
    QStringList paths;
    for (const cli::Document& document : documents) {
        if (document.skipReason.isEmpty()) {
            paths << document.source;
        }
    }
    const QStringList open = job::documentsOpenElsewhere(paths);
    if (open.isEmpty()) {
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

} // namespace

int main(int argc, char** argv)
{
    cli::endOfficesWhenInterrupted();
    // Takes the user's locale for numbers, as the window does.
    QCoreApplication application(argc, argv);
    const cli::ParsedCommandLine parsed = cli::parseCommandLine(argc, argv);
    if (!parsed.options) {
        return parsed.exitStatus;
    }
    const cli::Options& options = *parsed.options;

    core::JobSettings job;
    int status = cli::kAllChanged;
    if (!options.list && !buildJob(options, job, &status)) {
        return status;
    }

    const cli::DocumentList list = cli::collectDocuments(options.paths, options.extension);
    for (const QString& report : list.reports) {
        printLine(stderr, report);
    }
    if (options.list) {
        return listDocuments(list.documents);
    }
    if (list.documents.isEmpty()) {
        printLine(stderr, QString::fromLatin1(job::kNoFilesAdded));
        return cli::kSomeNotChanged;
    }
    if (engine::kRunningWordProcessorMatters && stopForRunningWordProcessor(options.yes)) {
        return cli::kSomeNotChanged;
    }
    if (stopForOpenDocuments(list.documents, options.yes)) {
        return cli::kSomeNotChanged;
    }

    cli::Progress progress(list.documents, stderr, ::isatty(::fileno(stderr)) == 1);
    cli::runBatch(
        list.documents, job, options.jobs,
        [&](int index, const cli::DocumentResult& result) { progress.finished(index, result); }, options.engine);
    progress.finish();
    return progress.exitStatus();
}
