#include "filelist/FolderScan.h"

#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/StepLayout.h"
#include "filelist/FileList.h"
#include "filelist/PathHelpers.h"
#include "filelist/Wildcard.h"
#include "filelist/platform/DirectoryReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <utility>

namespace filelist {

namespace {

// The step numbers of AddFolder.GetSubDirectories2016.
enum ScanStep : int {
    Begin = 100,
    NextFolder = 102,
    TestFolderUsable = 104,
    YieldBeforeFolder = 106,
    TestMayLookInto = 108,
    ReadSubfolders = 110,
    DropUnreadable = 112,
    YieldPerName = 114,
    TestSubfolder = 116,
    CollectSubfolder = 118,
    TestRecurse = 120,
    Recurse = 122,
    NextFound = 124,
    TestFoundIsFolder = 126,
    YieldPerFound = 128,
    TestMayAddFound = 130,
    AddFound = 132,
};
static_assert(core::stepsInWrittenOrder({{Begin},
                                         {NextFolder},
                                         {TestFolderUsable},
                                         {YieldBeforeFolder},
                                         {TestMayLookInto},
                                         {ReadSubfolders},
                                         {DropUnreadable},
                                         {YieldPerName},
                                         {TestSubfolder},
                                         {CollectSubfolder},
                                         {TestRecurse},
                                         {Recurse},
                                         {NextFound},
                                         {TestFoundIsFolder},
                                         {YieldPerFound},
                                         {TestMayAddFound},
                                         {AddFound}}));

// Folders whose full path is this long or longer cannot be opened, so they are skipped.
#ifdef Q_OS_WIN
constexpr qsizetype kMaxPathLength = 260;
#else
constexpr qsizetype kMaxPathLength = 4096;
#endif

// Special folders (junctions such as "Application Data") carry exactly these attributes.
constexpr int kSystemFolder = kDirectory | kSystem | kHidden;
constexpr int kSystemFolderLink = kSystemFolder | kReparsePoint;
// Word's owner files ("~$name.docx") carry exactly these.
constexpr int kOwnerFile = kHidden | kArchive;

// Hidden and system entries of a folder's read: a dot-name where that hides (its read
// marks it hidden), the hidden or system attribute on Windows.
bool isHiddenEntry(const platform::DirectoryEntry& entry)
{
    return isHiddenName(entry.name) || (entry.attributes & (kHidden | kSystem)) != 0;
}

// Hidden folders (the Trash, ".git", programs' backups) hold copies the user did not
// mean to list, so the scan keeps out of them as it does of system folders.
bool isScannableFolderName(const QString& name)
{
    return name.size() < kMaxNameLength && !HasBadNameChars(name) && !name.contains(u'?') &&
           name != QLatin1String(".") && name != QLatin1String("..") && !isHiddenName(name);
}

bool mayLookIntoAttributes(int attributes)
{
    return attributes != kSystemFolder && attributes != kSystemFolderLink;
}

bool mayLookInto(const QString& folder)
{
    return isRootFolder(folder) || mayLookIntoAttributes(attributeValue(folder));
}

// Lock files other programs keep beside an open document: Word's owner files
// ("~$name.docx") and LibreOffice's (".~lock.name.docx#", which "*.doc" would take).
bool isLockFileName(const QString& name)
{
    return name.startsWith(u'~') || name.startsWith(QLatin1String(".~lock."));
}

// Hidden files include our own temporary files of a save under way; anything but a
// regular file (a pipe, a device) would stall the run that opens it.
bool isListableFile(const platform::DirectoryEntry& entry, const QString& pattern)
{
    return entry.kind == platform::EntryKind::File && !isLockFileName(entry.name) && !isHiddenEntry(entry) &&
           entry.attributes != kOwnerFile && matchesWildcard(entry.name, pattern);
}

QString joinedRealPath(const QString& realFolder, const QString& name)
{
    return realFolder.endsWith(u'/') ? realFolder + name : realFolder + u'/' + name;
}

// What the scan learnt of a folder without asking the file system about it alone.
struct FolderFacts {
    // Its real path (no links), when its parent's read gave it; empty otherwise.
    QString realPath;
    // Its attributes from its parent's read; -1 for a folder the caller gave.
    int attributes = -1;
};

// One expansion of a folder collection. Each folder is read once: the read gives its
// subfolders with their kinds and attributes, and, given a pattern, its matching files,
// kept until the caller lists them. It remembers every real folder it has taken in, so
// that a symbolic link back to one of them (a loop) is not followed again.
class FolderTreeScan {
public:
    FolderTreeScan(core::Dialogs& dialogs, const ScanHooks& hooks, QString filePattern = {})
        : m_dialogs(dialogs), m_hooks(hooks), m_filePattern(std::move(filePattern))
    {
    }

