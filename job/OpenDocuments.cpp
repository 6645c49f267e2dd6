/*
 * Finds which of a run's documents another program holds open by looking beside each one for the
 * lock files that word processors leave, and words the question put to the user about them.
 * documentsOpenElsewhere calls lockFileNames for each distinct path, and openDocumentsQuestion
 * only formats the list that it returns.
 */
#include "job/OpenDocuments.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace job {

QStringList lockFileNames(const QString& fileName)
{
    QStringList names{QStringLiteral(".~lock.") + fileName + QLatin1Char('#'), QStringLiteral("~$") + fileName};
    // Word's owner file drops the first character of a seven-character base name and the
    // first two of a longer one.
    const qsizetype baseLength = QFileInfo(fileName).completeBaseName().size();
    // The cut is taken from the whole file name, not the base name. "report1.docx" (base length 7)
    // adds "~$eport1.docx", while "notes.docx" (length 5) gets only the first two names.
    const qsizetype dropped = baseLength >= 8 ? 2 : baseLength == 7 ? 1 : 0;
    if (dropped > 0) {
        names << QStringLiteral("~$") + fileName.mid(dropped);
    }
    return names;
}

QStringList documentsOpenElsewhere(const QStringList& paths)
{
    QStringList open;
    QSet<QString> seen;
    for (const QString& path : paths) {
        // Paths are compared as written, so two spellings of one file are both checked and both
        // listed.
        if (seen.contains(path)) {
            continue;
        }
        seen.insert(path);
        const QFileInfo document(path);
        for (const QString& lockName : lockFileNames(document.fileName())) {
            if (QFileInfo(document.dir(), lockName).isFile()) {
                open << path;
                break;
            }
        }
    }
    return open;
}

QString openDocumentsQuestion(const QStringList& openPaths)
{
    return QStringLiteral("These documents are open in another program, which may keep them from being saved or "
                          "later save its own copy over the result:\r\n\r\n") +
           openPaths.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n\r\nIt is recommended that you close them first. Would you like to proceed anyway?");
}

} // namespace job
