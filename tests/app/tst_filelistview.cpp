/*
 * Drives a shown FileListView through synthetic mouse, key and drag-and-drop events, then checks
 * the entry texts, the selection and the pointer shape that result. ShownList wraps one list with
 * scripted dialogs and a busy flag that the list reads through its busy test, so a test can change
 * the flag between gestures to see which of them a run refuses. fileListData builds URL drag data
 * for the drop tests, and Window builds a whole Form1 over a temporary settings store to check the
 * pointer rule and the buttons that feed the list. Positions given to the helpers count from 1, as
 * the list's own entry methods do.
 */
#include "../filelist/TreeFixture.h"
#include "FormControls.h"
#include "RecordingAutomation.h"
#include "ScriptedDialogs.h"
#include "app/FileListView.h"
#include "app/Form1.h"
#include "core/Settings.h"
#include "filelist/PathHelpers.h"

#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using app::FileListView;

namespace {

// A list with entries, shown so that positions map to entries.
struct ShownList {
    explicit ShownList(const QStringList& entries)
    {
        view.setDialogs(dialogs);
        // The lambda captures this, so it reads the busy member each time the list asks, and a
        // test may change busy after construction.
        view.setBusyTest([this] { return busy; });
        view.setDragIconPath(QString());
        for (const QString& text : entries) {
            view.append(text);
        }
        // The list is resized, shown and waited on until exposed, because visualItemRect, and
        // every mouse position taken from it, maps to a row only once the view is laid out on
        // screen.
        view.resize(320, 240);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    // entryText counts from 1, so the loop runs from 1 to count and yields the texts in list
    // order; an empty list gives an empty QStringList.
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 1; i <= view.count(); ++i) {
            texts << view.entryText(i);
        }
        return texts;
    }
    // Turns a 1-based position into the centre of that row in viewport coordinates, which the
    // mouse helpers expect; position 1 maps to topLevelItem(0).
    QPoint centreOf(int position) { return view.visualItemRect(view.topLevelItem(position - 1)).center(); }
    QWidget* viewport() { return view.viewport(); }

    // Sends a drag of the data over the list and drops it; true when the list took it.
    bool dragAndDrop(QMimeData& data)
    {
        const QPoint at = viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &move);
        // Acceptance is read before the drop: the list must accept both the enter and the move and
        // pick an action other than IgnoreAction. The drop is sent either way, so a refused drop
        // still reaches the list and a test can check that it changed nothing.
        const bool accepted = enter.isAccepted() && move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &drop);
        return accepted;
    }

    // Declared before view, so dialogs and busy are built before the view that refers to them and
    // destroyed after it.
    testsupport::ScriptedDialogs dialogs;
    bool busy = false;
    FileListView view;
};

// Builds drag data holding one local-file URL per path, in the given order; the caller owns the
// returned object, which the drop test keeps in a unique_ptr.
QMimeData* fileListData(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data->setUrls(urls);
    return data;
}

} // namespace

// Each slot that has a _data twin runs once for every row the twin adds.
class TestFileListView : public QObject {
    Q_OBJECT

private slots:
    void removal_data();
    void removal();
    void slowDrag_movesTheFirstOfThreeToThirdPlace();
    void drag_neverExchangesEqualTextsAndJumpsExchangeDirectly();
    void drag_refusedWhileBusy_data();
    void drag_refusedWhileBusy();
    void drag_showsTheDragIconWhenPresent_data();
    void drag_showsTheDragIconWhenPresent();
    void drop_appendsFilesUnchangedAndFolderTreesInOrder();
    void commandLine_addsPathsAsADropDoes();
    void drop_refusesDataThatIsNoFileList_data();
    void drop_refusesDataThatIsNoFileList();
    void pointerRule_data();
    void pointerRule();
    void window_buttonsAndGesturesReachTheList();
};

