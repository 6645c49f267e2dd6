#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace filelist {

// File attribute bits as the folder scan tests them. The platform's directory and hidden
// marks map to their bits (on Linux, hidden is a name beginning with a dot); the bits the
// platform does not have are never set.
enum Attribute : int {
    kReadOnly = 1,
    kHidden = 2,
    kSystem = 4,
    kDirectory = 16,
    kArchive = 32,
    kReparsePoint = 1024,
};

// Folder and file names of this many characters or more are skipped by the scan.
inline constexpr qsizetype kMaxNameLength = 260;

// The platform's path separator.
QChar separator();

// Removes doubled separators that joining a folder and a name produces: each pair
// becomes one, left to right, so runs of two give one and runs of three or four give
// two. A leading run becomes the platform's root prefix: two separators where paths may
// name a network share (Windows), one elsewhere.
QString CleanPath(const QString& path);
// CleanPath for a given separator and length of the leading root prefix.
QString cleanPathWith(const QString& path, QChar separator, qsizetype rootPrefixLength);

// The path made absolute against the working folder, without "." or ".." parts or a
// trailing separator, in the platform's form.
QString absoluteNativePath(const QString& path);

// The text after the last separator; the whole path when it holds none.
QString FileNameOf(const QString& path);

// False on any failure (missing, unreachable, no access).
bool IsDirectory(const QString& path);
bool FileExists(const QString& path);

// Opens the path asking for no access to its data and closes it again: true for a
// regular file (links followed), false for folders, special files and failures.
bool CanOpenFile(const QString& path);

// True for a name the platform hides: on Linux and the other Unix systems a name
// beginning with a dot (".git", ".local", ".NAME.marrowby-XXXXXX", our temporary files).
bool isHiddenName(const QString& name);

// Names (without folder) of the files in the folder that match the wildcard pattern and
// that CanOpenFile accepts, hidden ones included, sorted by name ignoring case.
QStringList ListFiles(const QString& folder, const QString& pattern);

// The order in which the scan takes names: by name ignoring case (as the usual Windows
// file system lists them), ties broken by exact comparison so the order is stable.
void sortByName(QStringList& names);

// The attribute value of a file or folder (a sum of Attribute bits); 0 when it cannot be read.
int attributeValue(const QString& path);

// True for the root of a drive or of the file system, with or without trailing separators.
bool isRootFolder(const QString& path);

} // namespace filelist
