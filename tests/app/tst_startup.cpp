/*
 * Start-up tests for the main window, app::Form1. start() builds the window with scripted dialogs,
 * a temporary store and a recording automation, then hands it its surroundings: the program
 * folder, a callback for ending the process, and a callback for opening a folder. Form_Load then
 * runs as the program would. The tests check what start-up and later clicks leave behind: messages
 * shown, the samples record in the store, the automation log, control states, palettes, the
 * pointer, and calls to end the process. init and cleanup give each test a fresh folder, store and
 * recorder.
 */
#include "FormControls.h"
#include "RecordingAutomation.h"
#include "ScriptedDialogs.h"
#include "app/FileListView.h"
#include "app/Form1.h"
#include "app/PickComboBox.h"
#include "app/Samples.h"
#include "core/ErrorReport.h"
#include "core/Settings.h"
#include "engine/FontList.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QGroupBox>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <memory>

using testsupport::ScriptedDialogs;

namespace {

void writeFile(const QString& path, const QByteArray& contents = {})
{
    // Parent folders are made first, so nested paths can be written in one call.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A Windows cursor file: an icon directory of type 2 whose entry holds the hot spot.
QByteArray cursorFile(QPoint hotSpot)
{
    // The image is saved as an icon first. Its header is then patched into a cursor file.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(image)) {
        return {};
    }
    QByteArray data = buffer.data();
    // Bytes 2–3 of the file header hold its type. The first directory entry starts at byte 6, and
    // its fields at offsets 4 and 6 (bytes 10 and 12) carry the hot spot's x and y in a cursor.
    qToLittleEndian<quint16>(2, data.data() + 2);
    qToLittleEndian<quint16>(static_cast<quint16>(hotSpot.x()), data.data() + 10);
    qToLittleEndian<quint16>(static_cast<quint16>(hotSpot.y()), data.data() + 12);
    return data;
}

// A desktop theme's dark palette, as a dark theme hands it to every program.
QPalette darkPalette()
{
    // Backgrounds are dark grey and text is white, so any control that mixes its text colour with
    // a light background from elsewhere fails the contrast check.
    QPalette dark;
    const QColor face(0x35, 0x35, 0x35);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base}) {
        dark.setColor(role, face);
    }
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        dark.setColor(role, Qt::white);
        dark.setColor(QPalette::Disabled, role, QColor(0x9a, 0x9a, 0x9a));
    }
    return dark;
}