// Only an idle Delete or an idle double-click on the second entry removes it; a busy list or
// another key leaves all three, and Delete on an empty list leaves it empty.
void TestFileListView::removal_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("expected");
    const QStringList abc{"a", "b", "c"};
    QTest::newRow("Delete removes the selected entry") << "Delete" << false << abc << QStringList{"a", "c"};
    QTest::newRow("other keys do nothing") << "A" << false << abc << abc;
    QTest::newRow("Delete refused while busy") << "Delete" << true << abc << abc;
    QTest::newRow("Delete on an empty list") << "Delete" << false << QStringList() << QStringList();
    QTest::newRow("double-click removes the entry") << "double-click" << false << abc << QStringList{"a", "c"};
    QTest::newRow("double-click refused while busy") << "double-click" << true << abc << abc;
}

void TestFileListView::removal()
{
    QFETCH(QString, gesture);
    QFETCH(bool, busy);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expected);
    ShownList list(entries);
    list.busy = busy;
    if (gesture == "double-click") {
        // QTest sends the double-click alone; a real one follows a click.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.centreOf(2));
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.centreOf(2));
    } else {
        // Delete acts on the selected entry, so the second entry is selected before the key; the A
        // row checks that a key without a binding leaves every entry in place.
        list.view.selectEntry(2);
        QTest::keyClick(&list.view, gesture == "Delete" ? Qt::Key_Delete : Qt::Key_A);
    }
    QCOMPARE(list.entries(), expected);
}

void TestFileListView::slowDrag_movesTheFirstOfThreeToThirdPlace()
{
    // Press on entry 1, then move over 2 and 3: each move over the next entry swaps the dragged
    // one forward, so first, second, third becomes second, first, third and then second, third,
    // first, and the selection follows the dragged entry to position 3.
    ShownList list({"first", "second", "third"});
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, list.centreOf(1));
    QTest::mouseMove(list.viewport(), list.centreOf(2));
    QCOMPARE(list.entries(), QStringList({"second", "first", "third"}));
    QTest::mouseMove(list.viewport(), list.centreOf(3));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, list.centreOf(3));
    QCOMPARE(list.entries(), QStringList({"second", "third", "first"}));
    QCOMPARE(list.view.selectedEntry(), 3);

    // After the release, moving over the list changes nothing.
    QMouseEvent hover(QEvent::MouseMove, list.centreOf(1), list.viewport()->mapToGlobal(list.centreOf(1)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // A raw move with no button held, sent straight to the viewport, checks that the release ended
    // the drag state.
    QCoreApplication::sendEvent(list.viewport(), &hover);
    QCOMPARE(list.entries(), QStringList({"second", "third", "first"}));
}

void TestFileListView::drag_neverExchangesEqualTextsAndJumpsExchangeDirectly()
{
    // Moving the first "same" over the second leaves both the order and the selection at position
    // 1; had the equal texts been swapped, the selection would have moved to 2.
    ShownList list({"same", "same", "other", "last"});
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, list.centreOf(1));
    QTest::mouseMove(list.viewport(), list.centreOf(2));
    QCOMPARE(list.entries(), QStringList({"same", "same", "other", "last"}));
    QCOMPARE(list.view.selectedEntry(), 1);
    // Jumping past an entry exchanges the two paths; the one in between stays.
    QTest::mouseMove(list.viewport(), list.centreOf(4));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, list.centreOf(4));
    // The dragged entry is still at position 1, so the jump to 4 swaps positions 1 and 4 directly:
    // same, same, other, last becomes last, same, other, same.
    QCOMPARE(list.entries(), QStringList({"last", "same", "other", "same"}));
}

void TestFileListView::drag_refusedWhileBusy_data()
{
    // A run walks the list by position: an exchange behind and ahead of it would process
    // one document twice and another never, so the order holds still while busy.
    QTest::addColumn<bool>("busyAtPress");
    QTest::addColumn<bool>("busyAfterFirstMove");
    QTest::addColumn<QStringList>("expected");
    // Idle, a, b, c becomes b, a, c after the first move and b, c, a after the second; busy at the
    // press refuses the whole drag, and busy after the first move keeps the first swap but refuses
    // the second.
    QTest::newRow("idle") << false << false << QStringList{"b", "c", "a"};
    QTest::newRow("busy throughout") << true << true << QStringList{"a", "b", "c"};
    QTest::newRow("a run starts during the drag") << false << true << QStringList{"b", "a", "c"};
}

