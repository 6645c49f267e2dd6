/*
 * Tests the folder scan that fills a file list, running it on real temporary trees that init
 * builds fresh before each test. scan() feeds a PlainFileList through AddFolderTree and returns
 * its entries, so each test compares the native paths found with relative paths joined to the
 * root. ScanHooks let a test replace the subfolder listing or make the yield step throw, and
 * ScriptedDialogs records any error box, which most tests require to stay empty.
 */
#include "PlainFileList.h"
#include "ScriptedDialogs.h"
#include "TreeFixture.h"
#include "core/Guard.h"
#include "filelist/FolderScan.h"
#include "filelist/PathHelpers.h"

#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace filelist;

namespace {

// Level one: a, b, the hidden .hid, and folders with names the scan refuses; level two: a/x, b/deep.
const QStringList kTree{
    "top.doc",
    "~$top.doc",
    ".hidden.doc",
    "notes.txt",
    ".hid/h.doc",
    "a/a1.doc",
    "a/a2.txt",
    "a/x/ax.doc",
    "b/b1.docx",
    "b/deep/d.doc",
    "bad?name/q.doc",
    "ctl\x01/c.doc",
    "c1\u0085/e.doc",
    "empty/",
    // Lock files of documents open in LibreOffice: "*.doc" matches them, the scan skips them.
    ".~lock.top.doc#",
    "b/.~lock.b1.docx#",
};
// Breadth-first: the chosen folder's files, then level one's, then level two's, each
// folder's names sorted ignoring case. Hidden files and folders are left out.
const QStringList kExpectedDocs{
    "top.doc", "a/a1.doc", "b/b1.docx", "a/x/ax.doc", "b/deep/d.doc",
};

// A folder as GetSubDirectories2016 stores it, with native separators; a relative path ending in
// '/' keeps its trailing separator, and an empty one gives the root followed by a single
// separator.
QString folderEntry(const QString& root, const QString& relative)
{
    return QDir::toNativeSeparators(root + "/" + relative);
}

} // namespace

class TestFolderScan : public QObject {
    Q_OBJECT

private slots:
    void init();
    void getSubDirectories_isBreadthFirstAndSkipsBadNames();
    void addFolderTree_listsFilesBreadthFirstWithSkips();
    void addFolderTree_folderWithTrailingSeparatorGivesNoDoubledSeparator();
    void hiddenNames_areLeftOut_data();
    void hiddenNames_areLeftOut();
    void unlistableFolder_isDropped_data();
    void unlistableFolder_isDropped();
    void unreadableFolderOnDisk_isDroppedSilently();
    void linkLoops_endAndOtherLinksAreFollowed();
    void entryKinds_linksToFilesListedSpecialFilesSkipped();
    void failingStep_isReportedAndTheScanGoesOn();

private:
    QStringList scan(const QString& folder, const QString& pattern, const ScanHooks& hooks = {});
    QStringList expected(const QStringList& relative) const { return nativePaths(m_root->path(), relative); }

    // Held by pointer so that init can replace it with a new temporary folder, removing the old
    // one, before each test.
    std::unique_ptr<QTemporaryDir> m_root;
    testsupport::ScriptedDialogs m_dialogs;
};

void TestFolderScan::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    makeTree(m_root->path(), kTree);
    m_dialogs.clear();
}

QStringList TestFolderScan::scan(const QString& folder, const QString& pattern, const ScanHooks& hooks)
{
    PlainFileList list;
    AddFolderTree(list, folder, pattern, m_dialogs, hooks);
    return list.entries();
}

