/*
 * Tests the four condition-list commands against Conditions, an in-memory ConditionsPanel with
 * positions counted from 1, and ScriptedDialogs. In fixed mode every command shows a single OK
 * message that quotes the conditional-mode caption, and it leaves the list alone. In conditional
 * mode addCondition asks two questions and appends "If font is X, make it Y" from the answers
 * exactly as typed. The delete, clear and sample commands change the list without opening any
 * dialog.
 */
#include "ScriptedDialogs.h"
#include "core/AppTitle.h"
#include "job/SizeConditions.h"

#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

// The conditions list and the mode option, as plain values.
class Conditions : public job::ConditionsPanel {
public:
    // Defaults to the conditional mode, so only the fixed-mode test needs to change it.
    bool conditional = true;
    QStringList entries;
    // 0 means no condition is selected, and positions are counted from 1.
    int selected = 0;

    bool isConditionalModeSelected() const override { return conditional; }
    QString conditionalModeCaption() const override { return QStringLiteral("If Font Is This:"); }
    int conditionCount() const override { return int(entries.size()); }
    // QStringList::value returns an empty string out of range, so position 0 gives "".
    QString conditionText(int position) const override { return entries.value(position - 1); }
    void appendCondition(const QString& text) override { entries << text; }
    int selectedCondition() const override { return selected; }
    // Turns the 1-based position into a list index.
    void removeCondition(int position) override { entries.removeAt(position - 1); }
    void clearConditions() override { entries.clear(); }
};

using Command = void (*)(core::Dialogs&, job::ConditionsPanel&);

} // namespace

// Registers the function-pointer type so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Command)

class TestSizeConditions : public QObject {
    Q_OBJECT

private slots:
    void everyCommand_inFixedMode_showsTheModeCheckAndChangesNothing_data();
    void everyCommand_inFixedMode_showsTheModeCheckAndChangesNothing();
    void addCondition_keepsTheAnswersAsTyped_data();
    void addCondition_keepsTheAnswersAsTyped();
    void addCondition_asksBothQuestionsWithTheirProposals();
    void deleteSelectedCondition_data();
    void deleteSelectedCondition();
    void clearConditions_removesEverythingWithoutAsking();
    void loadSampleConditions_appendsTheTwoSamplesEachTime();
};

void TestSizeConditions::everyCommand_inFixedMode_showsTheModeCheckAndChangesNothing_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("Add Condition") << Command(&job::addCondition);
    QTest::newRow("Delete Selected Condition") << Command(&job::deleteSelectedCondition);
    QTest::newRow("Clear Conditions") << Command(&job::clearConditions);
    QTest::newRow("Load Sample Conditions") << Command(&job::loadSampleConditions);
}

void TestSizeConditions::everyCommand_inFixedMode_showsTheModeCheckAndChangesNothing()
{
    QFETCH(Command, command);
    ScriptedDialogs dialogs;
    Conditions panel;
    panel.conditional = false;
    // A selected entry is present, so any command that ignored the mode would visibly change the
    // list.
    panel.entries = {QStringLiteral("If font is 11, make it 12")};
    panel.selected = 1;

    command(dialogs, panel);

    QCOMPARE(panel.entries, QStringList{QStringLiteral("If font is 11, make it 12")});
    QCOMPARE(dialogs.shown().size(), 1);
    const ScriptedDialogs::Shown& shown = dialogs.shown().first();
    QCOMPARE(shown.kind, ScriptedDialogs::Kind::Message);
    // The caption comes from conditionalModeCaption and is framed by CRLF pairs.
    QCOMPARE(shown.text, QStringLiteral("You must select the \r\n\r\nIf Font Is This:\r\n\r\n"
                                        "feature. Please look closely for this feature."));
    // The message uses the application title, an OK button only and no icon.
    QCOMPARE(shown.caption, core::applicationTitle());
    QCOMPARE(shown.buttons, core::Buttons::Ok);
    QCOMPARE(shown.icon, core::Icon::None);
}

void TestSizeConditions::addCondition_keepsTheAnswersAsTyped_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("entries");
    const auto row = [](const char* name, const char* from, const char* to, const QStringList& entries) {
        QTest::newRow(name) << from << to << entries;
    };
    row("whole sizes", "11", "12", {"If font is 11, make it 12"});
    // The space typed before the 9 follows the space that ends "If font is ".
    row("leading space and decimals", " 9", "10.5", {"If font is  9, make it 10.5"});
    row("not checked to be numbers", "abc", "12", {"If font is abc, make it 12"});
    // A cancel at either question leaves the list unchanged.
    row("first cancelled", "", "12", {});
    row("second cancelled", "11", "", {});
}

