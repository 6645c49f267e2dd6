/*
 * Lists one folder on POSIX systems. The folder is opened only when it can be searched, and
 * readdir yields each entry, whose kind comes from d_type; fstatat, relative to the open folder,
 * decides links and entries of unknown type. An entry gets the folder bit when it is or names a
 * folder, and the hidden bit for a dot name. An open failure is sorted by errno into unlistable or
 * interrupted, and a read error ends the listing as interrupted with the entries read so far.
 */
#include "filelist/platform/DirectoryReader.h"

#include "filelist/PathHelpers.h"

#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace filelist::platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

EntryKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode)) {
        return EntryKind::File;
    }
    return S_ISDIR(mode) ? EntryKind::Folder : EntryKind::Other;
}

// The kind the read left open: a link is followed to what it names, as opening it would.
EntryKind kindAskedFor(DIR* dir, const char* name)
{
    struct stat status {};
    // Flags of zero follow a link, and the lookup is relative to the open folder, so the name
    // needs no joining to the folder path.
    if (::fstatat(::dirfd(dir), name, &status, 0) != 0) {
        return EntryKind::Other; // a broken link, or gone since the read
    }
    return kindOfMode(status.st_mode);
}

DirectoryEntry entryOf(DIR* dir, const dirent& read)
{
    DirectoryEntry entry;
    entry.name = QFile::decodeName(read.d_name);
    switch (read.d_type) {
    case DT_REG:
        entry.kind = EntryKind::File;
        break;
    case DT_DIR:
        entry.kind = EntryKind::Folder;
        break;
    case DT_LNK:
        entry.viaLink = true;
        entry.kind = kindAskedFor(dir, read.d_name);
        break;
    case DT_UNKNOWN: {
        struct stat status {};
        // When the type is unknown, the link itself is checked first without following it so
        // viaLink is set. The kind is then asked for as for a link.
        if (::fstatat(::dirfd(dir), read.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
            entry.viaLink = true;
        }
        entry.kind = kindAskedFor(dir, read.d_name);
        break;
    }
    default:
        entry.kind = EntryKind::Other;
    }
    if (entry.kind == EntryKind::Folder) {
        entry.attributes |= kDirectory;
    }
    if (isHiddenName(entry.name)) {
        entry.attributes |= kHidden;
    }
    return entry;
}

} // namespace

DirectoryListing readDirectory(const QString& folder)
{
    DirectoryListing listing;
    const QByteArray path = QFile::encodeName(folder);
    // Without search permission the names could be read but none of the entries opened.
    const DirHandle dir(::access(path.constData(), X_OK) == 0 ? ::opendir(path.constData()) : nullptr);
    if (!dir) {
        const bool unlistable =
            errno == EACCES || errno == EPERM || errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
        listing.status = unlistable ? ListingStatus::Unlistable : ListingStatus::Interrupted;
        return listing;
    }
    for (;;) {
        // readdir returns null both at the end and on an error; only a reset errno tells them
        // apart.
        errno = 0;
        const dirent* read = ::readdir(dir.get());
        if (!read) {
            if (errno != 0) {
                listing.status = ListingStatus::Interrupted;
            }
            return listing;
        }
        if (!isDotOrDotDot(read->d_name)) {
            listing.entries.push_back(entryOf(dir.get(), *read));
        }
    }
}

} // namespace filelist::platform