// Starting from the root alone, the collection grows level by level, level one's folders and then
// level two's; .hid and the folders whose names hold '?', a control character or U+0085 never
// appear.
void TestFolderScan::getSubDirectories_isBreadthFirstAndSkipsBadNames()
{
    const QString sep = QDir::separator();
    QStringList collection{folderEntry(m_root->path(), "")};
    GetSubDirectories2016(collection, true, m_dialogs);
    const QStringList relative{"", "a/", "b/", "empty/", "a/x/", "b/deep/"};
    QStringList want;
    for (const QString& folder : relative) {
        want << folderEntry(m_root->path(), folder);
    }
    QCOMPARE(collection, want);
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestFolderScan::addFolderTree_listsFilesBreadthFirstWithSkips()
{
    const QString root = QDir::toNativeSeparators(m_root->path());
    QCOMPARE(scan(root, "*.doc"), expected(kExpectedDocs));
    QCOMPARE(scan(root, "*.txt"), expected({"notes.txt", "a/a2.txt"}));
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestFolderScan::addFolderTree_folderWithTrailingSeparatorGivesNoDoubledSeparator()
{
    // A root comes from the picker with its separator; joining adds a second one, which
    // must not reach the list.
    const QString root = QDir::toNativeSeparators(m_root->path()) + QDir::separator();
    // The result must match the scan without the trailing separator exactly, paths included.
    QCOMPARE(scan(root, "*.doc"), expected(kExpectedDocs));
#ifndef Q_OS_WIN
    QCOMPARE(CleanPath("//top.doc"), QString("/top.doc"));
#endif
}

void TestFolderScan::hiddenNames_areLeftOut_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("want");
    // The Trash lies under the hidden .local folder, so its copy is never reached even with the
    // pattern *.*.
    QTest::newRow("the Trash") << QStringList{"Report.docx", ".local/share/Trash/files/Report.docx"} << ""
                               << "*.*" << QStringList{"Report.docx"};
    QTest::newRow("a repository") << QStringList{"w/v.doc", "w/.git/objects/v.doc"} << ""
                                  << "*.doc" << QStringList{"w/v.doc"};
    QTest::newRow("a hidden file") << QStringList{"d.docx", ".draft.docx"} << ""
                                   << "*.docx" << QStringList{"d.docx"};
    // The temporary names of a save start with '.', so they are skipped as hidden; Report.docx
    // still matches "*.doc", as b1.docx does in kExpectedDocs.
    QTest::newRow("a save's temporary file")
        << QStringList{"Report.docx", ".Report.docx.marrowby-Ab12Cd", "o/.Old.doc.marrowby-zZ09xY"} << ""
        << "*.doc" << QStringList{"Report.docx"};
    // The user may choose a hidden folder on purpose; only what is hidden below it is left out.
    QTest::newRow("a hidden folder chosen") << QStringList{".k/k.doc", ".k/.x/x.doc", ".k/s/s.doc"} << ".k"
                                            << "*.doc" << QStringList{".k/k.doc", ".k/s/s.doc"};
}

void TestFolderScan::hiddenNames_areLeftOut()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, from);
    QFETCH(QString, pattern);
    QFETCH(QStringList, want);
    QTemporaryDir root;
    makeTree(root.path(), tree);
    // An empty from scans the temporary root itself.
    const QString folder = from.isEmpty() ? root.path() : root.filePath(from);
    QCOMPARE(scan(QDir::toNativeSeparators(folder), pattern), nativePaths(root.path(), want));
}

void TestFolderScan::unlistableFolder_isDropped_data()
{
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QStringList>("want");
    // Denied or gone: the folder contributes nothing, its subfolders neither.
    QTest::newRow("access denied") << false << QStringList{"top.doc", "a/a1.doc", "a/x/ax.doc"};
    // Any other failure ends only the listing of its subfolders; its own files stay.
    QTest::newRow("other failure") << true << QStringList{"top.doc", "a/a1.doc", "b/b1.docx", "a/x/ax.doc"};
}

