/*
 * Tests the Form1 main window against its designed layout, its defaults on first start, and the
 * way each control writes the settings store. init builds a fresh temporary folder, settings
 * store, scripted dialogs, recording automation and form for every test, and cleanup destroys them
 * in the reverse order, form first. Most tests call restore, which runs Form_Load so the store is
 * read into the controls, then act on controls by name and read back both the widgets and the
 * stored text through stored. Tests that rely on keyboard focus also call showActive, because the
 * form must be the active window for focus and key events to reach its controls.
 */
#include "FormControls.h"
#include "RecordingAutomation.h"
#include "ScriptedDialogs.h"
#include "app/ColorSwatch.h"
#include "app/FileListView.h"
#include "app/Form1.h"
#include "app/PickComboBox.h"
#include "app/ProgressBar.h"
#include "core/AppTitle.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/Settings.h"
#include "job/DesktopFolder.h"
#include "job/JobSettingsStore.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using testsupport::ScriptedDialogs;

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controls_standWhereDesignedWithTheirCaptions_data();
    void controls_standWhereDesignedWithTheirCaptions();
    void lists_fontsAndRestingBar_areAsDesigned();
    void firstStart_emptyStore_givesEveryDefault();
    void restore_fontSizeOption_data();
    void restore_fontSizeOption();
    void everySetting_roundTripsThroughTheStoreAsText();
    void saveOptionClicks_storeBothOptions();
    void sizeModeClicks_switchWhatIsEnabled();
    void combos_storeAPickButNotTyping_data();
    void combos_storeAPickButNotTyping();
    void combo2_losingFocus_data();
    void combo2_losingFocus();
    void text1_isStoredOnEveryChange();
    void changeColor_cancelled_keepsTheSwatch();
    void conditions_commandsWorkThroughTheWindow();

private:
    void restore();
    void showActive();
    QString stored(const QString& key) const { return m_settings->read(key, QStringLiteral("<none>")); }

    // Kept in unique_ptr so that init can rebuild them for every test; the form refers to the
    // dialogs, settings and automation, so it is created last and reset first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<core::Settings> m_settings;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<testsupport::RecordingAutomation> m_automation;
    std::unique_ptr<app::Form1> m_form;
};

void TestForm1::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<core::Settings>(m_dir->filePath("store.ini"));
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_automation = std::make_unique<testsupport::RecordingAutomation>();
    m_form = std::make_unique<app::Form1>(*m_dialogs, *m_settings, *m_automation);
    // The surroundings give the form the temporary folder and a callback that records a test
    // failure if the form tries to end the process.
    m_form->setSurroundings({m_dir->path(), [] { QFAIL("the process would end"); }, {}});
}

void TestForm1::cleanup()
{
    // The reverse of init's order, so the form goes before the objects it refers to.
    m_form.reset();
    m_automation.reset();
    m_dialogs.reset();
    m_settings.reset();
    m_dir.reset();
}

// Start-up, whose steps 170 to 198 restore the stored settings.
void TestForm1::restore()
{
    m_form->Form_Load();
}

