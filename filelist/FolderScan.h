#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {
class Dialogs;
class FailureSink;
} // namespace core

namespace filelist {

class FileList;

// Names of a folder's direct subfolders, hidden ones included, sorted by name ignoring
// case; no value when the folder cannot be listed (it is gone or access is denied).
std::optional<QStringList> listSubfolders(const QString& folder);

// What the scan needs from its surroundings. The window yields to its event loop so it
// stays responsive; a command-line caller passes nothing. Tests may replace the listing
// of subfolders; without it they come from the scan's own read of each folder.
struct ScanHooks {
    std::function<void()> yield = [] {};
    std::function<std::optional<QStringList>(const QString& folder)> listSubfolders;
    // Where failing steps go; none means the error report box on the dialogs.
    core::FailureSink* failures = nullptr;
};

// The window's yield: lets the event loop run when its last turn is at least the interval
// ago. Running it for each of thousands of small folders would spend most of a large
// scan laying out the growing list again and again.
std::function<void()> eventLoopYield(int intervalMs = 25);

// True when the folder name holds a character the scan refuses: a control character
// (below 32 or from 127 to 159) or "?".
bool HasBadNameChars(const QString& name);

// Appends every folder below the collection's folders (each ending with a separator),
// level by level: all children of the collection, then all grandchildren, and so on.
// Folders that cannot be listed are removed; hidden folders and folders with bad or
// over-long names, and everything below them, are left out. A folder reached again through a symbolic link is
// left out too, so a link loop ends. Failures are reported through the dialogs.
void GetSubDirectories2016(QStringList& collection, bool recurse, core::Dialogs& dialogs, const ScanHooks& hooks = {});

// Appends to the list the files matching the pattern in the folder and every folder
// below it, breadth-first; hidden files, names beginning with "~" and anything but
// regular files are skipped. The folder comes without a trailing separator unless it is a root.
// Each folder is read once; the entries reach the list in batches once the tree is known.
void AddFolderTree(FileList& list, const QString& folder, const QString& pattern, core::Dialogs& dialogs,
                   const ScanHooks& hooks = {});

} // namespace filelist
