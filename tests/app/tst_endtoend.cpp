/*
 * Drives the main window end to end through its own controls, as a user would, and checks the
 * documents each run writes. Each test gets a fresh temporary root holding app, docs, out and proc
 * folders, a settings store file, and an automation whose process folder is empty; startWindow
 * then runs the window's start-up. Two tests answer dialogs from the ScriptedDialogs queues, and
 * the third uses the real Qt dialogs answered from a timer. RecordingForm keeps every progress
 * value and text, so the bar's whole sequence can be compared.
 */
#include "DocxFixture.h"
#include "FormControls.h"
#include "ScriptedDialogs.h"
#include "app/FileListView.h"
#include "app/Form1.h"
#include "app/PickComboBox.h"
#include "app/ProgressBar.h"
#include "app/QtDialogs.h"
#include "core/Settings.h"
#include "engine/docx/automation/NativeAutomation.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>

using testsupport::DocxFixture;
using testsupport::RunFormat;
using testsupport::ScriptedDialogs;

namespace {

const QString kTimes = QStringLiteral("Times New Roman");

// The main window, recording what the run shows on the bar as it shows it.
class RecordingForm : public app::Form1 {
public:
    using Form1::Form1;
    // Each value and text is recorded in the order the run sets it, before it is passed on to the
    // window.
    QList<int> values;
    QStringList texts;