void TestForm1::showActive()
{
    // Shows the form and waits until it is the active window, so setFocus and key clicks reach its
    // controls.
    m_form->show();
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestForm1::controls_standWhereDesignedWithTheirCaptions_data()
{
    // Each row gives a control's name, its parent's object name, the caption to check and its
    // designed rectangle in twips, relative to the parent.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("caption"); // empty: no caption to check
    QTest::addColumn<QRect>("twips");
    const auto row = [](const char* name, const char* parent, const char* caption, int l, int t, int w, int h) {
        QTest::newRow(name) << name << parent << caption << QRect(l, t, w, h);
    };
    row("ListView1", "Canvas", "", 120, 120, 7800, 2295);
    row("PushButton3", "Canvas", "Add Word File(s)", 120, 2500, 3840, 405);
    row("PushButton6", "Canvas", "Add All Word File(s) In Folder", 4080, 2500, 3840, 405);
    row("PushButton5", "Canvas", "Clear List", 120, 3010, 3840, 405);
    row("PushButton1", "Canvas", "Load Sample/Example Files", 4080, 3010, 3840, 405);
    row("Frame3", "Canvas", "Change What Options", 120, 3450, 3840, 1380);
    row("Check4", "Frame3", "Change Font Style", 240, 300, 3400, 255);
    row("Check5", "Frame3", "Change Font Size", 240, 650, 3400, 255);
    row("Check6", "Frame3", "Change Font Color", 240, 1000, 3400, 255);
    row("Frame2", "Canvas", "Change Where Options", 4080, 3450, 3840, 1380);
    row("Check1", "Frame2", "Change Body Of Document", 240, 300, 3400, 255);
    row("Check2", "Frame2", "Change Header Of Document", 240, 650, 3400, 255);
    row("Check3", "Frame2", "Change Footer Of Document", 240, 1000, 3400, 255);
    row("Frame1", "Canvas", "Font Options", 120, 4860, 7800, 1305);
    row("Label1", "Frame1", "Font Style:", 240, 345, 870, 225);
    row("Combo1", "Frame1", "", 1320, 300, 6300, 345);
    row("Label3", "Frame1", "Font Color:", 240, 840, 900, 225);
    row("Picture1", "Frame1", "", 1320, 750, 3420, 405);
    row("PushButton2", "Frame1", "Change Color", 4815, 750, 2805, 405);
    row("Frame4", "Canvas", "Font Size Options", 8040, 60, 7800, 3225);
    row("Option1", "Frame4", "Fixed Font Size:", 240, 300, 1815, 255);
    row("Combo2", "Frame4", "", 2160, 265, 5460, 345);
    row("Option2", "Frame4", "If Font Is This:", 240, 750, 1815, 255);
    row("ListView2", "Frame4", "", 2160, 720, 5460, 1335);
    row("PushButton4", "Frame4", "Add Condition", 2160, 2150, 2300, 405);
    row("PushButton8", "Frame4", "Delete Selected Condition", 4560, 2150, 3045, 405);
    row("PushButton9", "Frame4", "Clear Conditions", 2160, 2660, 2310, 405);
    row("PushButton10", "Frame4", "Load Sample Conditions", 4560, 2660, 3040, 405);
    row("Frame6", "Canvas", "Save Option", 8040, 3330, 7800, 1815);
    row("Option3", "Frame6", "Save results to this folder:", 240, 300, 2655, 285);
    row("Frame5", "Frame6", "", 240, 540, 7320, 810);
    row("Text1", "Frame5", "", 240, 300, 6135, 345);
    row("PushButton11", "Frame5", "...", 6480, 300, 720, 345);
    row("Option4", "Frame6", "Save results in folder of original file", 240, 1410, 4935, 285);
    row("PushButton7", "Canvas", "Start Changing", 8040, 5250, 7800, 405);
    row("ProgressBar1", "Canvas", "", 8040, 5760, 7800, 405);
}

void TestForm1::controls_standWhereDesignedWithTheirCaptions()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    const auto* control = m_form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    if (!caption.isEmpty()) {
        // Group boxes hold their caption in the title property, other controls in text.
        QCOMPARE(control->property(control->inherits("QGroupBox") ? "title" : "text").toString(), caption);
    }
    // 15 twips to the pixel at the offscreen screen's 96 dpi; a caption may only grow to the right.
    QCOMPARE(m_form->screen()->logicalDotsPerInchX(), 96.0);
    // Left and top are divided by 15 and rounded by adding 0.5 before the conversion to int:
    // Combo2 at (2160, 265) twips lands at (144, 18), since 265 / 15 is about 17.67.
    const QRect expected(twips.x() / 15.0 + 0.5, twips.y() / 15.0 + 0.5, 0, 0);
    QCOMPARE(control->pos(), expected.topLeft());
    // The height is the rounded bottom edge minus the rounded top, not the rounded height:
    // Combo2's bottom at 265 + 345 = 610 twips rounds to 41, so its height is 41 - 18 = 23.
    QCOMPARE(control->height(), qRound((twips.y() + twips.height()) / 15.0) - expected.y());
    // The width is worked out the same way: Combo2's right edge at 2160 + 5460 = 7620 twips is
    // 508, so its width is 508 - 144 = 364.
    const int designedWidth = qRound((twips.x() + twips.width()) / 15.0) - expected.x();
    // Labels, check boxes and radio buttons may be wider than designed, so for them only a lower
    // bound is checked; every other control must match exactly.
    const bool captionGrows = qobject_cast<const QLabel*>(control) || qobject_cast<const QCheckBox*>(control) ||
                              qobject_cast<const QRadioButton*>(control);
    if (captionGrows) {
        QVERIFY(control->width() >= designedWidth);
    } else {
        QCOMPARE(control->width(), designedWidth);
    }
}