void TestFileListView::drag_refusedWhileBusy()
{
    QFETCH(bool, busyAtPress);
    QFETCH(bool, busyAfterFirstMove);
    QFETCH(QStringList, expected);
    ShownList list({"a", "b", "c"});
    list.busy = busyAtPress;
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, list.centreOf(1));
    QTest::mouseMove(list.viewport(), list.centreOf(2));
    // The flag changes between the two moves, and the busy test installed by ShownList reads it
    // again at the second move.
    list.busy = busyAfterFirstMove;
    QTest::mouseMove(list.viewport(), list.centreOf(3));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, list.centreOf(3));
    QCOMPARE(list.entries(), expected);
}

void TestFileListView::drag_showsTheDragIconWhenPresent_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("drag.ico present") << true;
    QTest::newRow("drag.ico missing") << false;
}

void TestFileListView::drag_showsTheDragIconWhenPresent()
{
    QFETCH(bool, present);
    QTemporaryDir folder;
    // The icon path is set in both rows, so in the missing row the list is given the path of a
    // file that does not exist.
    const QString icon = folder.filePath("drag.ico");
    if (present) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QVERIFY(image.save(icon, "ICO"));
    }
    ShownList list({"a", "b"});
    list.view.setDragIconPath(icon);
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, list.centreOf(1));
    // While the button is down, the viewport shows a bitmap cursor when the icon file exists and
    // the plain arrow when it does not; after the release both rows are back to the arrow.
    QCOMPARE(list.viewport()->cursor().shape(), present ? Qt::BitmapCursor : Qt::ArrowCursor);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, list.centreOf(1));
    QCOMPARE(list.viewport()->cursor().shape(), Qt::ArrowCursor);
}

void TestFileListView::drop_appendsFilesUnchangedAndFolderTreesInOrder()
{
    QTemporaryDir root;
    // The tree holds top-level files, names beginning with ~$ at both levels and nested folders,
    // so the same names can be dropped as files and reached through folders.
    makeTree(root.path(), {"x.txt", "~$lock.doc", "z.doc", "one/a.doc", "one/~$a.doc", "one/deep/b.txt", "two/c.doc"});
    ShownList list({"earlier"});

    // Files go in as dropped, whatever their names; a path that has vanished is skipped.
    std::unique_ptr<QMimeData> files(
        fileListData(nativePaths(root.path(), {"z.doc", "~$lock.doc", "gone.doc", "x.txt"})));
    QVERIFY(list.dragAndDrop(*files));
    // Four paths are dropped but one has vanished, so the count goes from 1 to 4 and not 5;
    // QTRY_COMPARE polls in case the list adds dropped paths after the drop event returns.
    QTRY_COMPARE(list.view.count(), 4);

    // Each folder brings its whole tree, breadth-first, without "~" names.
    std::unique_ptr<QMimeData> folders(fileListData(nativePaths(root.path(), {"two", "one"})));
    QVERIFY(list.dragAndDrop(*folders));
    // The folders add three files in the dropped order, two before one: two/c.doc, then one/a.doc
    // and one/deep/b.txt, with one/~$a.doc left out, which makes 7.
    QTRY_COMPARE(list.view.count(), 7);

    QCOMPARE(list.entries(),
             QStringList{"earlier"} + nativePaths(root.path(), {"z.doc", "~$lock.doc", "x.txt", "two/c.doc",
                                                                "one/a.doc", "one/deep/b.txt"}));
    // Neither the vanished path nor the filtered name brings up a dialog.
    QVERIFY(list.dialogs.shown().isEmpty());
}

