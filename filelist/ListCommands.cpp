/*
 * Turns the window's list commands into changes of the file list. Each command runs its dialog
 * calls, settings access and list changes as numbered steps and tests of a core::Guard tied to one
 * location, so a failing step is reported under that location and step number. Single paths pass
 * through appendIfRegularFile, which lets only regular files in, and folders go to AddFolderTree
 * with the window's scan hooks. The folder command keeps the typed extension and the chosen folder
 * in the settings so the next run offers them again.
 */
#include "filelist/ListCommands.h"

#include "core/AppTitle.h"
#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/Settings.h"
#include "core/StepLayout.h"
#include "filelist/FileList.h"
#include "filelist/PathHelpers.h"

namespace filelist {

namespace {

// The step numbers of Form1.PushButton3_Click, PushButton5_Click and PushButton6_Click.
enum AddFilesStep : int {
    ChooseFiles = 100,
    TestNoneChosen = 102,
    TestOneChosen = 104,
    AddTheOne = 106,
    NextFile = 108,
    AddFile = 110
};
enum ClearListStep : int { TestBusy = 100, ClearAll = 102 };
enum AddFolderStep : int {
    AskExtension = 100,
    TestExtensionGiven = 102,
    StoreExtension = 104,
    TestNoExtension = 106,
    ReadLastFolder = 108,
    BrowseFolder = 110,
    TestNoFolder = 112,
    StoreLastFolder = 114,
    BusyPointer = 116,
    ScanFolder = 118,
    NormalPointer = 120,
};
// A compile-time check for each enum: if stepsInWrittenOrder rejects the listed steps, the build
// stops.
static_assert(
    core::stepsInWrittenOrder({{ChooseFiles}, {TestNoneChosen}, {TestOneChosen}, {AddTheOne}, {NextFile}, {AddFile}}) &&
    core::stepsInWrittenOrder({{TestBusy}, {ClearAll}}) &&
    core::stepsInWrittenOrder({{AskExtension},
                               {TestExtensionGiven},
                               {StoreExtension},
                               {TestNoExtension},
                               {ReadLastFolder},
                               {BrowseFolder},
                               {TestNoFolder},
                               {StoreLastFolder},
                               {BusyPointer},
                               {ScanFolder},
                               {NormalPointer}}));

// A named pipe or a device would block the run that opens it, so only regular files
// (links to them included) are listed.
void appendIfRegularFile(FileList& list, const QString& path)
{
    // CanOpenFile is false for an empty path, a folder, a device, a pipe or a path that cannot be
    // opened, so none of these is added.
    if (CanOpenFile(path)) {
        list.append(path);
    }
}

} // namespace

void addWordFiles(FileList& list, core::Dialogs& dialogs)
{
    core::Guard g(dialogs, core::location("Form1", "PushButton3_Click"));
    QStringList chosen;
    g.step(ChooseFiles, [&] {
        chosen = dialogs.openFiles(QString::fromLatin1(kAddFilesTitle), QString::fromLatin1(kAddFilesFilter));
    });
    // An empty choice ends the command with the list unchanged.
    if (g.test(TestNoneChosen, [&] { return chosen.isEmpty(); })) {
        return;
    }
    // A single file is appended as the dialog gave it, and only the loop below passes paths
    // through CleanPath, so "/a//b" stays doubled here but becomes "/a/b" there.
    if (g.test(TestOneChosen, [&] { return chosen.size() == 1; })) {
        g.step(AddTheOne, [&] { appendIfRegularFile(list, chosen.first()); });
        return;
    }
    for (const QString& path : std::as_const(chosen)) {
        g.mark(NextFile);
        g.step(AddFile, [&] { appendIfRegularFile(list, CleanPath(path)); });
    }
}

void clearList(FileList& list, bool windowBusy, core::Dialogs& dialogs)
{
    core::Guard g(dialogs, core::location("Form1", "PushButton5_Click"));
    if (g.test(TestBusy, [&] { return windowBusy; })) {
        return;
    }
    g.step(ClearAll, [&] { list.clear(); });
}

void removeSelected(FileList& list, bool windowBusy)
{
    if (windowBusy || list.count() == 0) {
        return;
    }
    // Only a selected entry above zero is removed; zero or a negative value changes nothing.
    if (const int selected = list.selectedEntry(); selected > 0) {
        list.removeEntry(selected);
    }
}

void addAllWordFilesInFolder(FileList& list, core::Dialogs& dialogs, core::Settings& settings,
                             const FolderScanWindow& window)
{
    core::Guard g(dialogs, core::location("Form1", "PushButton6_Click"));
    QString extension;
    g.step(AskExtension, [&] {
        extension = dialogs.input(QString::fromLatin1(kExtensionPrompt), core::applicationTitle(),
                                  settings.read(QStringLiteral("Extension"), QStringLiteral("doc")));
    });
    // An answer of "txt" is stored under Extension and later gives the pattern "*.txt". An empty
    // answer is neither stored nor used, because the next test ends the command on it.
    if (g.test(TestExtensionGiven, [&] { return !extension.isEmpty(); })) {
        g.step(StoreExtension, [&] { settings.write(QStringLiteral("Extension"), extension); });
    }
    if (g.test(TestNoExtension, [&] { return extension.isEmpty(); })) {
        return;
    }
    QString lastFolder;
    // When no folder is stored, the read gives empty text, which reaches the picker as its
    // starting folder.
    g.step(ReadLastFolder, [&] { lastFolder = settings.read(QStringLiteral("LastFolder"), QString()); });
    QString folder;
    g.step(BrowseFolder, [&] { folder = window.browseForFolder(QString::fromLatin1(kFolderPrompt), lastFolder); });
    if (g.test(TestNoFolder, [&] { return folder.isEmpty(); })) {
        return;
    }
    // Stored only once a folder was chosen, so cancelling the picker keeps the previous value.
    g.step(StoreLastFolder, [&] { settings.write(QStringLiteral("LastFolder"), folder); });
    g.step(BusyPointer, [&] { window.showBusyPointer(true); });
    // The answer is used as typed: "*" gives "*.*", every file.
    g.step(ScanFolder,
           [&] { AddFolderTree(list, folder, QStringLiteral("*.") + extension, dialogs, window.scanHooks); });
    g.step(NormalPointer, [&] { window.showBusyPointer(false); });
}

void addDroppedPaths(FileList& list, const QStringList& paths, core::Dialogs& dialogs, const ScanHooks& hooks)
{
    for (const QString& path : paths) {
        // IsDirectory is false for an empty or unreachable path, which then falls to
        // appendIfRegularFile and is skipped there too. A folder uses "*.*", which through the
        // trailing ".*" rule also takes names without a dot.
        if (IsDirectory(path)) {
            AddFolderTree(list, path, QStringLiteral("*.*"), dialogs, hooks);
        } else {
            appendIfRegularFile(list, path);
        }
    }
}

} // namespace filelist