void TestForm1::lists_fontsAndRestingBar_areAsDesigned()
{
    // The automation reports two fonts, Arial among them, to show that the fixed names are
    // appended after them with the repeat left in.
    m_automation->fontNames = {"Zapf", "Arial"};
    restore();
    QCOMPARE(m_form->designedSize(), QSize(1064, 419)); // 15960 x 6285 twips

    QCOMPARE(control<app::FileListView>(*m_form, "ListView1")->headerItem()->text(0), QStringLiteral(" Word File(s)"));
    QCOMPARE(control<app::FileListView>(*m_form, "ListView1")->columnWidth(0), 467); // 7000 twips, rounded
    QCOMPARE(control<app::FileListView>(*m_form, "ListView1")->toolTip(),
             QStringLiteral("Drag and drop files here. Double-click item to remove it. "
                            "Move | line to right and out of window to reveal full names."));
    QCOMPARE(control<QTreeWidget>(*m_form, "ListView2")->columnCount(), 1);
    QCOMPARE(control<QTreeWidget>(*m_form, "ListView2")->headerItem()->text(0), QStringLiteral(" Condition(s)"));
    QCOMPARE(control<QTreeWidget>(*m_form, "ListView2")->columnWidth(0), 333); // 5000 twips, rounded
    QVERIFY(control<QTreeWidget>(*m_form, "ListView2")->toolTip().isEmpty());

    QStringList sizes;
    for (int i = 0; i < control<app::PickComboBox>(*m_form, "Combo2")->count(); ++i) {
        sizes << control<app::PickComboBox>(*m_form, "Combo2")->itemText(i);
    }
    // Combo2 holds the fifteen fixed sizes from 8 to 72, in this order.
    QCOMPARE(sizes, QString("8 9 10 11 12 14 16 18 20 22 24 28 36 48 72").split(' '));
    // The word processor's fonts come first, then the two fixed ones, even when that repeats "Arial".
    QStringList fonts;
    for (int i = 0; i < control<app::PickComboBox>(*m_form, "Combo1")->count(); ++i) {
        fonts << control<app::PickComboBox>(*m_form, "Combo1")->itemText(i);
    }
    QCOMPARE(fonts, QStringList({"Zapf", "Arial", "Arial", "New Times Roman"}));

    // The progress bar rests at 0, with its caption text visible.
    QCOMPARE(control<app::ProgressBar>(*m_form, "ProgressBar1")->value(), 0);
    QCOMPARE(control<app::ProgressBar>(*m_form, "ProgressBar1")->text(), QStringLiteral("Progress Bar"));
    QVERIFY(control<app::ProgressBar>(*m_form, "ProgressBar1")->isTextVisible());

    QCOMPARE(m_form->font().family(), QStringLiteral("Arial"));
    QVERIFY(control<QCheckBox>(*m_form, "Check1")->font().bold());
    QCOMPARE(control<QCheckBox>(*m_form, "Check1")->font().pointSizeF(), 9.0);
    QVERIFY(control<QPushButton>(*m_form, "PushButton7")->font().bold());
    QCOMPARE(control<QPushButton>(*m_form, "PushButton7")->font().pointSizeF(), 11.25);
    // The form and a sample of nested controls must paint a white background; the object name in
    // the failure message shows which one did not.
    for (QWidget* white : std::initializer_list<QWidget*>{
             m_form.get(), control<QGroupBox>(*m_form, "Frame5"), control<QRadioButton>(*m_form, "Option3"),
             control<QCheckBox>(*m_form, "Check6"), control<QLabel>(*m_form, "Label1")}) {
        QVERIFY2(white->palette().color(white->backgroundRole()) == QColor(Qt::white), qPrintable(white->objectName()));
    }
}

