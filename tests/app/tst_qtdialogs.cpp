/*
 * Tests for the Qt dialog layer and its text helpers. The pure helpers (filter, line-break and
 * folder conversion) are checked through data-driven rows. Each real dialog is answered by
 * answerWhenShown: a polling timer, armed before the blocking call, finds the modal dialog inside
 * the nested event loop that the blocking call runs. It records what the dialog shows, then
 * accepts, rejects or clicks it. The last test makes its call from a worker thread and checks that
 * the dialog still appears on the GUI thread.
 */
#include "app/ColorValue.h"
#include "app/QtDialogs.h"
#include "filelist/ListCommands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

namespace {

// Answers the next modal dialog of type T from the GUI thread once it shows.
template <typename T> void answerWhenShown(std::function<void(T*)> answer)
{
    // The timer is parented to qApp, so it outlives the calling test function's frame. It fires
    // every 10 ms inside the event loop that the blocking dialog call runs, and it must be started
    // before that call, or no answer would ever come.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    // The timer holds its own copy of answer. The answers given by the tests capture the test's
    // locals by reference, so the dialog must show before that test returns.
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // deleteLater only defers deletion to the event loop, so stopping afterwards is still
            // allowed. Stopping before answer runs keeps a further timeout from answering the same
            // dialog a second time while answer closes it.
            poll->deleteLater();
            poll->stop();
            answer(dialog);
        }
    });
    poll->start();
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT

private slots:
    void toQtFilter_data();
    void toQtFilter();
    void toDisplayText_breaksLinesAsTheMessagesMeanThem();
    void toChosenFolder_data();
    void toChosenFolder();
    void message_showsTextCaptionButtonsAndIcon();
    void color_data();
    void color();
    void folder_opensOnTheInitialFolderAndGivesTheChoiceWithoutSeparator_data();
    void folder_opensOnTheInitialFolderAndGivesTheChoiceWithoutSeparator();
    void calledFromAnotherThread_showsOnTheGuiThreadAndAnswersTheCaller();
};

void TestQtDialogs::toQtFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    // Each row gives an input filter made of description|pattern pairs and the Qt filter expected
    // from it, with entries joined by ";;" and patterns listed in parentheses.
    const auto row = [](const char* name, const char* filter, const char* qt) { QTest::newRow(name) << filter << qt; };
    row("descriptions naming their patterns", "Word Documents (*.do*)|*.do*|All Files (*.*)|*.*",
        "Word Documents (*.do*);;All Files (*.*)");
    // "All Files" must show names without a dot too; Word documents take .rtf and .odt.
    row("the file dialog's filter", filelist::kAddFilesFilter, "Word Documents (*.do* *.rtf *.odt);;All Files (*)");
    // Patterns separated by ';' within one pair become one space-separated list: "*.doc;*.docx"
    // gives "(*.doc *.docx)".
    row("several patterns", "Word|*.doc;*.docx", "Word (*.doc *.docx)");
    // Parentheses in a description do not stop the pattern list being appended, so "Word (new)"
    // still gains " (*.docx)".
    row("description naming other patterns", "Word (new)|*.docx", "Word (new) (*.docx)");
}

void TestQtDialogs::toQtFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(app::toQtFilter(filter), qt);
}

void TestQtDialogs::toDisplayText_breaksLinesAsTheMessagesMeanThem()
{
    // Both "\r\n" and a lone "\r" become "\n", so the "\r\r" before "Please" yields the blank line
    // "\n\n".
    QCOMPARE(app::toDisplayText("Type mismatch\r\nin X at line 188\r\rPlease"),
             QStringLiteral("Type mismatch\nin X at line 188\n\nPlease"));
}

void TestQtDialogs::toChosenFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    const auto row = [](const char* name, const char* path, const char* folder) {
        QTest::newRow(name) << path << folder;
    };
    // Only the root keeps its trailing separator; any other folder loses it. Expected values pass
    // through toNativeSeparators, so the rows hold on any platform.
    row("root keeps its separator", "/", "/");
    row("folder without separator", "/home/u/Out", "/home/u/Out");
    row("trailing separator dropped", "/home/u/Out/", "/home/u/Out");
}

void TestQtDialogs::toChosenFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(app::toChosenFolder(path), QDir::toNativeSeparators(folder));
}