// The contrast ratio of two colours by their relative luminance (WCAG 2): 1 for equal
// colours, 21 for black on white; body text wants 4.5.
double contrast(const QColor& a, const QColor& b)
{
    // Each channel is linearised and weighted into a luminance from 0 to 1. The 0.05 added to both
    // keeps the ratio finite. For white text on the dark palette's 0x35 grey, the grey's luminance
    // is about 0.036, which gives about 1.05 / 0.086 ≈ 12.3.
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Puts the application's palette back however the test ends.
struct PaletteScope {
    // The current palette is saved before the constructor body replaces it, so the destructor can
    // restore it.
    QPalette saved = QApplication::palette();
    explicit PaletteScope(const QPalette& palette) { QApplication::setPalette(palette); }
    ~PaletteScope() { QApplication::setPalette(saved); }
};

QString loadReport(const QString& description, int step)
{
    // Builds the report text expected for a failure at the given step of Form1's Form_Load.
    return core::errorReportText(description, core::location("Form1", "Form_Load"), step);
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyStore_startsQuietlyWithCaptionIconAndSamplesRecord();
    void brokenStoredValue_isReportedWithItsStepAndStartUpGoesOn_data();
    void brokenStoredValue_isReportedWithItsStepAndStartUpGoesOn();
    void wordProcessorMissing_reportsAndEndsTheProcess();
    void samplesRecord_isMadeWhileEmptyAndThenKept();
    void skinFile_paintsTheButtonFace_data();
    void skinFile_paintsTheButtonFace();
    void desktopTheme_captionsStayReadable_data();
    void desktopTheme_captionsStayReadable();
    void handPointerFile_data();
    void handPointerFile();
    void closingDuringARun_endsTheProcessAndTheListStaysUncleared();

private:
    // A window as the program makes it, started with Form_Load.
    std::unique_ptr<app::Form1> start()
    {
        // The end-process callback reads m_lastForm only when it is called and records whether the
        // window was busy then. It never ends anything.
        auto form = std::make_unique<app::Form1>(m_dialogs, *m_settings, *m_automation);
        form->setSurroundings({m_app->path(), [this] { m_ended << m_lastForm->isBusy(); },
                               [this](const QString& folder) { m_opened << folder; }});
        m_lastForm = form.get();
        form->Form_Load();
        return form;
    }
    // The samples record in plain text, or empty when the key is missing.
    QString record() const { return app::unscrambledRecord(m_settings->read(app::kSnapshotKey, {})); }
    QString sample(const QString& name) const { return QDir::toNativeSeparators(m_app->path() + "/Samples/" + name); }

    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<core::Settings> m_settings;
    // Records every automation call so the tests can count them by name and fail chosen ones.
    std::unique_ptr<testsupport::RecordingAutomation> m_automation;
    ScriptedDialogs m_dialogs;
    app::Form1* m_lastForm = nullptr;
    QList<bool> m_ended; // one entry per end of the process: whether the window was busy
    QStringList m_opened;
};

void TestStartUp::init()
{
    m_app = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<core::Settings>(m_app->filePath("store.ini"));
    m_automation = std::make_unique<testsupport::RecordingAutomation>();
    m_dialogs.clear();
    m_ended.clear();
    m_opened.clear();
}

void TestStartUp::cleanup()
{
    m_lastForm = nullptr;
    m_automation.reset();
    // The recorder and store are dropped before the temporary folder that holds the store is
    // deleted.
    m_settings.reset();
    m_app.reset();
}

void TestStartUp::emptyStore_startsQuietlyWithCaptionIconAndSamplesRecord()
{
    writeFile(m_app->filePath("Samples/Letter.docx"));
    writeFile(m_app->filePath("Samples/Report.docx"));
    const auto form = start();

    QVERIFY(m_dialogs.shown().isEmpty());
    QCOMPARE(form->windowTitle(), QStringLiteral("Marrowby"));
    QVERIFY(!form->windowIcon().isNull());
    // The record lists both samples by name order, joined with '|'.
    QCOMPARE(record(), sample("Letter.docx") + "|" + sample("Report.docx"));
    // The font list and, last, the presence check each start an instance and quit it.
    QCOMPARE(m_automation->logOf("Start").size(), 2);
    QCOMPARE(m_automation->log().last(), QStringLiteral("Quit"));
    // A normal start never calls the end-process callback.
    QVERIFY(m_ended.isEmpty());
}

void TestStartUp::brokenStoredValue_isReportedWithItsStepAndStartUpGoesOn_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("report");
    const QString mismatch = "Type mismatch";
    const QString invalid = "Invalid property value";
    QTest::newRow("colour not a number") << "Color"
                                         << "red" << loadReport(mismatch, 174);
    QTest::newRow("colour out of range") << "Color"
                                         << "-5" << loadReport(invalid, 174);
    QTest::newRow("Check3 not 0 or 1") << "Check3"
                                       << "2" << loadReport(invalid, 180);
    QTest::newRow("Check6 not a number") << "Check6"
                                         << "abc" << loadReport(mismatch, 186);
    QTest::newRow("Option3 not a truth value") << "Option3"
                                               << "maybe" << loadReport(mismatch, 196);
    QTest::newRow("Option4 not a truth value") << "Option4"
                                               << "x" << loadReport(mismatch, 198);
}

void TestStartUp::brokenStoredValue_isReportedWithItsStepAndStartUpGoesOn()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, report);
    m_settings->write(key, text);
    // A valid Combo1 value shows that the steps after a failure still load their stored values.
    m_settings->write("Combo1", "Courier New");

    const auto form = start();

    QCOMPARE(m_dialogs.messages(), QStringList{report});
    // The control keeps its designed state; the steps around it still run.
    QCOMPARE(form->swatchColor(), 0u);
    QVERIFY(control<QCheckBox>(*form, "Check3")->isChecked() && control<QCheckBox>(*form, "Check6")->isChecked());
    QVERIFY(control<QRadioButton>(*form, "Option3")->isChecked());
    QVERIFY(!control<QRadioButton>(*form, "Option4")->isChecked());
    QCOMPARE(control<app::PickComboBox>(*form, "Combo1")->currentText(), QStringLiteral("Courier New"));
    QCOMPARE(m_automation->logOf("Start").size(), 2);
}