void TestFolderScan::unlistableFolder_isDropped()
{
    QFETCH(bool, throws);
    QFETCH(QStringList, want);
    const QString refused = folderEntry(m_root->path(), "b/");
    ScanHooks hooks;
    // Every folder except b goes to the real listSubfolders; for b the hook either returns no list
    // or throws.
    hooks.listSubfolders = [&](const QString& folder) -> std::optional<QStringList> {
        if (folder != refused) {
            return listSubfolders(folder);
        }
        if (throws) {
            throw std::runtime_error("I/O error");
        }
        return std::nullopt;
    };
    QCOMPARE(scan(QDir::toNativeSeparators(m_root->path()), "*.doc", hooks), expected(want));
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestFolderScan::unreadableFolderOnDisk_isDroppedSilently()
{
    // The superuser ignores permission bits, so the folder would still be read and the test would
    // prove nothing.
    if (::geteuid() == 0) {
        QSKIP("permissions do not stop the superuser from reading");
    }
    const QString locked = m_root->filePath("b");
    // Clearing every permission bit makes b unreadable; the bits are restored straight after the
    // scan, before any check can return early, so the temporary folder can still be removed.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const QStringList found = scan(QDir::toNativeSeparators(m_root->path()), "*.doc");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(found, expected({"top.doc", "a/a1.doc", "a/x/ax.doc"}));
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestFolderScan::linkLoops_endAndOtherLinksAreFollowed()
{
    QTemporaryDir outside;
    makeTree(outside.path(), {"o.doc"});
    // Links back to the top, to a folder itself, and to a folder already scanned must add nothing;
    // only the link to a new folder adds its o.doc, listed last under b.
    QVERIFY(QFile::link(m_root->path(), m_root->filePath("a/loop")));          // back to the top
    QVERIFY(QFile::link(m_root->filePath("a"), m_root->filePath("a/self")));   // to its own folder
    QVERIFY(QFile::link(m_root->filePath("a/x"), m_root->filePath("b/twin"))); // to a folder scanned already
    QVERIFY(QFile::link(outside.path(), m_root->filePath("b/zoutside")));      // somewhere new

    QCOMPARE(scan(QDir::toNativeSeparators(m_root->path()), "*.doc"),
             expected(kExpectedDocs + QStringList{"b/zoutside/o.doc"}));
}

void TestFolderScan::entryKinds_linksToFilesListedSpecialFilesSkipped()
{
    // The folder read gives each entry's kind; a link is taken for what it names.
    QTemporaryDir root;
    // folder.doc is a folder whose name matches the pattern: it is entered, not listed as a file.
    makeTree(root.path(), {"real.doc", "folder.doc/inner.doc"});
    QVERIFY(QFile::link(root.filePath("real.doc"), root.filePath("link.doc")));
    // broken.doc points at a file that does not exist and pipe.doc is a FIFO, so neither is
    // listed, while link.doc is listed as a file, sorted before real.doc.
    QVERIFY(QFile::link(root.filePath("gone.doc"), root.filePath("broken.doc")));
    QCOMPARE(::mkfifo(QFile::encodeName(root.filePath("pipe.doc")).constData(), 0600), 0);

    QCOMPARE(scan(QDir::toNativeSeparators(root.path()), "*.doc"),
             nativePaths(root.path(), {"link.doc", "real.doc", "folder.doc/inner.doc"}));
}

void TestFolderScan::failingStep_isReportedAndTheScanGoesOn()
{
    // Only the first yield throws; the failure goes to a single error box and the scan still
    // returns the full list.
    int yields = 0;
    ScanHooks hooks;
    hooks.yield = [&] {
        if (++yields == 1) {
            throw core::Failure("Out of memory");
        }
    };
    QCOMPARE(scan(QDir::toNativeSeparators(m_root->path()), "*.doc", hooks), expected(kExpectedDocs));
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY(m_dialogs.messages()[0].startsWith(
        "Out of memory\r\nin Tessaly2021/08/31.AddFolder.GetSubDirectories2016 at line 106\r\r"));
}

QTEST_GUILESS_MAIN(TestFolderScan)
#include "tst_folderscan.moc"
