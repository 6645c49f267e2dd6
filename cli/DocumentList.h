#pragma once

#include "core/JobSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace cli {

// One entry of the run: a document to change, or a path that is skipped and why.
struct Document {
    QString source;     // absolute, as the window's list holds it
    QString shown;      // as the user wrote it (a folder's documents under the folder as written)
    QString skipReason; // empty for a document that is processed
    QString relative;   // below the listed folder it was found in, or the file name of a listed file
    QString target;     // where its result goes, once the job is known (see assignTargets)
};

struct DocumentList {
    QList<Document> documents; // in processing order
    QStringList reports;       // failures of the folder scan, each prefixed with its folder
};

// The documents the paths name, in the order given: a file as it is, a folder expanded
// with the window's folder scan (itself first, then its subfolders level by level) for
// "*." + extension. A path named twice is listed twice and processed twice, as in the
// window's run.
DocumentList collectDocuments(const QStringList& paths, const QString& extension);

// Fills in each document's target: the job's (job::targetPath), or with `keepTree` its
// path relative to its listed folder below the output folder.
void assignTargets(QList<Document>& documents, const core::JobSettings& settings, bool keepTree);

// The paths of a list file (`-` for standard input): one a line, or each ended by NUL.
// Empty entries are left out; a carriage return before a line break is not part of a path.
// Nothing when the file cannot be read.
std::optional<QStringList> readPathList(const QString& file, bool nullSeparated);

} // namespace cli
