/*
 * Tests the job-settings restore, the font-size edit and the colour change against RecordingPanel,
 * which logs every control write in call order. restoreJobSettings runs under a core::Guard
 * located at Form1/Form_Load. Each stored value that fails to convert yields exactly one report
 * through the dialogs, naming its step number, while the later steps still run.
 * fontSizeAfterEditing is run under swapped default locales, and changeColor with a queued colour
 * or with none.
 */
#include "ScriptedDialogs.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "core/Settings.h"
#include "job/JobSettingsCommands.h"
#include "job/JobSettingsStore.h"
#include "job/SettingsPanel.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

// Records what the restore puts into each control, one "control=value" line per call.
class RecordingPanel : public job::SettingsPanel {
public:
    // Compared as a whole list, so both the values and the order of the control writes are
    // checked.
    QStringList calls;
    // Holds the last colour set, so swatchColor returns it; tests can also preset it.
    quint32 swatch = 0;

    void setFontNameText(const QString& text) override { calls << "Combo1=" + text; }
    void setFontSizeText(const QString& text) override { calls << "Combo2=" + text; }
    quint32 swatchColor() const override { return swatch; }
    void setSwatchColor(quint32 color) override
    {
        swatch = color;
        calls << "Picture1=" + QString::number(color);
    }
    void setCheckTicked(int box, bool ticked) override { calls << QStringLiteral("Check%1=%2").arg(box).arg(ticked); }
    void selectSizeMode(core::SizeMode mode) override
    {
        // Fixed maps to Option1 and every other mode to Option2.
        calls << (mode == core::SizeMode::Fixed ? "Option1=1" : "Option2=1");
    }
    void setOutputFolderText(const QString& text) override { calls << "Text1=" + text; }
    void setSaveToChosenFolder(bool selected) override { calls << QStringLiteral("Option3=%1").arg(selected); }
    void setSaveBesideOriginal(bool selected) override { calls << QStringLiteral("Option4=%1").arg(selected); }
    // Enabling is not logged, so calls holds only the values the restore writes.
    void setConditionsEnabled(bool) override {}
    void setFixedSizeEnabled(bool) override {}
};

} // namespace

class TestJobSettings : public QObject {
    Q_OBJECT

private slots:
    void restore_storedValues_reachEveryControlInStepOrder();
    void restore_valueThatDoesNotConvert_isReportedAtItsStepAndTheRestGoesOn_data();
    void restore_valueThatDoesNotConvert_isReportedAtItsStepAndTheRestGoesOn();
    void fontSizeAfterEditing_data();
    void fontSizeAfterEditing();
    void changeColor_data();
    void changeColor();

private:
    QTemporaryDir m_dir;
};

void TestJobSettings::restore_storedValues_reachEveryControlInStepOrder()
{
    core::Settings settings(m_dir.filePath("stored.ini"));
    // All values are stored as text, including the words True and False; Font Size Option "2" is
    // expected to select Option2, Option3 "False" to give 0 and Option4 "True" to give 1.
    const QList<std::pair<QString, QString>> stored{
        {"Combo1", "Courier New"}, {"Combo2", "15"},     {"Color", "255"},   {"Check1", "0"}, {"Check2", "1"},
        {"Check3", "0"},           {"Check4", "1"},      {"Check5", "True"}, {"Check6", "0"}, {"Font Size Option", "2"},
        {"Text1", "/out/"},        {"Option3", "False"}, {"Option4", "True"}};
    for (const auto& [key, text] : stored) {
        settings.write(key, text);
    }
    ScriptedDialogs dialogs;
    RecordingPanel panel;
    // The Guard supplies the Form1.Form_Load location that appears in each report.
    core::Guard g(dialogs, core::location("Form1", "Form_Load"));

    job::restoreJobSettings(g, settings, panel);

    // "True" is -1 as an integer, which a check box refuses (step 184).
    QCOMPARE(panel.calls,
             QStringList({"Combo1=Courier New", "Combo2=15", "Picture1=255", "Check1=0", "Check2=1", "Check3=0",
                          "Check4=1", "Check6=0", "Option2=1", "Text1=/out/", "Option3=0", "Option4=1"}));
    // Only the Check5 value fails, so exactly one message is expected.
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(
        dialogs.messages()[0].startsWith("Invalid property value\r\nin Tessaly2021/08/31.Form1.Form_Load at line 184"));
}

