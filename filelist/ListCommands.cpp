#include "filelist/ListCommands.h"

#include "core/AppTitle.h"
#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/Settings.h"
#include "filelist/FileList.h"
#include "filelist/PathHelpers.h"

namespace filelist {

namespace {

// A named pipe or a device would block the run that opens it, so only regular files
// (links to them included) are listed.
void appendIfRegularFile(FileList& list, const QString& path)
{
    if (CanOpenFile(path)) {
        list.append(path);
    }
}

} // namespace

void addWordFiles(FileList& list, core::Dialogs& dialogs)
{
    core::Guard g(dialogs, core::location("Form1", "PushButton3_Click"));
    QStringList chosen;
    g.step(100, [&] {
        chosen = dialogs.openFiles(QString::fromLatin1(kAddFilesTitle), QString::fromLatin1(kAddFilesFilter));
    });
    if (g.test(102, [&] { return chosen.isEmpty(); })) {
        return;
    }
    if (g.test(104, [&] { return chosen.size() == 1; })) {
        g.step(106, [&] { appendIfRegularFile(list, chosen.first()); });
        return;
    }
    for (const QString& path : std::as_const(chosen)) {
        g.mark(108);
        g.step(110, [&] { appendIfRegularFile(list, CleanPath(path)); });
    }
}

void clearList(FileList& list, bool windowBusy, core::Dialogs& dialogs)
{
    core::Guard g(dialogs, core::location("Form1", "PushButton5_Click"));
    if (g.test(100, [&] { return windowBusy; })) {
        return;
    }
    g.step(102, [&] { list.clear(); });
}

void removeSelected(FileList& list, bool windowBusy)
{
    if (windowBusy || list.count() == 0) {
        return;
    }
    if (const int selected = list.selectedEntry(); selected > 0) {
        list.removeEntry(selected);
    }
}

void addAllWordFilesInFolder(FileList& list, core::Dialogs& dialogs, core::Settings& settings,
                             const FolderScanWindow& window)
{
    core::Guard g(dialogs, core::location("Form1", "PushButton6_Click"));
    QString extension;
    g.step(100, [&] {
        extension = dialogs.input(QString::fromLatin1(kExtensionPrompt), core::applicationTitle(),
                                  settings.read(QStringLiteral("Extension"), QStringLiteral("doc")));
    });
    if (g.test(102, [&] { return !extension.isEmpty(); })) {
        g.step(104, [&] { settings.write(QStringLiteral("Extension"), extension); });
    }
    if (g.test(106, [&] { return extension.isEmpty(); })) {
        return;
    }
    QString lastFolder;
    g.step(108, [&] { lastFolder = settings.read(QStringLiteral("LastFolder"), QString()); });
    QString folder;
    g.step(110, [&] { folder = window.browseForFolder(QString::fromLatin1(kFolderPrompt), lastFolder); });
    if (g.test(112, [&] { return folder.isEmpty(); })) {
        return;
    }
    g.step(114, [&] { settings.write(QStringLiteral("LastFolder"), folder); });
    g.step(116, [&] { window.showBusyPointer(true); });
    // The answer is used as typed: "*" gives "*.*", every file.
    g.step(118, [&] { AddFolderTree(list, folder, QStringLiteral("*.") + extension, dialogs, window.scanHooks); });
    g.step(120, [&] { window.showBusyPointer(false); });
}

void addDroppedPaths(FileList& list, const QStringList& paths, core::Dialogs& dialogs, const ScanHooks& hooks)
{
    for (const QString& path : paths) {
        if (IsDirectory(path)) {
            AddFolderTree(list, path, QStringLiteral("*.*"), dialogs, hooks);
        } else {
            appendIfRegularFile(list, path);
        }
    }
}

} // namespace filelist
