/*
 * Checks the file list commands: adding chosen files, dropping paths, clearing the list, removing
 * the selection and scanning a folder by extension. Each test drives a command with a
 * PlainFileList and a ScriptedDialogs object. That object hands out answers queued in advance and
 * records every dialog shown, so a test can check both the resulting entries and each dialog's
 * kind, text and proposed value. The add and drop tests share the folder built once in
 * initTestCase. The folder scan tests build a ScanRun, which gives each run its own settings file
 * and logs every busy pointer change.
 */
#include "PlainFileList.h"
#include "ScriptedDialogs.h"
#include "TreeFixture.h"
#include "core/AppTitle.h"
#include "core/Settings.h"
#include "filelist/ListCommands.h"

#include <QTemporaryDir>
#include <QTest>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace filelist;
using Kind = testsupport::ScriptedDialogs::Kind;

class TestListCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void addWordFiles_data();
    void addWordFiles();
    void drop_takesRegularFilesOnly_data();
    void drop_takesRegularFilesOnly();
    void clearList_refusedWhileBusy();
    void removeSelected_data();
    void removeSelected();
    void folderScan_cancelledPromptStopsBeforeThePicker();
    void folderScan_extensionIsSavedEvenWhenThePickerIsCancelled();
    void folderScan_data();
    void folderScan();

private:
    // A path in the folder of test files, as the platform writes it.
    QString inFiles(const QString& name) const;

    // Documents, a named pipe, links to both and an empty subfolder.
    QTemporaryDir m_files;
};

// Runs once before all test functions, so the files, the pipe and the links exist for every row
// that names them. A failing check here skips the rest of the run.
void TestListCommands::initTestCase()
{
    QVERIFY(m_files.isValid());
    // The trailing slash marks sub as the empty subfolder; it contributes no entries when the
    // whole folder is scanned.
    makeTree(m_files.path(), {"a.doc", "b.doc", "sub/"});
#ifndef Q_OS_WIN
    // Named pipes and symbolic links are POSIX's (QFile::link makes a shortcut on Windows).
    QCOMPARE(::mkfifo(QFile::encodeName(m_files.filePath("pipe.doc")).constData(), 0600), 0);
    // link.doc points at a.doc and pipelink.doc at the pipe, so the rows can tell a link to a
    // document from a link to a pipe.
    QVERIFY(QFile::link(m_files.filePath("a.doc"), m_files.filePath("link.doc")));
    QVERIFY(QFile::link(m_files.filePath("pipe.doc"), m_files.filePath("pipelink.doc")));
#endif
}

// Converts the temporary path to native separators before joining, so expected entries have the
// same form the commands store.
QString TestListCommands::inFiles(const QString& name) const
{
    return QDir::toNativeSeparators(m_files.path()) + QDir::separator() + name;
}

// Every row starts from a list holding b.doc, so each expected list begins with that entry. A
// cancelled dialog chooses nothing and must leave the list as it was.
void TestListCommands::addWordFiles_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("expected");
    const QString sep = QDir::separator();
    const QString first = inFiles("b.doc");
    QTest::newRow("cancelled") << QStringList() << QStringList{first};
    // One file goes in exactly as the dialog gives it.
    QTest::newRow("one file unchanged") << QStringList{inFiles(sep + "a.doc")}
                                        << QStringList{first, inFiles(sep + "a.doc")};
    // Prepending sep doubles the separator, for example folder, two separators, then a.doc. With
    // several files the pair is collapsed, while the single-file row above keeps it.
    QTest::newRow("several in the dialog's order, cleaned")
        << QStringList{inFiles(sep + "b.doc"), inFiles(sep + "a.doc")}
        << QStringList{first, inFiles("b.doc"), inFiles("a.doc")};
    // A file already listed is not skipped: it is listed a second time.
    QTest::newRow("a listed file again") << QStringList{first} << QStringList{first, first};
#ifndef Q_OS_WIN
    // A named pipe would stall the run; a link to a document is a document.
    QTest::newRow("one named pipe") << QStringList{inFiles("pipe.doc")} << QStringList{first};
    // Only the pipe and the link to it are dropped. The rest keep the dialog's order, and link.doc
    // stays under its own name.
    QTest::newRow("pipes among documents")
        << QStringList{inFiles("pipe.doc"), inFiles("a.doc"), inFiles("pipelink.doc"), inFiles("link.doc")}
        << QStringList{first, inFiles("a.doc"), inFiles("link.doc")};
