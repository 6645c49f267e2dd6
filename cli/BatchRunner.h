#pragma once

#include "cli/DocumentList.h"
#include "core/JobSettings.h"
#include "engine/backends/BackEndPicker.h"
#include "engine/word/WordApi.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace job {
class RunTargets;
}

namespace cli {

enum class Outcome { Changed, Failed, Protected, Skipped };

struct DocumentResult {
    Outcome outcome = Outcome::Changed;
    QStringList messages; // one line each, without the document's path
};

// One document through the font change pass, on an automation instance of the caller's.
// The outcome follows what the pass says became of the document: any failing step means
// failed, a document left protected is protected, a saved result changed. A target that
// already holds another source's result of this run is not overwritten.
DocumentResult processDocument(word::Automation& automation, const core::JobSettings& settings,
                               const Document& document, job::RunTargets& targets);

// Positions (from 0) of the documents that must run one after the other because they
// share a file: one's source or target is another's source or target (a document listed
// twice, two sources with the same file name going to one folder). Targets are worked
// out as the window's run does (job::targetPath). Each group is in
// input order and the groups are ordered by their first document, so the result of a
// run does not depend on how many run at once.
QList<QList<int>> sequentialGroups(const QList<Document>& documents, const core::JobSettings& settings);

// Runs every document with `workers` threads, each with an automation instance of its
// own (and so an office of its own, when documents need one). `finished` is called on
// the calling thread once per document as it completes.
void runBatch(const QList<Document>& documents, const core::JobSettings& settings, int workers,
              const std::function<void(int index, const DocumentResult& result)>& finished,
              backends::EngineChoice engine = backends::EngineChoice::Auto);

} // namespace cli