void TestSizeConditions::addCondition_keepsTheAnswersAsTyped()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, entries);
    ScriptedDialogs dialogs;
    // Answers are consumed in queue order: the first for the "if" size, the second for the "then"
    // size.
    dialogs.queueInput(from);
    dialogs.queueInput(to);
    Conditions panel;

    job::addCondition(dialogs, panel);

    QCOMPARE(panel.entries, entries);
    QCOMPARE(dialogs.shown().size(), 2); // the second question is asked even after a cancel
}

void TestSizeConditions::addCondition_asksBothQuestionsWithTheirProposals()
{
    ScriptedDialogs dialogs;
    Conditions panel;
    // The proposals stay 11 and 12 even with an 8-to-9 entry present, and the new entry is
    // appended after it.
    panel.entries = {QStringLiteral("If font is 8, make it 9")};
    dialogs.queueInput(QStringLiteral("11"));
    dialogs.queueInput(QStringLiteral("12"));

    job::addCondition(dialogs, panel);

    const QList<ScriptedDialogs::Shown>& shown = dialogs.shown();
    QCOMPARE(shown[0].kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(shown[0].text, QStringLiteral("If font is this: "));
    QCOMPARE(shown[0].proposed, QStringLiteral("11"));
    QCOMPARE(shown[0].caption, core::applicationTitle());
    QCOMPARE(shown[1].text, QStringLiteral("Then font should be changed to: "));
    QCOMPARE(shown[1].proposed, QStringLiteral("12"));
    QCOMPARE(shown[1].caption, core::applicationTitle());
    QCOMPARE(panel.entries, QStringList({"If font is 8, make it 9", "If font is 11, make it 12"}));
}

void TestSizeConditions::deleteSelectedCondition_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("left");
    const QStringList three{"If font is 8, make it 9", "If font is 9, make it 10", "If font is 10, make it 11"};
    QTest::newRow("middle removed, order kept") << three << 2 << QStringList{three[0], three[2]};
    QTest::newRow("last removed") << three << 3 << three.mid(0, 2);
    // A selection of 0 removes nothing, and so does an empty list.
    QTest::newRow("none selected removes nothing") << three << 0 << three;
    QTest::newRow("empty list") << QStringList{} << 0 << QStringList{};
}

void TestSizeConditions::deleteSelectedCondition()
{
    QFETCH(QStringList, entries);
    QFETCH(int, selected);
    QFETCH(QStringList, left);
    ScriptedDialogs dialogs;
    Conditions panel;
    panel.entries = entries;
    panel.selected = selected;

    job::deleteSelectedCondition(dialogs, panel);

    QCOMPARE(panel.entries, left);
    // Deleting never asks for confirmation.
    QVERIFY(dialogs.shown().isEmpty());
}

void TestSizeConditions::clearConditions_removesEverythingWithoutAsking()
{
    ScriptedDialogs dialogs;
    Conditions panel;
    // Duplicate entries are both removed, and clearing the already empty list again is harmless.
    panel.entries = {QStringLiteral("If font is 11, make it 12"), QStringLiteral("If font is 11, make it 12")};
    job::clearConditions(dialogs, panel);
    QVERIFY(panel.entries.isEmpty());
    job::clearConditions(dialogs, panel);
    QVERIFY(panel.entries.isEmpty());
    QVERIFY(dialogs.shown().isEmpty());
}

void TestSizeConditions::loadSampleConditions_appendsTheTwoSamplesEachTime()
{
    ScriptedDialogs dialogs;
    Conditions panel;
    job::loadSampleConditions(dialogs, panel);
    job::loadSampleConditions(dialogs, panel);
    const QString first = QStringLiteral("If font is 11, make it 12");
    const QString second = QStringLiteral("If font is 12, make it 14");
    // Each load appends both samples again without checking for duplicates.
    QCOMPARE(panel.entries, QStringList({first, second, first, second}));
    QVERIFY(dialogs.shown().isEmpty());
}

QTEST_GUILESS_MAIN(TestSizeConditions)
#include "tst_sizeconditions.moc"
