#pragma once

#include "filelist/FolderScan.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace core {
class Dialogs;
class Settings;
} // namespace core

namespace filelist {

class FileList;

inline constexpr auto kAddFilesTitle = "Add File(s) - Hold Ctrl to select multiple files";
// "All Files" is "*": "*.*" would hide names without a dot on systems whose dialogs take
// the pattern literally.
inline constexpr auto kAddFilesFilter = "Word Documents (*.do*;*.rtf;*.odt)|*.do*;*.rtf;*.odt|All Files (*)|*";
inline constexpr auto kExtensionPrompt = "Enter file extension to load:\r\r"
                                         "(* for all files, txt for all txt files, doc for all doc files, etc.)";
inline constexpr auto kFolderPrompt = "Please select folder:";

// "Add Word File(s)": appends the files chosen in the open dialog in the dialog's order.
// One file is appended as the dialog gives it; several go through CleanPath. Only
// regular files are taken: a named pipe or device would stall a run. Reports failures
// as PushButton3_Click.
void addWordFiles(FileList& list, core::Dialogs& dialogs);

// "Clear List": empties the list without asking, unless the window is busy. Reports
// failures as PushButton5_Click.
void clearList(FileList& list, bool windowBusy, core::Dialogs& dialogs);

// The Delete key and double-click: removes the selected entry unless the window is busy.
void removeSelected(FileList& list, bool windowBusy);

// What the folder scan command needs from the window it runs in.
struct FolderScanWindow {
    // The folder picker: the chosen folder, or empty text when cancelled.
    std::function<QString(const QString& prompt, const QString& initialFolder)> browseForFolder;
    // Shows the busy pointer (true) or the default pointer (false).
    std::function<void(bool busy)> showBusyPointer = [](bool) {};
    ScanHooks scanHooks;
};

// "Add All Word File(s) In Folder": asks for an extension and a folder (remembering both
// under "Extension" and "LastFolder") and appends the folder tree's matching files
// under the busy pointer. Reports failures as PushButton6_Click.
void addAllWordFilesInFolder(FileList& list, core::Dialogs& dialogs, core::Settings& settings,
                             const FolderScanWindow& window);

// A drop of files and folders, in the dropped order: a folder adds its whole tree's
// files as the folder scan does; a regular file is appended unchanged. Anything else
// (gone, a named pipe, a device) is skipped. The window's command line adds its paths
// the same way.
void addDroppedPaths(FileList& list, const QStringList& paths, core::Dialogs& dialogs, const ScanHooks& hooks = {});

} // namespace filelist
