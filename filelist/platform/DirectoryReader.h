#pragma once

#include <QString>
#include <vector>

// The one place the folder scan asks the operating system for a folder's entries. Each
// platform has its own implementation file beside this one (DirectoryReaderPosix.cpp).
namespace filelist::platform {

enum class EntryKind {
    File,   // a regular file, or a link to one
    Folder, // a folder, or a link to one
    Other,  // a device, a pipe, a socket, a broken link
};

struct DirectoryEntry {
    QString name;
    EntryKind kind = EntryKind::Other;
    // Reached through a symbolic link: its real place is elsewhere.
    bool viaLink = false;
    // The entry's own attribute bits (filelist::Attribute), as the folder read gives them.
    int attributes = 0;
};

enum class ListingStatus {
    Complete,
    Unlistable,  // the folder is gone, is no folder, or access to it is denied
    Interrupted, // another failure while reading; the entries read before it are kept
};

struct DirectoryListing {
    ListingStatus status = ListingStatus::Complete;
    // In the order the file system gives them, without "." and "..".
    std::vector<DirectoryEntry> entries;
};

// Reads the folder once. An entry's kind comes from the read itself; the file system is
// asked about an entry of its own only when the read leaves its kind open (a link, or a
// file system that does not say).
DirectoryListing readDirectory(const QString& folder);

} // namespace filelist::platform
