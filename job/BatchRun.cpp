#include "job/BatchRun.h"

#include "core/AppTitle.h"
#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "filelist/FileList.h"
#include "filelist/PathHelpers.h"

#include <QScopedValueRollback>
#include <cmath>

namespace job {

namespace {

// The entry's text, read only while the entry exists: the user may have emptied the
// list while the run yielded.
QString listedEntry(const filelist::FileList& list, int index)
{
    const int count = list.count();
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
    if (m_underWay) {
        return;
    }
    const QScopedValueRollback underWay(m_underWay, true);
    core::Guard g(m_dialogs, core::location(QStringLiteral("Form1"), QStringLiteral("PushButton7_Click")));
    if (refused(g)) {
        return;
    }

    int last = 0;
    g.step(114, [&] { last = m_window.fileList().count(); });
    QHash<QString, int> processed;
    for (int index = 1; index <= last; ++index) {
        processEntry(g, index, processed);
    }
    g.step(134, [&] { m_window.showBusyPointer(false); });
    g.step(136, [&] { m_window.setProgressValue(0); });
    g.step(138, [&] { m_window.setProgressText(QString::fromLatin1(kProgressAtRest)); });
    g.step(140, [&] { show(kDone); });
}

bool BatchRun::refused(core::Guard& g)
{
    if (g.test(100, [&] { return m_window.fileList().count() == 0; })) {
        g.step(102, [&] { show(kNoFilesAdded); });
        return true;
    }
    if (g.test(104, [&] {
            const core::JobSettings job = m_window.jobSettings();
            return job.saveMode == core::SaveMode::ToChosenFolder && !filelist::IsDirectory(job.outputFolder);
        })) {
        g.step(106, [&] { show(kFolderDoesNotExist); });
        return true;
    }
    // Only a hand-edited store can clear both options; without one a result would go
    // to a path left over from nothing.
    if (g.test(108, [&] { return m_window.jobSettings().saveMode == core::SaveMode::None; })) {
        g.step(110, [&] { show(kNoSaveOptionSelected); });
        return true;
    }
    return g.test(112, [&] { return m_engine.checkRunningWord(); });
}

void BatchRun::processEntry(core::Guard& g, int index, QHash<QString, int>& processed)
{
    g.step(116, [&] { m_window.showBusyPointer(true); });
    QString source;
    if (!g.step(118, [&] { source = listedEntry(m_window.fileList(), index); })) {
        return;
    }
    // Entries can move while the run yields, so the same entry may be met again. A path
    // the user listed twice is still processed twice: it is skipped only once it has been
    // processed as often as the list now holds it.
    if (processed.value(source) >= occurrences(m_window.fileList(), source)) {
        return;
    }
    g.step(120, [&] { m_window.setProgressValue(progressPercent(index, m_window.fileList().count())); });
    g.step(122,
           [&] { m_window.setProgressText(QString::fromLatin1(kProcessingPrefix) + filelist::FileNameOf(source)); });
    g.step(124, [&] { m_window.yield(); });
    g.step(126, [&] { m_window.showBusyPointer(true); });

    // The settings as they stand when this document starts, the user's changes during
    // the yield included.
    core::JobSettings job;
    QString target;
    if (!g.step(128, [&] {
            job = m_window.jobSettings();
            target = targetPath(job, source);
        })) {
        return;
    }
    ++processed[source];
    g.step(130, [&] { m_engine.changeFont(job, source, target); });
    g.step(132, [&] { m_window.showBusyPointer(true); });
}

void BatchRun::show(const char* text)
{
    m_dialogs.message(QString::fromLatin1(text), core::applicationTitle(), core::Buttons::Ok, core::Icon::None);
}

int progressPercent(int index, int count)
{
    const double share = static_cast<double>(index) / static_cast<double>(count);
    return static_cast<int>(std::trunc(share * 100.0));
}

QString targetPath(const core::JobSettings& settings, const QString& source)
{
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