void TestForm1::firstStart_emptyStore_givesEveryDefault()
{
    // With an empty store, every box is ticked, fixed size mode and the chosen-folder save option
    // are selected, Arial and 12 are shown, the swatch is 0 and Text1 holds the desktop folder.
    restore();

    QVERIFY(m_dialogs->shown().isEmpty());
    for (QCheckBox* box : {control<QCheckBox>(*m_form, "Check1"), control<QCheckBox>(*m_form, "Check2"),
                           control<QCheckBox>(*m_form, "Check3"), control<QCheckBox>(*m_form, "Check4"),
                           control<QCheckBox>(*m_form, "Check5"), control<QCheckBox>(*m_form, "Check6")}) {
        QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
    }
    QVERIFY(control<QRadioButton>(*m_form, "Option1")->isChecked());
    QVERIFY(!control<QRadioButton>(*m_form, "Option2")->isChecked());
    QCOMPARE(control<app::PickComboBox>(*m_form, "Combo1")->currentText(), QStringLiteral("Arial"));
    QCOMPARE(control<app::PickComboBox>(*m_form, "Combo2")->currentText(), QStringLiteral("12"));
    QCOMPARE(control<app::ColorSwatch>(*m_form, "Picture1")->color(), 0u);
    const QString desktop = job::desktopFolder();
    QCOMPARE(control<QLineEdit>(*m_form, "Text1")->text(), desktop);
    // Text1's default is also written back to the store during restore.
    QCOMPARE(stored("Text1"), desktop);
    QVERIFY(control<QRadioButton>(*m_form, "Option3")->isChecked());
    QVERIFY(!control<QRadioButton>(*m_form, "Option4")->isChecked());
    // Fixed mode: the size box is usable, the conditions are not.
    QVERIFY(control<app::PickComboBox>(*m_form, "Combo2")->isEnabled());
    QVERIFY(!control<QTreeWidget>(*m_form, "ListView2")->isEnabled());
    QVERIFY(!control<QPushButton>(*m_form, "PushButton4")->isEnabled());

    // currentJobSettings reads the same state from the controls that a run would use.
    const core::JobSettings job = m_form->currentJobSettings();
    QCOMPARE(job.sizeMode, core::SizeMode::Fixed);
    QCOMPARE(job.saveMode, core::SaveMode::ToChosenFolder);
    QCOMPARE(job.outputFolder, desktop);
    QVERIFY(job.sizeConditions.isEmpty());
}

void TestForm1::restore_fontSizeOption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("conditional");
    QTest::addColumn<QString>("report");
    // 1 gives fixed mode and any other number, 0 included, gives conditional mode; letters raise a
    // reported type mismatch, after which the form stays in fixed mode.
    QTest::newRow("1 fixed") << "1" << false << "";
    QTest::newRow("2 conditional") << "2" << true << "";
    QTest::newRow("any other number conditional") << "0" << true << "";
    // The expected report ends with the support address taken from core::kSupportEmail.
    QTest::newRow("letters: reported, then fixed")
        << "abc" << false
        << "Type mismatch\r\nin Tessaly2021/08/31.Form1.Form_Load at line 188\r\rPlease email screenshot of this "
           "message to " +
               QString::fromLatin1(core::kSupportEmail);
}