void TestStartUp::wordProcessorMissing_reportsAndEndsTheProcess()
{
    // Every start of an instance fails, so the font list fails first and start-up ends with two
    // more messages.
    m_automation->failOn("Start");
    const auto form = start();

    const QStringList messages = m_dialogs.messages();
    QCOMPARE(messages.size(), 3);
    QVERIFY(messages[0].contains("in Tessaly2021/08/31.Word1.GetFonts at line 100"));
    QCOMPARE(messages[1], QStringLiteral("No MS Word installed."));
    QCOMPARE(messages[2], engine::wordNotInstalledMessage());
    // The process is ended exactly once, and the window is not left visible.
    QCOMPARE(m_ended.size(), 1);
    QVERIFY(!form->isVisible());
}

void TestStartUp::samplesRecord_isMadeWhileEmptyAndThenKept()
{
    QDir().mkpath(m_app->filePath("Samples"));
    start();
    // An empty samples folder still writes an empty record, not an absent key.
    QCOMPARE(m_settings->read(app::kSnapshotKey, "<none>"), QString());

    writeFile(m_app->filePath("Samples/a.docx"));
    // The record was empty, so this start records the newly present file.
    start();
    QCOMPARE(record(), sample("a.docx"));

    // A result saved among the samples later is not taken into the record.
    writeFile(m_app->filePath("Samples/b.docx"));
    const auto form = start();
    QCOMPARE(record(), sample("a.docx"));

    m_dialogs.queueAnswer(core::Answer::No);
    // No and Yes each answer one click. Both clicks load the record, but only the Yes opens the
    // folder.
    control<QPushButton>(*form, "PushButton1")->click();
    m_dialogs.queueAnswer(core::Answer::Yes);
    control<QPushButton>(*form, "PushButton1")->click();
    // Only a.docx is listed, once: b.docx was never recorded, and the second load adds no
    // duplicate.
    QCOMPARE(control<app::FileListView>(*form, "ListView1")->count(), 1);
    QCOMPARE(control<app::FileListView>(*form, "ListView1")->entryText(1), sample("a.docx"));
    QCOMPARE(m_dialogs.messages().size(), 2);
    QCOMPARE(m_opened, QStringList{sample(QString())});
}

void TestStartUp::skinFile_paintsTheButtonFace_data()
{
    QTest::addColumn<QString>("skin"); // "file", "folder" or empty
    QTest::addColumn<bool>("skinned");
    QTest::newRow("no skin file") << "" << false;
    QTest::newRow("skin file") << "file" << true;
    QTest::newRow("a folder of that name does not count") << "folder" << false;
}

void TestStartUp::skinFile_paintsTheButtonFace()
{
    QFETCH(QString, skin);
    QFETCH(bool, skinned);
    if (skin == "file") {
        writeFile(m_app->filePath("x/o.cjs"), "skin");
    } else if (skin == "folder") {
        QDir().mkpath(m_app->filePath("x/o.cjs"));
    }
    const auto form = start();

    // A skin file gives the window and captioned controls the palette's button colour as
    // background; otherwise they are white.
    const QColor expected = skinned ? QApplication::palette().color(QPalette::Button) : QColor(Qt::white);
    QVERIFY(QApplication::palette().color(QPalette::Button) != QColor(Qt::white)); // the rows can tell the two apart
    for (QWidget* control : std::initializer_list<QWidget*>{
             form.get(), control<QGroupBox>(*form, "Frame4"), control<QGroupBox>(*form, "Frame5"),
             control<QRadioButton>(*form, "Option3"), control<QCheckBox>(*form, "Check6"),
             control<QLabel>(*form, "Label1"), control<QLabel>(*form, "Label3")}) {
        QVERIFY2(control->palette().color(control->backgroundRole()) == expected, qPrintable(control->objectName()));
    }
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestStartUp::desktopTheme_captionsStayReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("skinned");
    QTest::newRow("light theme") << false << false;
    QTest::newRow("dark theme") << true << false;
    QTest::newRow("light theme, skin file") << false << true;
    QTest::newRow("dark theme, skin file") << true << true;
}

