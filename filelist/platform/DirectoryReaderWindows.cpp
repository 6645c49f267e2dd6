/*
 * Lists one folder on Windows with a single FindFirstFileExW search over "folder\*", skipping "."
 * and "..". Each entry keeps the attribute bits the scan knows, since they have the system's
 * values. A reparse point is marked as reached through a link and its kind comes from opening what
 * it names; a device counts as other, and the rest are folders or files by the directory bit. A
 * failed start gives an empty, unlistable or interrupted listing, and an error while continuing
 * keeps the entries read before it.
 */
#include "filelist/PathHelpers.h"
#include "filelist/platform/DirectoryReader.h"

#include <QDir>
#include <windows.h>

namespace filelist::platform {

namespace {

// Owns the search handle and closes it on every return, unless the search never started.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : m_handle(handle) {}
    ~FindHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE) {
            ::FindClose(m_handle);
        }
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

bool isDotOrDotDot(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// The attribute bits the scan knows have the system's own values.
constexpr DWORD kKnownAttributes = kReadOnly | kHidden | kSystem | kDirectory | kArchive | kReparsePoint;

// A link or junction is followed to what it names, as opening it would.
EntryKind kindBehind(const QString& path)
{
    // Backup semantics lets the open succeed on a folder too, and asking only for attributes needs
    // no access to the data.
    const HANDLE target =
        ::CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
        return EntryKind::Other; // a broken link, or gone since the read
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(target, &information);
    ::CloseHandle(target);
    if (!known) {
        return EntryKind::Other;
    }
    return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
}

DirectoryEntry entryOf(const QString& folder, const WIN32_FIND_DATAW& found)
{
    DirectoryEntry entry;
    entry.name = QString::fromWCharArray(found.cFileName);
    entry.attributes = static_cast<int>(found.dwFileAttributes & kKnownAttributes);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        entry.viaLink = true;
        entry.kind = kindBehind(folder + QLatin1Char('\\') + entry.name);
    } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
        entry.kind = EntryKind::Other;
    } else {
        entry.kind = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
    }
    return entry;
}

} // namespace

DirectoryListing readDirectory(const QString& folder)
{
    DirectoryListing listing;
    // "C:\data" gives the search "C:\data\*" and the base "C:\data". A root "C:\" gives "C:\*" and
    // "C:", so joining base, backslash and name never doubles the separator.
    QString pattern = QDir::toNativeSeparators(folder);
    if (!pattern.endsWith(QLatin1Char('\\'))) {
        pattern += QLatin1Char('\\');
    }
    const QString base = pattern.chopped(1);
    pattern += QLatin1Char('*');
    WIN32_FIND_DATAW found{};
    // The basic information (no short names) in large batches: much quicker on big folders.
    const FindHandle search(::FindFirstFileExW(wide(pattern).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                               nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (search.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // When nothing matches, the listing stays complete and empty.
        if (error == ERROR_FILE_NOT_FOUND) {
            return listing; // an empty drive root
        }
        const bool unlistable = error == ERROR_ACCESS_DENIED || error == ERROR_PATH_NOT_FOUND ||
                                error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME ||
                                error == ERROR_CANT_RESOLVE_FILENAME;
        listing.status = unlistable ? ListingStatus::Unlistable : ListingStatus::Interrupted;
        return listing;
    }
    // The first entry is already in found from the search's start, so it is taken before
    // FindNextFileW is first called.
    do {
        if (!isDotOrDotDot(found.cFileName)) {
            listing.entries.push_back(entryOf(base, found));
        }
    } while (::FindNextFileW(search.get(), &found));
    // FindNextFileW also returns false at the end, with ERROR_NO_MORE_FILES; any other error marks
    // the listing interrupted.
    if (::GetLastError() != ERROR_NO_MORE_FILES) {
        listing.status = ListingStatus::Interrupted;
    }
    return listing;
}

} // namespace filelist::platform