void TestForm1::restore_fontSizeOption()
{
    QFETCH(QString, text);
    QFETCH(bool, conditional);
    QFETCH(QString, report);
    // The mode is written before restore, so Form_Load reads it.
    m_settings->write("Font Size Option", text);

    restore();

    QCOMPARE(control<QRadioButton>(*m_form, "Option2")->isChecked(), conditional);
    QCOMPARE(control<QRadioButton>(*m_form, "Option1")->isChecked(), !conditional);
    QCOMPARE(control<QTreeWidget>(*m_form, "ListView2")->isEnabled(), conditional);
    QCOMPARE(control<QPushButton>(*m_form, "PushButton10")->isEnabled(), conditional);
    QCOMPARE(control<app::PickComboBox>(*m_form, "Combo2")->isEnabled(), !conditional);
    // Selecting Option2 runs its handler, which writes the mode back.
    QCOMPARE(stored("Font Size Option"), conditional ? QStringLiteral("2") : text);
    // Only the letters row expects a message, shown as a warning captioned Application Error.
    QCOMPARE(m_dialogs->messages(), report.isEmpty() ? QStringList() : QStringList{report});
    if (!report.isEmpty()) {
        QCOMPARE(m_dialogs->shown()[0].caption, QStringLiteral("Application Error"));
        QCOMPARE(m_dialogs->shown()[0].icon, core::Icon::Warning);
    }
}

void TestForm1::everySetting_roundTripsThroughTheStoreAsText()
{
    restore();
    // Odd boxes end cleared, even boxes ticked again, so every box writes its key.
    const QList<QCheckBox*> boxes{control<QCheckBox>(*m_form, "Check1"), control<QCheckBox>(*m_form, "Check2"),
                                  control<QCheckBox>(*m_form, "Check3"), control<QCheckBox>(*m_form, "Check4"),
                                  control<QCheckBox>(*m_form, "Check5"), control<QCheckBox>(*m_form, "Check6")};
    // Every box starts ticked, so one click clears it and a second ticks it again: indexes 0, 2
    // and 4 end at 0, and 1, 3 and 5 at 1, matching Check1 to Check6 below.
    for (int i = 0; i < boxes.size(); ++i) {
        boxes[i]->click();
        if (i % 2 == 1) {
            boxes[i]->click();
        }
    }
    control<QRadioButton>(*m_form, "Option2")->click();
    control<QRadioButton>(*m_form, "Option4")->click();
    // setCurrentIndex alone is not a pick, so picked is emitted by hand to run the handler that
    // stores the choice; index 14 in Combo2 is its last size, 72.
    control<app::PickComboBox>(*m_form, "Combo1")->setCurrentIndex(1);
    emit control<app::PickComboBox>(*m_form, "Combo1")->picked();
    control<app::PickComboBox>(*m_form, "Combo2")->setCurrentIndex(14);
    emit control<app::PickComboBox>(*m_form, "Combo2")->picked();
    // The queued colour answers the colour dialog that PushButton2 opens.
    m_dialogs->queueColor(0x00336699);
    control<QPushButton>(*m_form, "PushButton2")->click();
    control<QLineEdit>(*m_form, "Text1")->setText(QStringLiteral("/srv/out folder/"));

    // Check boxes are stored as 0 or 1, save options as False or True, the size mode as 2, and the
    // colour as a decimal number.
    const QList<std::pair<QString, QString>> texts{{"Check1", "0"},
                                                   {"Check2", "1"},
                                                   {"Check3", "0"},
                                                   {"Check4", "1"},
                                                   {"Check5", "0"},
                                                   {"Check6", "1"},
                                                   {"Font Size Option", "2"},
                                                   {"Option3", "False"},
                                                   {"Option4", "True"},
                                                   {"Combo1", "New Times Roman"},
                                                   {"Combo2", "72"},
                                                   {"Color", "3368601"}, // 0x336699
                                                   {"Text1", "/srv/out folder/"}};
    for (const auto& [key, text] : texts) {
        QCOMPARE(stored(key), text);
    }

    // A second form over the same store reads everything back; its end-process callback does
    // nothing, so it records no failure.
    app::Form1 reopened(*m_dialogs, *m_settings, *m_automation);
    reopened.setSurroundings({m_dir->path(), [] {}, {}});
    reopened.Form_Load();
    const core::JobSettings job = reopened.currentJobSettings();

    // None of the stored texts raises a conversion message when read back.
    QVERIFY(m_dialogs->messages().isEmpty());
    QCOMPARE(QList<bool>({job.changeBody, job.changeHeader, job.changeFooter, job.changeFontName, job.changeFontSize,
                          job.changeFontColor}),
             QList<bool>({false, true, false, true, false, true}));
    QCOMPARE(job.sizeMode, core::SizeMode::Conditional);
    QCOMPARE(job.fontName, QStringLiteral("New Times Roman"));
    QCOMPARE(job.fontSize, QStringLiteral("72"));
    QCOMPARE(job.fontColor, 0x00336699u);
    QCOMPARE(job.saveMode, core::SaveMode::BesideOriginal);
    QCOMPARE(job.outputFolder, QStringLiteral("/srv/out folder/"));
    // Conditional mode comes back together with its enabling: the size box is disabled and Add
    // Condition is enabled.
    QVERIFY(!control<app::PickComboBox>(reopened, "Combo2")->isEnabled());
    QVERIFY(control<QPushButton>(reopened, "PushButton4")->isEnabled());
}

