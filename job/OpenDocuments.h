#pragma once

#include <QString>
#include <QStringList>

namespace job {

// The lock files word processors keep beside a document while they have it open:
// ".~lock.NAME#", and "~$NAME" with one or two leading characters of a long base name
// dropped ("~$cument1.docx" for "Document1.docx"), or the whole name.
QStringList lockFileNames(const QString& fileName);

// The paths, in order and each once, that have a lock file beside them: documents
// another program has open and may later save over a result or keep from being written.
// Never throws; a path that cannot be looked at counts as not open.
QStringList documentsOpenElsewhere(const QStringList& paths);

// The question asked once before a run that includes such documents.
QString openDocumentsQuestion(const QStringList& openPaths);

} // namespace job
