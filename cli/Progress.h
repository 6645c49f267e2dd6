#pragma once

#include "cli/BatchRunner.h"
#include "cli/DocumentList.h"

#include <QElapsedTimer>
#include <QList>
#include <cstdio>
#include <functional>

namespace cli {

// Reports and progress on standard error. Each document is reported the moment it
// finishes, with its position in the list, so that after an interruption every result
// on disk has been named. On a terminal a bar with count, rate and time left stays below
// the messages; otherwise each document gets a plain line. Quiet, only the documents
// that were not changed are reported.
class Progress {
public:
    enum class Verbosity { Normal, Quiet, ProblemsOnly };

    // `columns` gives the terminal's width as it is now (0 when unknown); the bar fits it.
    Progress(const QList<Document>& documents, std::FILE* stream, bool terminal, Verbosity verbosity,
             std::function<int()> columns = {});

    void finished(int index, const DocumentResult& result);
    // The closing summary line; `interruptedBy` is the signal that stopped the run, or 0.
    void finish(int interruptedBy);

    // 0 when every document was changed, 1 otherwise, 128 + the signal after one.
    int exitStatus(int interruptedBy) const;

    int count(job::Fate fate) const { return m_counts[static_cast<int>(fate)]; }
    double seconds() const { return m_clock.elapsed() / 1000.0; }

private:
    void drawBar();
    void clearBar();
    void print(const QString& line);

    const QList<Document>& m_documents;
    std::FILE* m_stream;
    bool m_terminal;
    Verbosity m_verbosity;
    std::function<int()> m_columns;
    qsizetype m_finished = 0;
    int m_counts[5] = {};
    QElapsedTimer m_clock;
};

// The bar line for `finished` of `total` documents, shorter than `columns`: the bar
// narrows first, then the rate and time left go.
QString progressLine(qsizetype finished, qsizetype total, const QString& rate, const QString& left, int columns);

// "changed", "failed", "protected" or "skipped".
QString outcomeName(job::Fate fate);

// The lines that say why a document was not changed, without its path; `source` (its
// absolute path) is kept whole where a message names it.
QStringList problemLines(const DocumentResult& result, const QString& source = {});

} // namespace cli