    void setProgressValue(int percent) override
    {
        values << percent;
        Form1::setProgressValue(percent);
    }
    void setProgressText(const QString& text) override
    {
        texts << text;
        Form1::setProgressText(text);
    }
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types into an editable box as a user would, replacing what it shows.
void typeInto(QWidget* box, QLineEdit* line, const QString& text)
{
    // Selecting and deleting clears the edit first. The keys then go to the box itself, so its own
    // key handling runs as it would for a user.
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void toChosenFolder_sevenDocuments_fixedFontSizeAndColour();
    void besideOriginal_sizeConditions_replaceTheSources();
    void failureOnTheWorkerThread_isShownByTheWindowsDialogs();

private:
    std::unique_ptr<RecordingForm> startWindow(core::Dialogs& dialogs);
    QString writeDocument(const QString& name, const DocxFixture& fixture);
    QString path(const QString& relative) const { return QDir::toNativeSeparators(m_root->filePath(relative)); }

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<core::Settings> m_settings;
    std::unique_ptr<docx::NativeAutomation> m_automation;
    ScriptedDialogs m_dialogs;
};

void TestEndToEnd::initTestCase()
{
    // Sizes are read as the user's locale writes numbers.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestEndToEnd::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    for (const char* folder : {"app", "docs", "out", "proc"}) {
        QVERIFY(QDir(m_root->path()).mkdir(folder));
    }
    // The store lives inside the temporary root, so each test starts with nothing stored.
    m_settings = std::make_unique<core::Settings>(m_root->filePath("store.ini"));
    // An empty process table: no word processor is running.
    m_automation = std::make_unique<docx::NativeAutomation>(m_root->filePath("proc").toStdString());
    m_dialogs.clear();
}

void TestEndToEnd::cleanup()
{
    // Objects are torn down in the reverse order of creation, so the temporary root is removed
    // last, after the store and the automation that use its files.
    m_automation.reset();
    m_settings.reset();
    m_root.reset();
}

std::unique_ptr<RecordingForm> TestEndToEnd::startWindow(core::Dialogs& dialogs)
{
    auto form = std::make_unique<RecordingForm>(dialogs, *m_settings, *m_automation);
    // The callback fails the test if the window tries to end the process.
    form->setSurroundings({m_root->filePath("app"), [] { QFAIL("the process would end"); }, {}});
    form->Form_Load();
    form->show();
    // A window that never shows gives null, which the caller's QVERIFY turns into a failure.
    if (!QTest::qWaitForWindowExposed(form.get())) {
        return nullptr;
    }
    return form;
}

QString TestEndToEnd::writeDocument(const QString& name, const DocxFixture& fixture)
{
    const QString file = path("docs/" + name);
    QString error;
    if (!fixture.write(file, &error)) {
        qWarning() << error;
        return {};
    }
    return file;
}

void TestEndToEnd::toChosenFolder_sevenDocuments_fixedFontSizeAndColour()
{
    QStringList sources;
    QList<QByteArray> before;
    for (int i = 1; i <= 7; ++i) {
        DocxFixture fixture;
        fixture.body = testsupport::paragraph(QString("body %1").arg(i), kTimes, 22) +
                       testsupport::paragraph("larger", kTimes, 24) + testsupport::textBox("boxed", kTimes, 22);
        fixture.header = testsupport::paragraph("head", kTimes, 22);
        fixture.footer = testsupport::paragraph("foot", kTimes, 20);
        sources << writeDocument(QString("doc%1.docx").arg(i), fixture);
        QVERIFY(!sources.last().isEmpty());
        before << contents(sources.last());
    }
    const auto form = startWindow(m_dialogs);
    QVERIFY(form);

    // The job, set as a user sets it.
    m_dialogs.queueFiles(sources);
    control<QPushButton>(*form, "PushButton3")->click();
    typeInto(control<app::PickComboBox>(*form, "Combo1"), control<app::PickComboBox>(*form, "Combo1")->lineEdit(),
             "Courier New");
    typeInto(control<app::PickComboBox>(*form, "Combo2"), control<app::PickComboBox>(*form, "Combo2")->lineEdit(),
             "14");
    m_dialogs.queueColor(0x0000FF); // red, laid out 0x00BBGGRR
    control<QPushButton>(*form, "PushButton2")->click();
    m_dialogs.queueFolder(path("out"));
    control<QPushButton>(*form, "PushButton11")->click();
    // Choosing a folder writes it with a trailing separator and selects Option3.
    QCOMPARE(control<QLineEdit>(*form, "Text1")->text(), path("out") + QDir::separator());
    QVERIFY(control<QRadioButton>(*form, "Option3")->isChecked());
    // The dialogs are cleared so that messages() below holds only what the run itself shows.
    m_dialogs.clear();

    control<QPushButton>(*form, "PushButton7")->click();

    QCOMPARE(m_dialogs.messages(), QStringList{"Done."});
    // The values match i * 100 / 7 with the fraction dropped: 100/7 = 14.28 gives 14, and 400/7 =
    // 57.14 gives 57. The sequence ends at 100, followed by the reset to 0.
    QCOMPARE(form->values, QList<int>({14, 28, 42, 57, 71, 85, 100, 0}));
    QStringList texts;
    for (int i = 1; i <= 7; ++i) {
        texts << QString("Processing: doc%1.docx").arg(i);
    }
    QCOMPARE(form->texts, texts << "Progress Bar");
    QCOMPARE(control<app::ProgressBar>(*form, "ProgressBar1")->value(), 0);
    QCOMPARE(control<app::ProgressBar>(*form, "ProgressBar1")->text(), QStringLiteral("Progress Bar"));
    QVERIFY(!form->isBusy());

    // The fixture sizes are half points, as docx stores them, so the typed 14 becomes 28. The
    // colour 0x0000FF in 0x00BBGGRR order is written as FF0000.
    const RunFormat changed{"Courier New", 28, "FF0000"};
    for (int i = 1; i <= 7; ++i) {
        const QString target = path(QString("out/doc%1.docx").arg(i));
        const auto body = testsupport::runFormats(target, "word/document.xml");
        QCOMPARE(body.value(QString("body %1").arg(i)), changed);
        // Under a fixed size every body run changes, whatever its old size.
        QCOMPARE(body.value("larger"), changed);
        // A fixed size leaves text boxes alone.
        QCOMPARE(body.value("boxed"), (RunFormat{kTimes, 22, ""}));
        QCOMPARE(testsupport::runFormats(target, "word/header1.xml").value("head"), changed);
        QCOMPARE(testsupport::runFormats(target, "word/footer1.xml").value("foot"), changed);
        // Saving to a chosen folder leaves each source exactly as it was, byte for byte.
        QCOMPARE(contents(sources[i - 1]), before[i - 1]);
    }
}

void TestEndToEnd::besideOriginal_sizeConditions_replaceTheSources()
{
    QStringList sources;
    for (const char* name : {"letter.docx", "notes.docx", "report.docx"}) {
        DocxFixture fixture;
        fixture.body = testsupport::paragraph("eleven", kTimes, 22) + testsupport::paragraph("twelve", kTimes, 24) +
                       testsupport::textBox("boxed", kTimes, 22);
        fixture.header = testsupport::paragraph("head", kTimes, 22);
        fixture.footer = testsupport::paragraph("foot", kTimes, 22);
        sources << writeDocument(name, fixture);
        QVERIFY(!sources.last().isEmpty());
    }
    const auto form = startWindow(m_dialogs);
    QVERIFY(form);

    m_dialogs.queueFiles(sources);
    control<QPushButton>(*form, "PushButton3")->click();
    typeInto(control<app::PickComboBox>(*form, "Combo1"), control<app::PickComboBox>(*form, "Combo1")->lineEdit(),
             "Courier New");
    // Option2 selects the conditional mode, which the add button requires before it asks its two
    // questions.
    control<QRadioButton>(*form, "Option2")->click();
    m_dialogs.queueInput("11");
    m_dialogs.queueInput("16");
    // The two queued answers become the single condition 11 to 16, which in half points is 22 to
    // 32.
    control<QPushButton>(*form, "PushButton4")->click();
    control<QCheckBox>(*form, "Check3")->click(); // not the footer
    control<QCheckBox>(*form, "Check6")->click(); // not the colour
    control<QRadioButton>(*form, "Option4")->click();
    m_dialogs.clear();

    control<QPushButton>(*form, "PushButton7")->click();

    QCOMPARE(m_dialogs.messages(), QStringList{"Done."});
    // Three documents give 33, 66 and 100, followed by the reset to 0.
    QCOMPARE(form->values, QList<int>({33, 66, 100, 0}));
    const RunFormat changed{"Courier New", 32, ""};
    for (const QString& source : sources) {
        const auto body = testsupport::runFormats(source, "word/document.xml");
        QCOMPARE(body.value("eleven"), changed);
        // The run at 24 half points matches no condition and is left whole, its font included.
        QCOMPARE(body.value("twelve"), (RunFormat{kTimes, 24, ""}));
        QCOMPARE(body.value("boxed"), changed);
        QCOMPARE(testsupport::runFormats(source, "word/header1.xml").value("head"), changed);
        // Check3 was unticked, so the footer keeps both its font and its size.
        QCOMPARE(testsupport::runFormats(source, "word/footer1.xml").value("foot"), (RunFormat{kTimes, 22, ""}));
    }
    // The results replaced their sources: no copies anywhere.
    QCOMPARE(QDir(path("docs")).entryList(QDir::Files).size(), 3);
    QVERIFY(QDir(path("out")).isEmpty());
}

void TestEndToEnd::failureOnTheWorkerThread_isShownByTheWindowsDialogs()
{
    // A zero-byte file is listed first, so its failure comes before the good document.
    QVERIFY(QFile(path("docs/broken.docx")).open(QIODevice::WriteOnly));
    DocxFixture fixture;
    fixture.body = testsupport::paragraph("fine", kTimes, 22);
    const QString good = writeDocument("good.docx", fixture);
    app::QtDialogs dialogs;
    const auto form = startWindow(dialogs);
    QVERIFY(form);
    dialogs.setParentWindow(form.get());
    // The files and the folder are set directly on the controls, without the file and folder
    // dialogs.
    control<app::FileListView>(*form, "ListView1")->append(path("docs/broken.docx"));
    control<app::FileListView>(*form, "ListView1")->append(good);
    control<QLineEdit>(*form, "Text1")->setText(path("out") + QDir::separator());

    // Answers every message box as it shows, noting what it said and on which thread.
    QStringList shown;
    QTimer answering;
    answering.setInterval(10);
    // Every 10 ms the timer answers the active message box, firing even while a box's own loop
    // runs. It also checks that each box was made on the GUI thread, although the failure happened
    // on the worker.
    connect(&answering, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->windowTitle() + ": " + box->text();
            QCOMPARE(box->thread(), qApp->thread());
            box->accept();
        }
    });
    answering.start();
    control<QPushButton>(*form, "PushButton7")->click();
    answering.stop();

    // At least an error box and the final box are expected; if not, the joined texts are shown.
    QVERIFY2(shown.size() >= 2, qPrintable(shown.join('\n')));
    QVERIFY(shown.first().startsWith("Application Error: "));
    QVERIFY(shown.first().contains("in Tessaly2021/08/31.Word1.ChangeFont at line "));
    // The title is the application's own, and the run still ends with its completion message.
    QCOMPARE(shown.last(), QStringLiteral("Marrowby: Done."));
    // The good document is still processed after the broken one fails. With no font typed in this
    // test, it ends in Arial.
    QCOMPARE(testsupport::runFormats(path("out/good.docx"), "word/document.xml").value("fine").font,
             QStringLiteral("Arial"));
}

// Creates the application the window needs and runs the slots above, with init and cleanup around
// each test.
QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