void TestForm1::saveOptionClicks_storeBothOptions()
{
    restore();
    // The click lands 8 pixels from the left at mid-height, inside the button, so a real mouse
    // press selects the option.
    QTest::mouseClick(control<QRadioButton>(*m_form, "Option4"), Qt::LeftButton, {},
                      QPoint(8, control<QRadioButton>(*m_form, "Option4")->height() / 2));
    QVERIFY(control<QRadioButton>(*m_form, "Option4")->isChecked());
    // Each click stores both options, the chosen one as True and the other as False.
    QCOMPARE(stored("Option3"), QStringLiteral("False"));
    QCOMPARE(stored("Option4"), QStringLiteral("True"));
    QTest::mouseClick(control<QRadioButton>(*m_form, "Option3"), Qt::LeftButton, {},
                      QPoint(8, control<QRadioButton>(*m_form, "Option3")->height() / 2));
    QCOMPARE(stored("Option3"), QStringLiteral("True"));
    QCOMPARE(stored("Option4"), QStringLiteral("False"));
    // Neither option enables or disables the folder box.
    QVERIFY(control<QLineEdit>(*m_form, "Text1")->isEnabled() &&
            control<QPushButton>(*m_form, "PushButton11")->isEnabled());
}

void TestForm1::sizeModeClicks_switchWhatIsEnabled()
{
    restore();
    const QList<QWidget*> conditionControls{
        control<QTreeWidget>(*m_form, "ListView2"), control<QPushButton>(*m_form, "PushButton4"),
        control<QPushButton>(*m_form, "PushButton8"), control<QPushButton>(*m_form, "PushButton9"),
        control<QPushButton>(*m_form, "PushButton10")};
    // Option2 enables all five condition controls, disables the size box and stores 2.
    control<QRadioButton>(*m_form, "Option2")->click();
    for (QWidget* control : conditionControls) {
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    }
    QVERIFY(!control<app::PickComboBox>(*m_form, "Combo2")->isEnabled());
    QCOMPARE(stored("Font Size Option"), QStringLiteral("2"));

    // A check box enables nothing else.
    control<QCheckBox>(*m_form, "Check5")->click();
    QVERIFY(control<QTreeWidget>(*m_form, "ListView2")->isEnabled());

    // Option1 reverses that and stores 1.
    control<QRadioButton>(*m_form, "Option1")->click();
    for (QWidget* control : conditionControls) {
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    }
    QVERIFY(control<app::PickComboBox>(*m_form, "Combo2")->isEnabled());
    QCOMPARE(stored("Font Size Option"), QStringLiteral("1"));
}