void TestFileListView::commandLine_addsPathsAsADropDoes()
{
    QTemporaryDir root;
    makeTree(root.path(), {"z.doc", "folder/b.doc", "folder/.hidden/h.doc", "folder/sub/c.doc"});
#ifndef Q_OS_WIN
    // Windows has no named pipes in folders: there "./pipe.doc" is a missing file, dropped alike.
    QCOMPARE(::mkfifo(QFile::encodeName(root.filePath("pipe.doc")).constData(), 0600), 0);
#endif
    // Relative paths are made absolute with the temporary root as the current folder, which is
    // restored before the list is built, so only the conversion depends on it.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root.path()));
    QStringList given;
    // A trailing separator, a ./ prefix, a named pipe and a missing file: addPaths takes z.doc and
    // the folder's tree but leaves out the .hidden file, the pipe and the missing file.
    for (const char* path : {"z.doc", "folder/", "./pipe.doc", "gone.doc"}) {
        given << filelist::absoluteNativePath(path);
    }
    QDir::setCurrent(before);
    ShownList list({"earlier"});

    list.view.addPaths(given);

    // The entries are expected in canonical form, with any symbolic link in the temporary root
    // resolved.
    QCOMPARE(list.entries(), QStringList{"earlier"} + nativePaths(QFileInfo(root.path()).canonicalFilePath(),
                                                                  {"z.doc", "folder/b.doc", "folder/sub/c.doc"}));
    QVERIFY(list.dialogs.shown().isEmpty());
}

void TestFileListView::drop_refusesDataThatIsNoFileList_data()
{
    // Each row supplies one kind of data: plain text that only looks like a path, or a URL that is
    // not a local file.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");
    QTest::newRow("text") << "C:\\some\\file.doc"
                          << "";
    QTest::newRow("web address") << ""
                                 << "https://example.org/a.doc";
}

void TestFileListView::drop_refusesDataThatIsNoFileList()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    QMimeData data;
    if (!text.isEmpty()) {
        data.setText(text);
    } else {
        data.setUrls({QUrl(url)});
    }
    ShownList list({"earlier"});
    QVERIFY(!list.dragAndDrop(data));
    // processEvents gives any queued addition a chance to run before the list is checked for its
    // single unchanged entry.
    QCoreApplication::processEvents();
    QCOMPARE(list.entries(), QStringList{"earlier"});
}

namespace {

// A main window with its own store and scripted dialogs.
struct Window {
    // home is declared first, so the store's folder exists when settings is built; form is
    // declared last, so it is built after, and destroyed before, the dialogs, settings and
    // automation it is given.
    QTemporaryDir home;
    core::Settings settings{home.filePath("store.ini")};
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingAutomation automation;
    app::Form1 form{dialogs, settings, automation};

    // Sends a move with no button held to widget point (2, 2), straight to the widget, so the
    // form's pointer rule sees a hover over that control.
    void moveOver(QWidget* widget)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    // The file list is addressed through its viewport, which receives its mouse moves; any other
    // name is looked up among the form's children and yields null when none matches.
    QWidget* control(const QString& name)
    {
        return name == "ListView1" ? ::control<app::FileListView>(form, "ListView1")->viewport()
                                   : form.findChild<QWidget*>(name);
    }
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 1; i <= ::control<app::FileListView>(form, "ListView1")->count(); ++i) {
            texts << ::control<app::FileListView>(form, "ListView1")->entryText(i);
        }
        return texts;
    }
};

} // namespace

void TestFileListView::pointerRule_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<Qt::CursorShape>("expected");
    // Each row starts with the hand pointer from a move over "Start Changing".
    QTest::newRow("push button") << "PushButton3" << false << Qt::PointingHandCursor;
    QTest::newRow("output folder button") << "PushButton11" << false << Qt::PointingHandCursor;
    QTest::newRow("window background") << "Canvas" << false << Qt::ArrowCursor;
    QTest::newRow("frame") << "Frame4" << false << Qt::ArrowCursor;
    QTest::newRow("colour swatch") << "Picture1" << false << Qt::ArrowCursor;
    QTest::newRow("file list") << "ListView1" << false << Qt::ArrowCursor;
    // Text1 keeps the hand from the move over PushButton7; both busy rows expect the wait pointer
    // over a button and over a frame alike.
    QTest::newRow("control without the rule") << "Text1" << false << Qt::PointingHandCursor;
    QTest::newRow("busy over a button") << "PushButton3" << true << Qt::WaitCursor;
    QTest::newRow("busy over a frame") << "Frame1" << true << Qt::WaitCursor;
}