// Every caption is drawn in its control's foreground colour on its background colour; the
// two must come from one source, whatever the desktop's theme.
void TestStartUp::desktopTheme_captionsStayReadable()
{
    QFETCH(bool, dark);
    QFETCH(bool, skinned);
    // The chosen palette is in force before the window is built and is put back when the test
    // ends.
    const PaletteScope theme(dark ? darkPalette() : QApplication::palette());
    if (skinned) {
        writeFile(m_app->filePath("x/o.cjs"), "skin");
    }
    const auto form = start();

    QWidgetList captioned{form.get()};
    for (QWidget* control : form->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control) ||
            qobject_cast<QRadioButton*>(control) || qobject_cast<QGroupBox*>(control)) {
            captioned << control;
        }
    }
    // Nineteen captioned widgets in all. If controls are added or removed, this count must change
    // with them.
    QCOMPARE(captioned.size(), 1 + 2 + 6 + 4 + 6); // window, labels, check boxes, options, frames
    for (QWidget* control : captioned) {
        const QPalette& colours = control->palette();
        // Disabled text is left out: a theme may grey it out as faintly as it likes.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const double ratio = contrast(colours.color(group, control->backgroundRole()),
                                          colours.color(group, control->foregroundRole()));
            QVERIFY2(
                ratio >= 4.5,
                qPrintable(
                    QString("%1 in colour group %2: contrast %3").arg(control->objectName()).arg(group).arg(ratio)));
        }
    }
}

void TestStartUp::handPointerFile_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("reported");
    // The hot spot (9, 3) differs from the image's corner, so a cursor that ignored the file's hot
    // spot would fail.
    const QByteArray cursor = cursorFile(QPoint(9, 3));
    QVERIFY(!cursor.isEmpty());
    QTest::newRow("no pointer file") << QByteArray() << false << false;
    QTest::newRow("a cursor file") << cursor << true << false;
    QTest::newRow("a file that is no image") << QByteArray("not a cursor") << false << true;
}

void TestStartUp::handPointerFile()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, loaded);
    QFETCH(bool, reported);
    if (!file.isEmpty()) {
        writeFile(m_app->filePath("HAND-M.CUR"), file);
    }
    const auto form = start();

    // The move is sent straight to PushButton7 at point (2, 2), the button's own top-left area.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2),
                     control<QPushButton>(*form, "PushButton7")->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(control<QPushButton>(*form, "PushButton7"), &move);
    const QCursor shown = form->cursor();
    // The pointer is read from the window. Without a usable file it falls back to the standard
    // pointing hand.
    QCOMPARE(shown.shape(), loaded ? Qt::BitmapCursor : Qt::PointingHandCursor);
    if (loaded) {
        QCOMPARE(shown.hotSpot(), QPoint(9, 3));
        QCOMPARE(shown.pixmap().size(), QSize(32, 32));
    }
    QCOMPARE(m_dialogs.messages().size(), reported ? 1 : 0);
    if (reported) {
        // Only an unreadable file is reported, and the report names the pointer image.
        QVERIFY(m_dialogs.messages()[0].contains("at line 104"));
        QVERIFY(m_dialogs.messages()[0].startsWith("The pointer image "));
    }
}

void TestStartUp::closingDuringARun_endsTheProcessAndTheListStaysUncleared()
{
    const auto form = start();
    control<QLineEdit>(*form, "Text1")->setText(QDir::toNativeSeparators(m_app->path()) + QDir::separator());
    control<app::FileListView>(*form, "ListView1")->append(QDir::toNativeSeparators(m_app->filePath("one.docx")));
    control<app::FileListView>(*form, "ListView1")->append(QDir::toNativeSeparators(m_app->filePath("two.docx")));
    // Documents opened during start-up are counted first, so only the run's openings are compared
    // later.
    const int opened = m_automation->logOf("Documents.Open").size();

    // The user presses "Clear List" and closes the window while the first document is under way.
    QTimer::singleShot(0, form.get(), [&form] {
        control<QPushButton>(*form, "PushButton5")->click();
        form->close();
    });
    control<QPushButton>(*form, "PushButton7")->click();

    // Closing while busy ends the process exactly once, and the window was busy at that moment.
    QCOMPARE(m_ended, QList<bool>{true});
    // The test's stand-in for ending the process returns, so the run finishes.
    QCOMPARE(control<app::FileListView>(*form, "ListView1")->count(), 2);
    // Both documents are opened despite the close.
    QCOMPARE(m_automation->logOf("Documents.Open").size(), opened + 2);
    QCOMPARE(m_dialogs.messages(), QStringList{"Done."});
    QVERIFY(!form->isBusy());
}

// QTEST_MAIN provides the QApplication that the window and its widgets need.
QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
