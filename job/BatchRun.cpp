/*
 * Runs one batch over the file list. RunBatch first makes the refusal tests; the first one that
 * holds ends the run. It then walks entries 1 to the count taken at the start, and processEntry
 * does each entry in turn: read it, skip repeats, show progress, yield, work out the target, and
 * hand the document to the engine. Every step runs through a core::Guard under its step number, so
 * a failing step is reported and the walk goes on. The processed counts, the FirstListings and the
 * RunTargets live for one RunBatch call and are shared by all of its entries.
 */
#include "job/BatchRun.h"

#include "core/AppTitle.h"
#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/StepLayout.h"
#include "engine/WordChecks.h"
#include "filelist/FileList.h"
#include "filelist/PathHelpers.h"
#include "job/FirstListings.h"
#include "job/OpenDocuments.h"
#include "job/RunTargets.h"

#include <QScopedValueRollback>
#include <cmath>

namespace job {

namespace {

// The step numbers of Form1.PushButton7_Click.
enum Step : int {
    // The step numbers go up by two in the order the code takes them, so each step reports under
    // its own number.
    TestEmptyList = 100,
    ShowNoFiles = 102,
    TestFolder = 104,
    ShowNoFolder = 106,
    TestSaveOption = 108,
    ShowNoSaveOption = 110,
    TestStopBeforeRun = 112,
    TakeCount = 114,
    BusyBeforeEntry = 116,
    ReadEntry = 118,
    ShowPercent = 120,
    ShowProcessing = 122,
    Yield = 124,
    BusyAfterYield = 126,
    WorkOutTarget = 128,
    ChangeDocument = 130,
    BusyAfterDocument = 132,
    NormalPointer = 134,
    BarToZero = 136,
    BarTextAtRest = 138,
    ShowDone = 140,
};
static_assert(core::stepsInWrittenOrder(
    {{TestEmptyList},    {ShowNoFiles},       {TestFolder},    {ShowNoFolder},    {TestSaveOption},
     {ShowNoSaveOption}, {TestStopBeforeRun}, {TakeCount},     {BusyBeforeEntry}, {ReadEntry},
     {ShowPercent},      {ShowProcessing},    {Yield},         {BusyAfterYield},  {WorkOutTarget},
     {ChangeDocument},   {BusyAfterDocument}, {NormalPointer}, {BarToZero},       {BarTextAtRest},
     {ShowDone}}));

// The entry's text, read only while the entry exists: the user may have emptied the
// list while the run yielded.
QString listedEntry(const filelist::FileList& list, int index)
{
    const int count = list.count();
    // Indices are 1-based, so index == count is still the last entry. For example, if the list
    // shrank to 3 entries while entry 5 was due, this throws with "Entry 5" and "3 entries".
    if (index > count) {
        throw core::Failure(QStringLiteral("Entry %1 of the file list is no longer there: the list now has %2 "
                                           "entries. The entry is skipped.")
                                .arg(index)
                                .arg(count));
    }
    return list.entryText(index);
}

int occurrences(const filelist::FileList& list, const QString& text)
{
    int found = 0;
    // Counts only entries with exactly this text; another spelling of the same file, or a link to
    // it, is left to FirstListings.
    for (int i = 1; i <= list.count(); ++i) {
        found += list.entryText(i) == text ? 1 : 0;
    }
    return found;
}

} // namespace

BatchRun::BatchRun(BatchWindow& window, BatchEngine& engine, core::Dialogs& dialogs)
    : m_window(window), m_engine(engine), m_dialogs(dialogs)
{
}

void BatchRun::RunBatch()
{
    // A press during one of the run's yields lands here and returns at once.
    if (m_underWay) {
        return;
    }
    // Resets m_underWay when RunBatch leaves, whether by return or by an exception.
    const QScopedValueRollback underWay(m_underWay, true);
    core::Guard g(m_dialogs, core::location(QStringLiteral("Form1"), QStringLiteral("PushButton7_Click")));
    if (refused(g)) {
        return;
    }

    // The count is taken once, so entries added during a yield are not walked; entries removed
    // during a yield are caught by listedEntry.
    int last = 0;
    g.step(TakeCount, [&] { last = m_window.fileList().count(); });
    QHash<QString, int> processed;
    FirstListings listings;
    RunTargets targets;
    for (int index = 1; index <= last; ++index) {
        processEntry(g, index, processed, listings, targets);
    }
    // Called after the last entry and outside the guard, before the pointer, bar and text are put
    // back at rest.
    m_engine.runEnded();
    g.step(NormalPointer, [&] { m_window.showBusyPointer(false); });
    g.step(BarToZero, [&] { m_window.setProgressValue(0); });
    g.step(BarTextAtRest, [&] { m_window.setProgressText(QString::fromLatin1(kProgressAtRest)); });
    g.step(ShowDone, [&] { show(kDone); });
}

bool BatchRun::refused(core::Guard& g)
{
    if (g.test(TestEmptyList, [&] { return m_window.fileList().count() == 0; })) {
        g.step(ShowNoFiles, [&] { show(kNoFilesAdded); });
        return true;
    }
    if (g.test(TestFolder, [&] {
            const core::JobSettings job = m_window.jobSettings();
            return job.saveMode == core::SaveMode::ToChosenFolder && !filelist::IsDirectory(job.outputFolder);
        })) {
        g.step(ShowNoFolder, [&] { show(kFolderDoesNotExist); });
        return true;
    }
    // Only a hand-edited store can clear both options; without one a result would go
    // to a path left over from nothing.
    if (g.test(TestSaveOption, [&] { return m_window.jobSettings().saveMode == core::SaveMode::None; })) {
        g.step(ShowNoSaveOption, [&] { show(kNoSaveOptionSelected); });
        return true;
    }
    // A stop here shows no message of its own: the word-processor question or the open-documents
    // question has already been put to the user.
    return g.test(TestStopBeforeRun, [&] { return stoppedBeforeRun(); });
}

bool BatchRun::stoppedBeforeRun()
{
    // The word-processor check comes first and is asked only where the constant is set; a true
    // result stops the run without looking for open documents.
    if (engine::kRunningWordProcessorMatters && m_engine.checkRunningWord()) {
        return true;
    }
    const filelist::FileList& list = m_window.fileList();
    QStringList paths;
    for (int i = 1; i <= list.count(); ++i) {
        paths << list.entryText(i);
    }
    // Only openElsewhere from the preflight is used here. The run goes on when nothing is open or
    // when the user answers Yes; any other answer stops it.
    const QStringList open = preflight(paths, m_window.jobSettings()).openElsewhere;
    return !open.isEmpty() && m_dialogs.message(openDocumentsQuestion(open), core::applicationTitle(),
                                                core::Buttons::YesNo, core::Icon::None) != core::Answer::Yes;
}

void BatchRun::processEntry(core::Guard& g, int index, QHash<QString, int>& processed, FirstListings& listings,
                            RunTargets& targets)
{
    g.step(BusyBeforeEntry, [&] { m_window.showBusyPointer(true); });
    QString source;
    // A false return means ReadEntry failed (the entry has gone), so this index is left out.
    if (!g.step(ReadEntry, [&] { source = listedEntry(m_window.fileList(), index); })) {
        return;
    }
    // Entries can move while the run yields, so the same entry may be met again: it is
    // passed over silently once it has been met as often as the list now holds it. A
    // document listed again is met, reported and skipped.
    if (processed.value(source) >= occurrences(m_window.fileList(), source)) {
        return;
    }
    // The entry is counted before it is reported, so if the same text turns up again after a move
    // it is passed over silently. The skip is reported as a failure of the ReadEntry step.
    if (const QString first = listings.earlierListing(source); !first.isEmpty()) {
        ++processed[source];
        g.step(ReadEntry, [&] { throw core::Failure(source + QStringLiteral(": ") + listedBeforeReason(first)); });
        return;
    }
    // Uses the list's count as it stands now. For example, index 3 of 8 entries gives 37.
    g.step(ShowPercent, [&] { m_window.setProgressValue(progressPercent(index, m_window.fileList().count())); });
    g.step(ShowProcessing,
           [&] { m_window.setProgressText(QString::fromLatin1(kProcessingPrefix) + filelist::FileNameOf(source)); });
    // The user may edit the list or the settings during the yield, which is why the busy pointer
    // is set again and the settings are read afresh.
    g.step(Yield, [&] { m_window.yield(); });
    g.step(BusyAfterYield, [&] { m_window.showBusyPointer(true); });

    // The settings as they stand when this document starts, the user's changes during
    // the yield included.
    core::JobSettings job;
    QString target;
    if (!g.step(WorkOutTarget, [&] {
            job = m_window.jobSettings();
            target = targetPath(job, source);
        })) {
        return;
    }
    // Counted only once a target exists, so an entry whose WorkOutTarget step failed is tried
    // again if it is met again.
    ++processed[source];
    // Recorded before the change so that later entries naming the same document are skipped, and
    // again after it, so that a save written over the source as a new file is filed under the same
    // listing.
    listings.met(source, source);
    g.step(ChangeDocument, [&] { m_engine.changeDocument(job, source, target, targets); });
    listings.met(source, source);
    g.step(BusyAfterDocument, [&] { m_window.showBusyPointer(true); });
}

void BatchRun::show(const char* text)
{
    m_dialogs.message(QString::fromLatin1(text), core::applicationTitle(), core::Buttons::Ok, core::Icon::None);
}

int progressPercent(int index, int count)
{
    // Dividing first in double: for example, 1 of 3 gives 33.33 and is cut to 33, and 3 of 3 gives
    // 100.
    const double share = static_cast<double>(index) / static_cast<double>(count);
    return static_cast<int>(std::trunc(share * 100.0));
}

QString targetPath(const core::JobSettings& settings, const QString& source)
{
    // SaveMode::None, and any value not listed, leaves the switch and reaches the throw below. For
    // example, folder "/out" and source "/in/a.docx" give "/out/a.docx".
    switch (settings.saveMode) {
    case core::SaveMode::ToChosenFolder: {
        QString folder = filelist::CleanPath(settings.outputFolder);
        // A typed folder may lack its separator; joining without one would write beside
        // the folder instead of into it.
        if (!folder.endsWith(filelist::separator())) {
            folder += filelist::separator();
        }
        return folder + filelist::FileNameOf(source);
    }
    case core::SaveMode::BesideOriginal:
        return source;
    case core::SaveMode::None:
        break;
    }
    throw core::Failure(QStringLiteral("No save option is selected. The document is not saved."));
}

} // namespace job
