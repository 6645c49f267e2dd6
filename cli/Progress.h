#pragma once

#include "cli/BatchRunner.h"
#include "cli/DocumentList.h"

#include <QElapsedTimer>
#include <QList>
#include <cstdio>
#include <optional>

namespace cli {

// Reports and progress on standard error. Documents may finish in any order; their
// messages are printed in input order, each prefixed with the document's path, so the
// output does not depend on how many run at once. On a terminal a bar with count, rate
// and time left stays below the messages; otherwise each document gets a plain line.
class Progress {
public:
    Progress(const QList<Document>& documents, std::FILE* stream, bool terminal);

    void finished(int index, const DocumentResult& result);
    // The closing summary line.
    void finish();

    // 0 when every document was changed, 1 otherwise.
    int exitStatus() const;

private:
    void printInOrder();
    void drawBar();
    void clearBar();
    void print(const QString& line);

    const QList<Document>& m_documents;
    std::FILE* m_stream;
    bool m_terminal;
    QList<std::optional<DocumentResult>> m_results;
    qsizetype m_printed = 0;
    qsizetype m_finished = 0;
    int m_counts[4] = {};
    QElapsedTimer m_clock;
};

// "changed", "failed", "protected" or "skipped".
QString outcomeName(Outcome outcome);

} // namespace cli