    void rememberVisited(const QStringList& folders)
    {
        for (const QString& folder : folders) {
            const QString real = QFileInfo(folder).canonicalFilePath();
            m_facts[folder].realPath = real;
            if (!real.isEmpty()) {
                m_visited.insert(real);
            }
        }
    }

    void expand(QStringList& collection, bool recurse);

    // The matching files of a folder the expansion read, as clean full paths in the
    // scan's order.
    QStringList filesOf(const QString& folder) const { return m_files.value(folder); }

private:
    bool isFirstVisit(const QString& folder)
    {
        QString real = m_facts.value(folder).realPath;
        if (real.isEmpty()) {
            // Reached through a link: asked for once, and its subfolders' follow from it.
            real = QFileInfo(folder).canonicalFilePath();
            m_facts[folder].realPath = real;
        }
        if (real.isEmpty()) {
            return true; // not there at all: the directory test drops it later
        }
        if (m_visited.contains(real)) {
            return false;
        }
        m_visited.insert(real);
        return true;
    }

    // A folder its parent's read reported needs no query of its own.
    bool isFolder(const QString& folder) const
    {
        const auto known = m_facts.constFind(folder);
        return known != m_facts.cend() && known->attributes >= 0 ? (known->attributes & kDirectory) != 0
                                                                 : IsDirectory(folder);
    }

    bool mayLookIntoFolder(const QString& folder) const
    {
        const auto known = m_facts.constFind(folder);
        return known != m_facts.cend() && known->attributes >= 0 ? mayLookIntoAttributes(known->attributes)
                                                                 : mayLookInto(folder);
    }

    std::optional<QStringList> readFolder(const QString& folder);
    QStringList subfoldersOf(const QString& folder, const platform::DirectoryListing& listing);
    void keepMatchingFiles(const QString& folder, const platform::DirectoryListing& listing);

    // The names the tests' listing gives, an empty list after a failure that keeps the
    // folder, or no value when the folder is gone or access to it is denied.
    std::optional<QStringList> hookedSubfolderNames(const QString& folder)
    {
        try {
            return m_hooks.listSubfolders(folder);
        } catch (const std::exception&) { // a listing that fails keeps the folder, as an empty one
            return QStringList();
        }
    }

    core::Dialogs& m_dialogs;
    const ScanHooks& m_hooks;
    const QString m_filePattern;
    QSet<QString> m_visited;
    QHash<QString, FolderFacts> m_facts;
    QHash<QString, QStringList> m_files;
};

// The subfolder names of one read, an empty list after a failure that keeps the folder,
// or no value when the folder is gone or access to it is denied.
std::optional<QStringList> FolderTreeScan::readFolder(const QString& folder)
{
    const platform::DirectoryListing listing = platform::readDirectory(folder);
    std::optional<QStringList> names;
    if (m_hooks.listSubfolders) {
        names = hookedSubfolderNames(folder);
    } else if (listing.status != platform::ListingStatus::Unlistable) {
        names = subfoldersOf(folder, listing);
    }
    if (names && !m_filePattern.isEmpty()) {
        keepMatchingFiles(folder, listing);
    }
    return names;
}

QStringList FolderTreeScan::subfoldersOf(const QString& folder, const platform::DirectoryListing& listing)
{
    const QString realFolder = m_facts.value(folder).realPath;
    QStringList names;
    for (const platform::DirectoryEntry& entry : listing.entries) {
        if (entry.kind != platform::EntryKind::Folder || isHiddenEntry(entry)) {
            continue;
        }
        names << entry.name;
        FolderFacts& facts = m_facts[folder + entry.name + separator()];
        facts.attributes = entry.attributes;
        if (!entry.viaLink && !realFolder.isEmpty()) {
            facts.realPath = joinedRealPath(realFolder, entry.name);
        }
    }
    sortByName(names);
    return names;
}

void FolderTreeScan::keepMatchingFiles(const QString& folder, const platform::DirectoryListing& listing)
{
    QStringList names;
    for (const platform::DirectoryEntry& entry : listing.entries) {
        if (isListableFile(entry, m_filePattern)) {
            names << entry.name;
        }
    }
    if (names.isEmpty()) {
        return;
    }
    sortByName(names);
    // The folder ends with a separator and a name holds none: cleaning the folder once
    // cleans every path made from it.
    const QString prefix = CleanPath(folder);
    for (QString& name : names) {
        name.prepend(prefix);
    }
    m_files.insert(folder, names);
}

void FolderTreeScan::expand(QStringList& collection, bool recurse)
{
    const QString here = core::location("AddFolder", "GetSubDirectories2016");
    core::Guard g = m_hooks.failures ? core::Guard(*m_hooks.failures, here) : core::Guard(m_dialogs, here);
    const QChar sep = separator();
    g.mark(Begin);
    QStringList found;
    for (qsizetype i = 0; i < collection.size(); ++i) {
        g.mark(NextFolder);
        const QString folder = collection[i];
        if (g.test(TestFolderUsable, [&] { return !(isFolder(folder) && folder.size() < kMaxPathLength); })) {
            continue;
        }
        g.step(YieldBeforeFolder, [&] { m_hooks.yield(); });
        if (!g.test(TestMayLookInto, [&] { return mayLookIntoFolder(folder); })) {
            continue;
        }
        g.mark(ReadSubfolders);
        const std::optional<QStringList> names = readFolder(folder);
        if (!names) {
            // Gone or access denied: the folder contributes nothing, and the scan goes on.
            g.step(DropUnreadable, [&] {
                const qsizetype at = collection.indexOf(folder);
                collection.removeAt(at);
                if (at <= i) {
                    --i;
                }
            });
            continue;
        }
        for (const QString& name : *names) {
            g.step(YieldPerName, [&] { m_hooks.yield(); });
            const QString child = folder + name + sep;
            if (g.test(TestSubfolder, [&] { return isScannableFolderName(name) && isFirstVisit(child); })) {
                g.step(CollectSubfolder, [&] { found << child; });
            }
        }
    }
    if (g.test(TestRecurse, [&] { return recurse && !found.isEmpty(); })) {
        g.step(Recurse, [&] { expand(found, true); });
    }
    for (const QString& folder : std::as_const(found)) {
        g.mark(NextFound);
        if (g.test(TestFoundIsFolder, [&] { return isFolder(folder); })) {
            g.step(YieldPerFound, [&] { m_hooks.yield(); });
            if (g.test(TestMayAddFound, [&] { return mayLookIntoFolder(folder); })) {
                g.step(AddFound, [&] { collection << folder; });
            }
        }
    }
}

// Hands entries to the list in batches: one insertion of many rows costs the window's
// list about what one row does. A batch also goes out after a while, so a slow scan
// shows its progress.
class BatchedAppend {
public:
    explicit BatchedAppend(FileList& list) : m_list(list) { m_sinceFlush.start(); }

