/*
 * Builds the run's list of documents from the given paths and later fills in where each result
 * goes. collectDocuments makes each path absolute and expands folders through the shared folder
 * scan. The scan gets a PathList that only collects appended paths and an unattended dialog
 * object, so scan failures and messages become text reports instead of prompts. Paths that are
 * neither folders nor openable files stay in the list with a skip reason, and assignTargets passes
 * over them. readPathList supplies further paths from a list file or standard input.
 */
#include "cli/DocumentList.h"

#include "cli/Unattended.h"
#include "filelist/FileList.h"
#include "filelist/FolderScan.h"
#include "filelist/PathHelpers.h"
#include "job/BatchRun.h"

#include <QFile>
#include <QFileInfo>

namespace cli {

namespace {

// The file list the folder scan appends to.
class PathList : public filelist::FileList {
public:
    int count() const override { return static_cast<int>(m_paths.size()); }
    // FileList positions count from 1, so each accessor subtracts one for the QStringList index.
    QString entryText(int position) const override { return m_paths.at(position - 1); }
    void setEntryText(int position, const QString& text) override { m_paths[position - 1] = text; }
    void append(const QString& text) override { m_paths << text; }
    // There is no selection: selectedEntry reports 0 and selectEntry does nothing.
    int selectedEntry() const override { return 0; }
    void selectEntry(int) override {}
    void removeEntry(int position) override { m_paths.removeAt(position - 1); }
    void clear() override { m_paths.clear(); }

    const QStringList& paths() const { return m_paths; }

private:
    QStringList m_paths;
};

QString skipReasonOf(const QString& path)
{
    // A path that exists but failed both the folder and the file check gets a different reason
    // from a missing one.
    return QFileInfo::exists(path) ? QStringLiteral("skipped: not a regular file")
                                   : QStringLiteral("skipped: no such file or folder");
}

// A document found under `folder` (absolute), relative to it.
QString relativeTo(const QString& folder, const QString& document)
{
    // document must begin with folder; e.g. folder "/a/b" and document "/a/b/c/d.doc" give
    // "/c/d.doc", then "c/d.doc" once the leading separator is stripped.
    QString rest = document.mid(folder.size());
    if (rest.startsWith(filelist::separator())) {
        rest.remove(0, 1);
    }
    return rest;
}

// A document found under a folder, written under the folder as the user wrote it.
QString shownUnder(const QString& given, const QString& relative)
{
    // Adds a separator only when the typed folder lacks one, e.g. "docs" and "x.doc" give "docs" +
    // separator + "x.doc".
    return given.endsWith(filelist::separator()) ? given + relative : given + filelist::separator() + relative;
}

} // namespace

DocumentList collectDocuments(const QStringList& paths, const QString& extension)
{
    DocumentList result;
    for (const QString& given : paths) {
        // The checks and the scan use the absolute native form, while shown keeps the text as
        // typed.
        const QString path = filelist::absoluteNativePath(given);
        if (filelist::IsDirectory(path)) {
            PathList found;
            UnattendedDialogs scanDialogs;
            core::FailureRecorder scanFailures;
            filelist::ScanHooks hooks;
            hooks.failures = &scanFailures;
            // The pattern is "*." + extension, so --ext * gives "*.*".
            filelist::AddFolderTree(found, path, QStringLiteral("*.") + extension, scanDialogs, hooks);
            for (const QString& document : found.paths()) {
                const QString relative = relativeTo(path, document);
                // Fields in order: source, shown, skipReason (empty), relative, and target, which
                // assignTargets fills in.
                result.documents.append({document, shownUnder(given, relative), {}, relative, {}});
            }
            for (const core::StepFailure& failure : scanFailures.failures()) {
                // Scan failures come before dialog messages in reports, each prefixed with the
                // folder as typed.
                result.reports << given + QStringLiteral(": ") + failureLine(failure);
            }
            for (const QString& message : scanDialogs.messages()) {
                result.reports << given + QStringLiteral(": ") + oneLine(message);
            }
        } else if (filelist::CanOpenFile(path)) {
            // A listed file's relative path is its file name, so with --keep-tree its result goes
            // directly into the output folder.
            result.documents.append({path, given, {}, filelist::FileNameOf(path), {}});
        } else {
            result.documents.append({path, given, skipReasonOf(path), {}, {}});
        }
    }
    return result;
}

void assignTargets(QList<Document>& documents, const core::JobSettings& settings, bool keepTree)
{
    for (Document& document : documents) {
        // Skipped documents keep an empty target.
        if (!document.skipReason.isEmpty()) {
            continue;
        }
        document.target = keepTree
                              ? filelist::CleanPath(settings.outputFolder + filelist::separator() + document.relative)
                              : job::targetPath(settings, document.source);
    }
}

std::optional<QStringList> readPathList(const QString& file, bool nullSeparated)
{
    QFile list;
    // "-" wraps the already open stdin stream; any other name opens that file.
    const bool opened = file == QLatin1String("-") ? list.open(stdin, QIODevice::ReadOnly)
                                                   : (list.setFileName(file), list.open(QIODevice::ReadOnly));
    if (!opened) {
        return std::nullopt;
    }
    const QByteArray bytes = list.readAll();
    // A read error after opening gives nothing, not a partial list.
    if (list.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    QStringList paths;
    // Example: "a\r\n\nb" split at line breaks gives "a\r", "" and "b"; the carriage return is
    // chopped and the empty entry dropped, leaving "a" and "b".
    for (QByteArray entry : bytes.split(nullSeparated ? '\0' : '\n')) {
        if (!nullSeparated && entry.endsWith('\r')) {
            entry.chop(1);
        }
        if (!entry.isEmpty()) {
            paths << QFile::decodeName(entry);
        }
    }
    return paths;
}

} // namespace cli