void TestFileListView::pointerRule()
{
    QFETCH(QString, control);
    QFETCH(bool, busy);
    QFETCH(Qt::CursorShape, expected);
    Window window;
    // The form is given the name Form1 so that a row naming Form1 would target the window itself.
    window.form.setObjectName("Form1");
    // The hand is set first, so rows that expect the arrow show a change away from it and the
    // Text1 row shows it was kept.
    window.moveOver(::control<QPushButton>(window.form, "PushButton7"));
    QCOMPARE(window.form.cursor().shape(), Qt::PointingHandCursor);
    if (busy) {
        window.form.setBusyPointer(true);
    }
    QWidget* target = control == "Form1" ? &window.form : window.control(control);
    QVERIFY(target);
    window.moveOver(target);
    QCOMPARE(window.form.cursor().shape(), expected);
}

void TestFileListView::window_buttonsAndGesturesReachTheList()
{
    QTemporaryDir files;
    makeTree(files.path(), {"one.doc", "tree/a.doc", "tree/sub/b.docx", "tree/c.txt"});
    Window window;
    const QString one = QDir::toNativeSeparators(files.filePath("one.doc"));

    // PushButton3 adds the queued file; PushButton6 takes the queued text "doc" and the tree
    // folder and adds a.doc and sub/b.docx, leaving c.txt out.
    window.dialogs.queueFiles({one});
    ::control<QPushButton>(window.form, "PushButton3")->click();
    window.dialogs.queueInput("doc");
    window.dialogs.queueFolder(QDir::toNativeSeparators(files.filePath("tree")));
    ::control<QPushButton>(window.form, "PushButton6")->click();
    QCOMPARE(window.entries(), QStringList{one} + nativePaths(files.path(), {"tree/a.doc", "tree/sub/b.docx"}));
    // Adding files leaves the form idle.
    QVERIFY(!window.form.isBusy());

    // While busy, neither the list's gestures nor "Clear List" remove anything.
    window.form.setBusyPointer(true);
    ::control<app::FileListView>(window.form, "ListView1")->selectEntry(1);
    // With entry 1 selected, Delete and Clear List are both refused while busy, so all three
    // entries stay.
    QTest::keyClick(::control<app::FileListView>(window.form, "ListView1"), Qt::Key_Delete);
    ::control<QPushButton>(window.form, "PushButton5")->click();
    QCOMPARE(::control<app::FileListView>(window.form, "ListView1")->count(), 3);
    window.form.setBusyPointer(false);
    // Once idle, the same Delete removes the entry still selected, and Clear List then empties
    // what is left.
    QTest::keyClick(::control<app::FileListView>(window.form, "ListView1"), Qt::Key_Delete);
    QCOMPARE(::control<app::FileListView>(window.form, "ListView1")->count(), 2);
    ::control<QPushButton>(window.form, "PushButton5")->click();
    QCOMPARE(::control<app::FileListView>(window.form, "ListView1")->count(), 0);

    const QString output = QDir::toNativeSeparators(files.path());
    // The output-folder button takes the queued folder.
    window.dialogs.queueFolder(output);
    ::control<QPushButton>(window.form, "PushButton11")->click();
    // Text1 gets the chosen folder with a separator appended, while the store keeps it without one
    // under LastFolderDot.
    QCOMPARE(control<QLineEdit>(window.form, "Text1")->text(), output + QDir::separator());
    QCOMPARE(window.settings.read("LastFolderDot", ""), output);
    // None of these steps shows a message.
    QCOMPARE(window.dialogs.messages(), QStringList());
}

QTEST_MAIN(TestFileListView)
#include "tst_filelistview.moc"
