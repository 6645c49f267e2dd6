#pragma once

#include "cli/BatchRunner.h"
#include "cli/DocumentList.h"

#include <cstdio>

class QJsonObject;

namespace cli {

class Progress;

// The run as JSON Lines for scripts: one object per document as it finishes, then one
// summary object. Once the stream cannot be written the run is stopped (outputClosed)
// and nothing more is written.
// One entry of --list --json: its position (from 1) and its path as given.
QByteArray listedDocumentJson(int index, const Document& document);

class JsonLines {
public:
    JsonLines(const QList<Document>& documents, std::FILE* stream) : m_documents(documents), m_stream(stream) {}

    void finished(int index, const DocumentResult& result);
    void finish(const Progress& counts, int interruptedBy);

private:
    void write(const QJsonObject& object);

    const QList<Document>& m_documents;
    std::FILE* m_stream;
    bool m_closed = false;
};

} // namespace cli
