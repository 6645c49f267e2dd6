#pragma once

#include "cli/DocumentList.h"
#include "core/JobSettings.h"
#include "job/BackEnds.h"
#include "job/DocumentJob.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>

namespace cli {

// One finished document of the run.
struct DocumentResult {
    job::DocumentOutcome outcome;
    QString backEnd; // "native", "office" or "refused" when asked for; empty for a skipped path
    qint64 milliseconds = 0;
};

// Positions (from 0) of the documents that must run one after the other because they
// share a file: one's source or target is another's source or target (a document listed
// twice, two sources with the same file name going to one folder). A document without
// its target filled in goes where the window's run sends it (job::targetPath). Each group is in
// input order and the groups are ordered by their first document, so the result of a
// run does not depend on how many run at once.
QList<QList<int>> sequentialGroups(const QList<Document>& documents, const core::JobSettings& settings);

struct RunOptions {
    int workers = 1;
    job::EngineChoice engine = job::EngineChoice::Auto;
    bool nameBackEnds = false; // fill DocumentResult::backEnd (one more look at each file)
    bool keepTree = false;     // make the folders of targets below the output folder
};

// Runs the documents with `workers` threads, each with back ends of its own (and so an
// office of its own, when documents need one), through the job both front ends share.
// `finished` is called on the calling thread once per document as it completes. Once
// `stop` is set no further document starts; the call returns when the documents under
// way have finished.
void runBatch(const QList<Document>& documents, const core::JobSettings& settings, const RunOptions& options,
              const std::function<void(int index, const DocumentResult& result)>& finished,
              const std::atomic<bool>& stop);

} // namespace cli