void TestQtDialogs::message_showsTextCaptionButtonsAndIcon()
{
    app::QtDialogs dialogs;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Clicking No returns control to the blocked message call. That call must map the click to
    // core::Answer::No.
    answerWhenShown<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::No)->click();
    });
    const core::Answer answer =
        dialogs.message("Word is running.\r\n\r\nGo on?", "Marrowby", core::Buttons::YesNo, core::Icon::Warning);
    QCOMPARE(answer, core::Answer::No);
    QCOMPARE(text, QStringLiteral("Word is running.\n\nGo on?"));
    QCOMPARE(caption, QStringLiteral("Marrowby"));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
}

void TestQtDialogs::color_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<quint32>("result");
    // The dialog works in RGB; the seam in 0x00BBGGRR: pure red is 0x000000FF.
    QTest::newRow("red chosen") << true << quint32(0x000000FF);
    QTest::newRow("cancelled gives back the initial colour") << false << quint32(0x00336699);
}

void TestQtDialogs::color()
{
    QFETCH(bool, accept);
    QFETCH(quint32, result);
    app::QtDialogs dialogs;
    QColor opened;
    answerWhenShown<QColorDialog>([&](QColorDialog* dialog) {
        // The opened colour is checked whether the dialog is accepted or rejected, so both rows
        // prove the initial value reached the dialog.
        opened = dialog->currentColor();
        if (accept) {
            dialog->setCurrentColor(Qt::red);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    QCOMPARE(dialogs.color(0x00336699), result);
    // Reading 0x00336699 as 0x00BBGGRR gives red 0x99, green 0x66 and blue 0x33, the order QColor
    // takes.
    QCOMPARE(opened, QColor(0x99, 0x66, 0x33));
}

void TestQtDialogs::folder_opensOnTheInitialFolderAndGivesTheChoiceWithoutSeparator_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestQtDialogs::folder_opensOnTheInitialFolderAndGivesTheChoiceWithoutSeparator()
{
    QFETCH(bool, accept);
    QTemporaryDir dir;
    // The initial folder is handed over with a trailing separator. The dialog must still open on
    // the folder itself, and an accepted choice comes back without the separator.
    const QString initial = QDir::toNativeSeparators(dir.path()) + QDir::separator();
    app::QtDialogs dialogs;
    QString openedOn;
    QString title;
    answerWhenShown<QFileDialog>([&](QFileDialog* dialog) {
        openedOn = dialog->directory().absolutePath();
        title = dialog->windowTitle();
        QDialog* asked = dialog; // QFileDialog hides accept(); QDialog offers it
        accept ? asked->accept() : asked->reject();
    });
    const QString chosen = dialogs.folder("Please select folder:", initial);
    QCOMPARE(openedOn, QDir(dir.path()).absolutePath());
    QCOMPARE(title, QStringLiteral("Please select folder:"));
    // Rejecting the dialog yields an empty string, not the initial folder.
    QCOMPARE(chosen, accept ? QDir::toNativeSeparators(dir.path()) : QString());
}

void TestQtDialogs::calledFromAnotherThread_showsOnTheGuiThreadAndAnswersTheCaller()
{
    app::QtDialogs dialogs;
    QThread* shownOn = nullptr;
    QString proposed;
    // The answer runs in the GUI thread's timer, so dialog->thread() reports where the dialog was
    // really created.
    answerWhenShown<QInputDialog>([&](QInputDialog* dialog) {
        shownOn = dialog->thread();
        proposed = dialog->textValue();
        dialog->setTextValue(QStringLiteral("10.5"));
        dialog->accept();
    });
    QString answer;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { answer = dialogs.input("If font is this: ", "Marrowby", "11"); }));
    worker->start();
    // QTRY_VERIFY_WITH_TIMEOUT keeps processing events on the GUI thread while it waits up to 10
    // seconds. Without that, neither the polling timer nor a dialog moved to the GUI thread could
    // run.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    QCOMPARE(answer, QStringLiteral("10.5"));
    QCOMPARE(proposed, QStringLiteral("11"));
    QCOMPARE(shownOn, qApp->thread());
}

// QTEST_MAIN builds a QApplication, which the widget dialogs need.
QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