void TestForm1::combos_storeAPickButNotTyping_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    const auto row = [](const char* name, const char* combo, const char* gesture, const char* text,
                        const char* stored) { QTest::newRow(name) << combo << gesture << text << stored; };
    row("size picked with the arrow key", "Combo2", "down", "14", "14"); // the entry after the restored 12
    row("size picked with the mouse", "Combo2", "mouse", "14", "14");
    row("font picked with the mouse", "Combo1", "mouse", "New Times Roman", "New Times Roman");
    row("size typed and left", "Combo2", "type", "15", "<none>");
    // Qt's own combo box would count a typed entry that matches the list as chosen.
    row("listed size typed and confirmed", "Combo2", "type+return", "14", "<none>");
    row("font typed and left", "Combo1", "type", "Times", "<none>");
}

void TestForm1::combos_storeAPickButNotTyping()
{
    QFETCH(QString, combo);
    QFETCH(QString, gesture);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    restore(); // Combo2 shows "12", Combo1 "Arial"
    showActive();
    auto* box = m_form->findChild<app::PickComboBox*>(combo);
    box->setFocus();

    if (gesture == "down") {
        QTest::keyClick(box, Qt::Key_Down);
    } else if (gesture == "mouse") {
        // The popup is opened directly, and once its list is visible the entry is clicked at the
        // centre of its visual rectangle, as a mouse pick would.
        box->showPopup();
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        const QRect entry = list->visualRect(box->model()->index(box->findText(text), 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    } else {
        // selectAll makes the typed text replace the restored value instead of adding to it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, text);
        if (gesture == "type+return") {
            QTest::keyClick(box, Qt::Key_Return);
        }
    }
    // Moving focus to Text1 ends the edit, as leaving the box would.
    control<QLineEdit>(*m_form, "Text1")->setFocus();

    QCOMPARE(box->currentText(), text);
    QCOMPARE(this->stored(combo), stored);
    // A typed value is still what a run uses.
    QCOMPARE(combo == "Combo2" ? m_form->currentJobSettings().fontSize : m_form->currentJobSettings().fontName, text);
}

void TestForm1::combo2_losingFocus_data()
{
    // When Combo2 loses focus, text that is not a number, empty text included, becomes 12, while a
    // number stays whether it is listed, unlisted or decimal; no row writes the store.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    const auto row = [](const char* name, const char* typed, const char* after) {
        QTest::newRow(name) << typed << after;
    };
    row("letters become 12", "abc", "12");
    row("empty becomes 12", "", "12");
    row("unlisted number kept", "15", "15");
    row("decimal kept", "10.5", "10.5");
}

void TestForm1::combo2_losingFocus()
{
    QFETCH(QString, typed);
    QFETCH(QString, after);
    restore();
    showActive();
    control<app::PickComboBox>(*m_form, "Combo2")->setFocus();
    control<app::PickComboBox>(*m_form, "Combo2")->lineEdit()->selectAll();
    // Backspace clears the selected text, so the empty row leaves the box empty before focus moves
    // away.
    QTest::keyClick(control<app::PickComboBox>(*m_form, "Combo2"), Qt::Key_Backspace);
    QTest::keyClicks(control<app::PickComboBox>(*m_form, "Combo2"), typed);
    QCOMPARE(control<app::PickComboBox>(*m_form, "Combo2")->currentText(), typed);

    control<QLineEdit>(*m_form, "Text1")->setFocus();

    QCOMPARE(control<app::PickComboBox>(*m_form, "Combo2")->currentText(), after);
    QCOMPARE(stored("Combo2"), QStringLiteral("<none>"));
}

void TestForm1::text1_isStoredOnEveryChange()
{
    restore();
    showActive();
    // Text1 writes its whole text to the store on every change, whether the text is set by code or
    // typed, deletions included.
    control<QLineEdit>(*m_form, "Text1")->setText(QStringLiteral("/data/"));
    QCOMPARE(stored("Text1"), QStringLiteral("/data/"));
    control<QLineEdit>(*m_form, "Text1")->setFocus();
    // end(false) puts the cursor at the end without selecting, so the typed x is appended rather
    // than replacing the text.
    control<QLineEdit>(*m_form, "Text1")->end(false);
    QTest::keyClicks(control<QLineEdit>(*m_form, "Text1"), "x");
    QCOMPARE(stored("Text1"), QStringLiteral("/data/x"));
    QTest::keyClick(control<QLineEdit>(*m_form, "Text1"), Qt::Key_Backspace);
    QCOMPARE(stored("Text1"), QStringLiteral("/data/"));
}

void TestForm1::changeColor_cancelled_keepsTheSwatch()
{
    restore();
    m_form->setSwatchColor(0x00336699);
    control<QPushButton>(*m_form, "PushButton2")->click(); // nothing queued: the dialog is cancelled
    QCOMPARE(control<app::ColorSwatch>(*m_form, "Picture1")->color(), 0x00336699u);
    QCOMPARE(stored("Color"), QStringLiteral("3368601"));
    // With nothing queued, the scripted colour dialog counts as cancelled: the swatch and the
    // stored colour keep the value set before, and exactly one colour dialog was shown.
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown()[0].kind, ScriptedDialogs::Kind::Color);
}