    void add(const QStringList& paths)
    {
        m_pending << paths;
        if (m_pending.size() >= kBatchEntries || m_sinceFlush.hasExpired(kBatchIntervalMs)) {
            flush();
        }
    }

    void flush()
    {
        if (!m_pending.isEmpty()) {
            m_list.appendAll(m_pending);
            m_pending.clear();
        }
        m_sinceFlush.start();
    }

private:
    static constexpr qsizetype kBatchEntries = 4096;
    static constexpr int kBatchIntervalMs = 20;

    FileList& m_list;
    QStringList m_pending;
    QElapsedTimer m_sinceFlush;
};

} // namespace

std::optional<QStringList> listSubfolders(const QString& folder)
{
    const platform::DirectoryListing listing = platform::readDirectory(folder);
    if (listing.status == platform::ListingStatus::Unlistable) {
        return std::nullopt;
    }
    QStringList names;
    for (const platform::DirectoryEntry& entry : listing.entries) {
        if (entry.kind == platform::EntryKind::Folder) {
            names << entry.name;
        }
    }
    sortByName(names);
    return names;
}

std::function<void()> eventLoopYield(int intervalMs)
{
    auto sinceLastTurn = std::make_shared<QElapsedTimer>();
    return [sinceLastTurn, intervalMs] {
        if (!sinceLastTurn->isValid() || sinceLastTurn->hasExpired(intervalMs)) {
            QCoreApplication::processEvents();
            sinceLastTurn->start();
        }
    };
}

bool HasBadNameChars(const QString& name)
{
    const QList<uint> codePoints = name.toUcs4();
    return std::any_of(codePoints.begin(), codePoints.end(),
                       [](uint code) { return code < 32 || (code >= 127 && code <= 159) || code == u'?'; });
}

void GetSubDirectories2016(QStringList& collection, bool recurse, core::Dialogs& dialogs, const ScanHooks& hooks)
{
    FolderTreeScan scan(dialogs, hooks);
    scan.rememberVisited(collection);
    scan.expand(collection, recurse);
}

void AddFolderTree(FileList& list, const QString& folder, const QString& pattern, core::Dialogs& dialogs,
                   const ScanHooks& hooks)
{
    QStringList collection{folder + separator()};
    FolderTreeScan scan(dialogs, hooks, pattern);
    scan.rememberVisited(collection);
    scan.expand(collection, true);
    BatchedAppend batch(list);
    for (const QString& entry : std::as_const(collection)) {
        batch.add(scan.filesOf(entry));
        hooks.yield();
    }
    batch.flush();
}

} // namespace filelist
