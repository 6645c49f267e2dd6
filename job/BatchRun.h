#pragma once

#include "core/JobSettings.h"
#include "job/DocumentJob.h"

#include <QHash>
#include <QString>

namespace core {
class Dialogs;
class Guard;
} // namespace core

namespace filelist {
class FileList;
}

namespace job {

class FirstListings;
class RunTargets;

inline constexpr auto kNoFilesAdded = "No files added.";
inline constexpr auto kFolderDoesNotExist = "Folder does not exist. Please select another folder.";
inline constexpr auto kNoSaveOptionSelected =
    "No save option is selected, so there is nowhere to save the results.\r\n\r\n"
    "Please select \"Save results to this folder:\" or \"Save results in folder of original file\".";
inline constexpr auto kDone = "Done.";
inline constexpr auto kProcessingPrefix = "Processing: ";
inline constexpr auto kProgressAtRest = "Progress Bar";

// What a run needs from the window it runs in. The main window implements it.
class BatchWindow {
public:
    virtual ~BatchWindow() = default;
    virtual filelist::FileList& fileList() = 0;
    // The job settings as the controls say at this moment, conditions included.
    virtual core::JobSettings jobSettings() const = 0;
    virtual void setProgressValue(int percent) = 0;
    virtual void setProgressText(const QString& text) = 0;
    // The busy pointer (true) or the normal one (false).
    virtual void showBusyPointer(bool busy) = 0;
    // Lets the event loop run once: the window repaints and handles pending input.
    virtual void yield() = 0;
};

// The document engine as a run drives it.
class BatchEngine {
public:
    virtual ~BatchEngine() = default;
    // True when the run must not start: a word processor runs and the user did not
    // choose to go on. Asked only where engine::kRunningWordProcessorMatters.
    virtual bool checkRunningWord() = 0;
    // After the last document: the engine lets go of what it kept for the run.
    virtual void runEnded() {}
    // Changes one document and saves the result under target (see job::changeDocument);
    // returns when the document is finished. Reports its own failures.
    virtual DocumentOutcome changeDocument(const core::JobSettings& settings, const QString& source,
                                           const QString& target, RunTargets& targets) = 0;
};

// "Start Changing": walks the file list from the first entry to the last and hands each
// document to the engine, showing progress on the window. Guarded as
// Form1.PushButton7_Click. Before the walk it asks once about listed documents that
// another program has open. It never reads past the end of the list, never processes an
// entry twice when entries move during a yield, never lets a result replace another
// source's result of the same run, refuses to run without a save option, and ignores a
// start while a run is under way (the window yields to its event loop during a run, so
// the button can be pressed again). A document that an earlier entry already named (the
// same path, a link to it) is changed once; the later entry is reported and skipped.
class BatchRun {
public:
    BatchRun(BatchWindow& window, BatchEngine& engine, core::Dialogs& dialogs);

    void RunBatch();
    bool isUnderWay() const { return m_underWay; }

private:
    bool refused(core::Guard& g);
    bool stoppedBeforeRun();
    void processEntry(core::Guard& g, int index, QHash<QString, int>& processed, FirstListings& listings,
                      RunTargets& targets);
    void show(const char* text);

    BatchWindow& m_window;
    BatchEngine& m_engine;
    core::Dialogs& m_dialogs;
    bool m_underWay = false;
};

// The bar's value while entry `index` of `count` entries is processed: the whole part
// of (index / count) * 100, divided first, in double precision.
int progressPercent(int index, int count);

// Where the result of `source` goes: the output folder (doubled separators collapsed,
// a missing final separator supplied) followed by the source's file name, or the source
// itself. Throws core::Failure when no save option is selected.
QString targetPath(const core::JobSettings& settings, const QString& source);

} // namespace job