void TestForm1::conditions_commandsWorkThroughTheWindow()
{
    restore();
    m_form->onLoadSampleConditionsClicked(); // fixed mode: the buttons are disabled, the command still checks
    // The refusal shows a single message and adds no condition.
    QCOMPARE(m_dialogs->messages(), QStringList{"You must select the \r\n\r\nIf Font Is This:\r\n\r\nfeature. Please "
                                                "look closely for this feature."});
    QCOMPARE(m_form->conditionCount(), 0);

    control<QRadioButton>(*m_form, "Option2")->click();
    // The sample conditions give two entries, 11 to 12 and 12 to 14, to which Add Condition adds a
    // third.
    control<QPushButton>(*m_form, "PushButton10")->click();
    // Add Condition takes the font size first and the new size second; the leading space in " 9"
    // is kept, which gives the double space in the condition text.
    m_dialogs->queueInput(QStringLiteral(" 9"));
    m_dialogs->queueInput(QStringLiteral("10.5"));
    control<QPushButton>(*m_form, "PushButton4")->click();
    QCOMPARE(m_form->conditionCount(), 3);
    QCOMPARE(m_form->conditionText(1), QStringLiteral("If font is 11, make it 12"));
    QCOMPARE(m_form->conditionText(3), QStringLiteral("If font is  9, make it 10.5"));

    // Selecting the first row and clicking Delete Selected Condition removes 11 to 12, leaving the
    // other sample and the added condition in their order.
    control<QTreeWidget>(*m_form, "ListView2")
        ->setCurrentItem(control<QTreeWidget>(*m_form, "ListView2")->topLevelItem(0));
    control<QPushButton>(*m_form, "PushButton8")->click();
    QCOMPARE(m_form->currentJobSettings().sizeConditions,
             QStringList({"If font is 12, make it 14", "If font is  9, make it 10.5"}));

    // Clear Conditions empties the list without another message, so the only message is still the
    // earlier refusal.
    control<QPushButton>(*m_form, "PushButton9")->click();
    QCOMPARE(m_form->conditionCount(), 0);
    QCOMPARE(m_dialogs->messages().size(), 1);
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
