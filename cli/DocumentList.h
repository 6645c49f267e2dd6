#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace cli {

// One entry of the run: a document to change, or a path that is skipped and why.
struct Document {
    QString source;
    QString skipReason; // empty for a document that is processed
};

struct DocumentList {
    QList<Document> documents; // in processing order
    QStringList reports;       // failures of the folder scan, each prefixed with its folder
};

// The documents the paths name, in the order given: a file as it is, a folder expanded
// with the window's folder scan (itself first, then its subfolders level by level) for
// "*." + extension. Paths are made absolute, as the window's list holds them. A path
// named twice is listed twice and processed twice, as in the window's run.
DocumentList collectDocuments(const QStringList& paths, const QString& extension);

} // namespace cli