void TestJobSettings::restore_valueThatDoesNotConvert_isReportedAtItsStepAndTheRestGoesOn_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("untouched"); // the control that keeps its state
    QTest::addColumn<QString>("done");      // a later step that still ran
    // "Type mismatch" is expected for text that is not a number, and "Invalid property value" for
    // a number the control refuses.
    const QString typeMismatch = QStringLiteral("Type mismatch\r\nin Tessaly2021/08/31.Form1.Form_Load at line ");
    const QString invalid = QStringLiteral("Invalid property value\r\nin Tessaly2021/08/31.Form1.Form_Load at line ");
    const auto row = [](const char* name, const char* key, const char* text, const QString& report,
                        const char* untouched,
                        const char* done) { QTest::newRow(name) << key << text << report << untouched << done; };
    row("colour letters", "Color", "abc", typeMismatch + "174", "Picture1", "Option4=0");
    row("colour negative", "Color", "-1", invalid + "174", "Picture1", "Option4=0");
    // 16777216 is 0x1000000, one past 0xFFFFFF, the largest 24-bit colour.
    row("colour too large", "Color", "16777216", invalid + "174", "Picture1", "Option4=0");
    row("first check box", "Check1", "abc", typeMismatch + "176", "Check1", "Check2=1");
    // With no Font Size Option stored, the row expects the fixed size (Option1) to be selected.
    row("last check box", "Check6", "2", invalid + "186", "Check6", "Option1=1");
    row("save to folder", "Option3", "maybe", typeMismatch + "196", "Option3", "Option4=0");
    // An empty text is a type mismatch for Option4, the last step, so the earlier Option3 write is
    // what proves the run went on.
    row("save beside original", "Option4", "", typeMismatch + "198", "Option4", "Option3=1");
    // A failing test enters the "then" branch: the fixed size is selected.
    row("size option", "Font Size Option", "abc", typeMismatch + "188", "Option2", "Option1=1");
}

void TestJobSettings::restore_valueThatDoesNotConvert_isReportedAtItsStepAndTheRestGoesOn()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, report);
    QFETCH(QString, untouched);
    QFETCH(QString, done);
    // m_dir is shared by all rows, so each row writes its own file named after the data tag and no
    // value leaks into the next row.
    core::Settings settings(m_dir.filePath(QString(QTest::currentDataTag()) + ".ini"));
    settings.write(key, text);
    // Text1 is written in every row to show that the output-folder step still runs after a
    // failure.
    settings.write("Text1", "/out/");
    ScriptedDialogs dialogs;
    RecordingPanel panel;
    core::Guard g(dialogs, core::location("Form1", "Form_Load"));

    job::restoreJobSettings(g, settings, panel);

    QCOMPARE(dialogs.messages().size(), 1);
    // The report is followed by "\r\r", and QVERIFY2 prints the actual message if it differs.
    QVERIFY2(dialogs.messages()[0].startsWith(report + "\r\r"), qPrintable(dialogs.messages()[0]));
    // Searching the joined log for "Picture1=" and the like proves the failing control never
    // received any value.
    QVERIFY(!panel.calls.join(' ').contains(untouched + "="));
    QVERIFY(panel.calls.contains(done));
    QVERIFY(panel.calls.contains("Text1=/out/"));
}

void TestJobSettings::fontSizeAfterEditing_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    const auto row = [](const char* name, const char* locale, const char* text, const char* after) {
        QTest::newRow(name) << locale << text << after;
    };
    row("listed size", "C", "12", "12");
    row("unlisted size kept", "C", "15", "15");
    row("decimal kept", "C", "10.5", "10.5");
    // Surrounding spaces still parse as a number, but the text is kept exactly as typed.
    row("spaces around kept as typed", "C", " 14 ", " 14 ");
    // Text that does not parse as a finite number in the default locale is replaced by 12.
    row("letters", "C", "abc", "12");
    row("empty", "C", "", "12");
    // The whole text must parse, so a leading number followed by letters still falls back to 12.
    row("number then letters", "C", "12pt", "12");
    row("infinity is no size", "C", "inf", "12");
    row("decimal comma where the locale writes one", "de_DE", "10,5", "10,5");
}

void TestJobSettings::fontSizeAfterEditing()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, after);
    // Captures the current default locale; it is restored before QCOMPARE, which returns on
    // failure and would otherwise skip the restore.
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    const QString result = job::fontSizeAfterEditing(text);
    QLocale::setDefault(previous);
    QCOMPARE(result, after);
}

void TestJobSettings::changeColor_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<quint32>("swatch");
    QTest::addColumn<QString>("stored");
    // 0x00FF8000 = 16744448; 0x00336699 = 3368601
    QTest::newRow("colour chosen") << false << quint32(0x00FF8000) << "16744448";
    // A cancel keeps the swatch, yet changeColor still writes its colour, 3368601, to the setting.
    QTest::newRow("cancelled: swatch kept, same value stored again") << true << quint32(0x00336699) << "3368601";
}

void TestJobSettings::changeColor()
{
    QFETCH(bool, cancel);
    QFETCH(quint32, swatch);
    QFETCH(QString, stored);
    core::Settings settings(m_dir.filePath(QString(QTest::currentDataTag()) + ".ini"));
    ScriptedDialogs dialogs;
    if (!cancel) {
        // Without a queued colour, the dialog's answer counts as a cancel in the second row.
        dialogs.queueColor(0x00FF8000);
    }
    RecordingPanel panel;
    panel.swatch = 0x00336699;

    job::changeColor(dialogs, settings, panel);

    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown()[0].proposed, QString::number(0x00336699)); // opened on the swatch's colour
    QCOMPARE(panel.swatch, swatch);
    // The "none" default tells a missing write apart from a stored value.
    QCOMPARE(settings.read("Color", "none"), stored);
}

QTEST_GUILESS_MAIN(TestJobSettings)
#include "tst_jobsettings.moc"