#endif
}

// Besides the entries, checks that exactly one open-files dialog was shown, with its title and its
// filter string of descriptions and patterns joined by bars.
void TestListCommands::addWordFiles()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, expected);
    testsupport::ScriptedDialogs dialogs;
    dialogs.queueFiles(chosen);
    PlainFileList list({inFiles("b.doc")});

    filelist::addWordFiles(list, dialogs);

    QCOMPARE(list.entries(), expected);
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown()[0].kind, Kind::OpenFiles);
    QCOMPARE(dialogs.shown()[0].text, QString("Add File(s) - Hold Ctrl to select multiple files"));
    QCOMPARE(dialogs.shown()[0].proposed,
             QString("Word Documents (*.do*;*.rtf;*.odt)|*.do*;*.rtf;*.odt|All Files (*)|*"));
}

void TestListCommands::drop_takesRegularFilesOnly_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("expected");
#ifndef Q_OS_WIN
    QTest::newRow("a document and a link to one")
        << QStringList{inFiles("a.doc"), inFiles("link.doc")} << QStringList{inFiles("a.doc"), inFiles("link.doc")};
    QTest::newRow("a named pipe and a link to it")
        << QStringList{inFiles("pipe.doc"), inFiles("b.doc"), inFiles("pipelink.doc")} << QStringList{inFiles("b.doc")};
#endif
    // /dev/null is not a regular file, so only a.doc is added. In the next row gone.doc does not
    // exist and adds nothing.
    QTest::newRow("a device") << QStringList{"/dev/null", inFiles("a.doc")} << QStringList{inFiles("a.doc")};
    QTest::newRow("gone") << QStringList{inFiles("gone.doc")} << QStringList();
    // A folder's tree is scanned, which takes regular files only.
#ifndef Q_OS_WIN
    QTest::newRow("a folder holding a pipe") << QStringList{QDir::toNativeSeparators(m_files.path())}
                                             << QStringList{inFiles("a.doc"), inFiles("b.doc"), inFiles("link.doc")};
#else
    QTest::newRow("a folder") << QStringList{QDir::toNativeSeparators(m_files.path())}
                              << QStringList{inFiles("a.doc"), inFiles("b.doc")};
#endif
}

// No row may open a dialog, so a drop never asks the user anything.
void TestListCommands::drop_takesRegularFilesOnly()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, expected);
    testsupport::ScriptedDialogs dialogs;
    PlainFileList list;
    addDroppedPaths(list, dropped, dialogs);
    QCOMPARE(list.entries(), expected);
    QVERIFY(dialogs.shown().isEmpty());
}

// The bool is the busy flag. While it is true the list keeps both entries; once it is false the
// list is emptied. No message is shown either way.
void TestListCommands::clearList_refusedWhileBusy()
{
    testsupport::ScriptedDialogs dialogs;
    PlainFileList list({"a", "b"});
    clearList(list, true, dialogs);
    QCOMPARE(list.count(), 2);
    clearList(list, false, dialogs);
    QCOMPARE(list.count(), 0);
    QVERIFY(dialogs.shown().isEmpty());
}

// selected counts from 1, with 0 meaning nothing is selected. Selecting 2 in a, b, c removes b and
// leaves a, c.
void TestListCommands::removeSelected_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("selected entry removed, later ones move up")
        << QStringList{"a", "b", "c"} << 2 << false << QStringList{"a", "c"};
    QTest::newRow("refused while busy") << QStringList{"a", "b", "c"} << 2 << true << QStringList{"a", "b", "c"};
    QTest::newRow("nothing selected") << QStringList{"a", "b"} << 0 << false << QStringList{"a", "b"};
    // An empty list with nothing selected must stay empty without failing.
    QTest::newRow("empty list") << QStringList() << 0 << false << QStringList();
}

void TestListCommands::removeSelected()
{
    QFETCH(QStringList, entries);
    QFETCH(int, selected);
    QFETCH(bool, busy);
    QFETCH(QStringList, expected);
    PlainFileList list(entries);
    list.selectEntry(selected);
    filelist::removeSelected(list, busy);
    QCOMPARE(list.entries(), expected);
}

