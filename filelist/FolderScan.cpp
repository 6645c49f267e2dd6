#include "filelist/FolderScan.h"

#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/StepLayout.h"
#include "filelist/FileList.h"
#include "filelist/PathHelpers.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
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

// Hidden folders (the Trash, ".git", programs' backups) hold copies the user did not
// mean to list, so the scan keeps out of them as it does of system folders.
bool isScannableFolderName(const QString& name)
{
    return name.size() < kMaxNameLength && !HasBadNameChars(name) && !name.contains(u'?') &&
           name != QLatin1String(".") && name != QLatin1String("..") && !isHiddenName(name);
}

bool mayLookInto(const QString& folder)
{
    if (isRootFolder(folder)) {
        return true;
    }
    const int attributes = attributeValue(folder);
    return attributes != kSystemFolder && attributes != kSystemFolderLink;
}

// One expansion of a folder collection. It remembers every real folder it has taken in,
// so that a symbolic link back to one of them (a loop) is not followed again.
class FolderTreeScan {
public:
    FolderTreeScan(core::Dialogs& dialogs, const ScanHooks& hooks) : m_dialogs(dialogs), m_hooks(hooks) {}

    void rememberVisited(const QStringList& folders)
    {
        for (const QString& folder : folders) {
            isFirstVisit(folder);
        }
    }

    void expand(QStringList& collection, bool recurse);

private:
    bool isFirstVisit(const QString& folder)
    {
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (real.isEmpty()) {
            return true; // not there at all: the directory test drops it later
        }
        if (m_visited.contains(real)) {
            return false;
        }
        m_visited.insert(real);
        return true;
    }

    // The subfolder names, an empty list after a failure that keeps the folder, or no
    // value when the folder is gone or access to it is denied.
    std::optional<QStringList> subfolderNames(const QString& folder)
    {
        try {
            return m_hooks.listSubfolders(folder);
        } catch (...) {
            return QStringList();
        }
    }

    core::Dialogs& m_dialogs;
    const ScanHooks& m_hooks;
    QSet<QString> m_visited;
};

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
        if (g.test(TestFolderUsable, [&] { return !(IsDirectory(folder) && folder.size() < kMaxPathLength); })) {
            continue;
        }
        g.step(YieldBeforeFolder, [&] { m_hooks.yield(); });
        if (!g.test(TestMayLookInto, [&] { return mayLookInto(folder); })) {
            continue;
        }
        g.mark(ReadSubfolders);
        const std::optional<QStringList> names = subfolderNames(folder);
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
        if (g.test(TestFoundIsFolder, [&] { return IsDirectory(folder); })) {
            g.step(YieldPerFound, [&] { m_hooks.yield(); });
            if (g.test(TestMayAddFound, [&] { return mayLookInto(folder); })) {
                g.step(AddFound, [&] { collection << folder; });
            }
        }
    }
}

// Lock files other programs keep beside an open document: Word's owner files
// ("~$name.docx") and LibreOffice's (".~lock.name.docx#", which "*.doc" would take).
bool isLockFileName(const QString& name)
{
    return name.startsWith(u'~') || name.startsWith(QLatin1String(".~lock."));
}

void addMatchingFiles(FileList& list, const QString& folder, const QString& pattern)
{
    for (const QString& name : ListFiles(folder, pattern)) {
        // Hidden files include our own temporary files of a save under way.
        if (isLockFileName(name) || isHiddenName(name)) {
            continue;
        }
        // ListFiles has just opened each name it returns, so it is not opened again here.
        const QString path = folder + separator() + name;
        if (attributeValue(path) != kOwnerFile) {
            list.append(CleanPath(path));
        }
    }
}

} // namespace

std::optional<QStringList> listSubfolders(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        return std::nullopt;
    }
    QStringList names;
    QDirIterator search(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (search.hasNext()) {
        search.next();
        names << search.fileName();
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
    GetSubDirectories2016(collection, true, dialogs, hooks);
    for (const QString& entry : std::as_const(collection)) {
        // Listing a large tree's files takes long too, so the window gets its turn per folder.
        hooks.yield();
        addMatchingFiles(list, entry.chopped(1), pattern);
    }
}

} // namespace filelist
