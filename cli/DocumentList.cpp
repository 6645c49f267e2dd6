#include "cli/DocumentList.h"

#include "cli/ReportLog.h"
#include "filelist/FileList.h"
#include "filelist/FolderScan.h"
#include "filelist/PathHelpers.h"

#include <QFileInfo>

namespace cli {

namespace {

// The file list the folder scan appends to.
class PathList : public filelist::FileList {
public:
    int count() const override { return static_cast<int>(m_paths.size()); }
    QString entryText(int position) const override { return m_paths.at(position - 1); }
    void setEntryText(int position, const QString& text) override { m_paths[position - 1] = text; }
    void append(const QString& text) override { m_paths << text; }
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
    return QFileInfo::exists(path) ? QStringLiteral("skipped: not a regular file")
                                   : QStringLiteral("skipped: no such file or folder");
}

} // namespace

DocumentList collectDocuments(const QStringList& paths, const QString& extension)
{
    DocumentList result;
    auto add = [&](const QString& source, const QString& skipReason) { result.documents.append({source, skipReason}); };
    for (const QString& given : paths) {
        const QString path = filelist::absoluteNativePath(given);
        if (filelist::IsDirectory(path)) {
            PathList found;
            ReportLog scanReports;
            filelist::AddFolderTree(found, path, QStringLiteral("*.") + extension, scanReports);
            for (const QString& document : found.paths()) {
                add(document, {});
            }
            for (const core::StepFailure& failure : scanReports.failures()) {
                result.reports << path + QStringLiteral(": ") + failureLine(failure);
            }
            for (const ReportLog::Report& report : scanReports.reports()) {
                result.reports << path + QStringLiteral(": ") + oneLine(report.text);
            }
        } else if (filelist::CanOpenFile(path)) {
            add(path, {});
        } else {
            add(path, skipReasonOf(path));
        }
    }
    return result;
}

} // namespace cli