namespace {

// Each run keeps its settings in settings.ini inside its own temporary home, so no test sees
// another's saved extension or folder.
struct ScanRun {
    QTemporaryDir home;
    core::Settings settings{home.filePath("settings.ini")};
    testsupport::ScriptedDialogs dialogs;
    PlainFileList list;
    // Records each showBusyPointer call, in order, as busy or default.
    QStringList pointer;

    // The window is local to this call, so the lambdas' captures by reference stay valid for as
    // long as the scan can call them.
    void run()
    {
        FolderScanWindow window;
        window.browseForFolder = [&](const QString& prompt, const QString& initial) {
            return dialogs.folder(prompt, initial);
        };
        window.showBusyPointer = [&](bool busy) { pointer << (busy ? "busy" : "default"); };
        addAllWordFilesInFolder(list, dialogs, settings, window);
    }
};

} // namespace

// With no answer queued, the input prompt is cancelled. Only the prompt is shown, nothing is saved
// under Extension, and the pointer never turns busy. With no saved extension, the prompt proposes
// doc.
void TestListCommands::folderScan_cancelledPromptStopsBeforeThePicker()
{
    ScanRun scan;
    scan.run();
    QCOMPARE(scan.dialogs.shown().size(), 1);
    const auto& prompt = scan.dialogs.shown()[0];
    QCOMPARE(prompt.kind, Kind::Input);
    QCOMPARE(prompt.text, QString("Enter file extension to load:\r\r"
                                  "(* for all files, txt for all txt files, doc for all doc files, etc.)"));
    QCOMPARE(prompt.caption, core::applicationTitle());
    QCOMPARE(prompt.proposed, QString("doc"));
    QVERIFY(!scan.settings.contains("Extension"));
    QVERIFY(scan.pointer.isEmpty());
}

// The typed extension is saved before the folder picker opens, so cancelling the picker still
// keeps txt. The saved LastFolder is proposed to the picker and left unchanged, and no files are
// added.
void TestListCommands::folderScan_extensionIsSavedEvenWhenThePickerIsCancelled()
{
    ScanRun scan;
    scan.settings.write("LastFolder", "/earlier");
    scan.dialogs.queueInput("txt");
    scan.run();
    QCOMPARE(scan.settings.read("Extension", ""), QString("txt"));
    QCOMPARE(scan.dialogs.shown().size(), 2);
    QCOMPARE(scan.dialogs.shown()[1].kind, Kind::Folder);
    QCOMPARE(scan.dialogs.shown()[1].text, QString("Please select folder:"));
    QCOMPARE(scan.dialogs.shown()[1].proposed, QString("/earlier"));
    QCOMPARE(scan.settings.read("LastFolder", ""), QString("/earlier"));
    QVERIFY(scan.list.entries().isEmpty());
    QVERIFY(scan.pointer.isEmpty());
}

// Over the tree built in folderScan, * takes every file, including readme, which has no dot. txt
// takes only b.txt. doc also takes sub/c.docx, so subfolders are searched and longer extensions
// that begin with doc count.
void TestListCommands::folderScan_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("star takes every file") << "*" << QStringList{"a.doc", "b.txt", "readme", "sub/c.docx"};
    QTest::newRow("txt takes txt only") << "txt" << QStringList{"b.txt"};
    QTest::newRow("doc takes docx too") << "doc" << QStringList{"a.doc", "sub/c.docx"};
}

// The saved xls is what the prompt proposes. Afterwards the answer and the chosen folder replace
// the saved values, the pointer goes busy and then back to default, and no message is shown.
void TestListCommands::folderScan()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, expected);
    QTemporaryDir tree;
    makeTree(tree.path(), {"a.doc", "b.txt", "readme", "sub/c.docx"});
    const QString folder = QDir::toNativeSeparators(tree.path());

    ScanRun scan;
    scan.settings.write("Extension", "xls");
    scan.dialogs.queueInput(answer);
    scan.dialogs.queueFolder(folder);
    scan.run();

    QCOMPARE(scan.list.entries(), nativePaths(tree.path(), expected));
    QCOMPARE(scan.dialogs.shown()[0].proposed, QString("xls"));
    QCOMPARE(scan.settings.read("Extension", ""), answer);
    QCOMPARE(scan.settings.read("LastFolder", ""), folder);
    QCOMPARE(scan.pointer, QStringList({"busy", "default"}));
    QCOMPARE(scan.dialogs.messages(), QStringList());
}

QTEST_GUILESS_MAIN(TestListCommands)
#include "tst_listcommands.moc"
