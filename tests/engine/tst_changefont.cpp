#include "RecordingAutomation.h"
#include "ScriptedDialogs.h"
#include "core/JobSettings.h"
#include "engine/ChangeFont.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using testsupport::RecordingAutomation;

Q_DECLARE_METATYPE(core::JobSettings)

namespace {

const QString kSource = QStringLiteral("/docs/a.docx");
const QString kTarget = QStringLiteral("/out/a.docx");

core::JobSettings fixedSettings()
{
    core::JobSettings s;
    s.sizeMode = core::SizeMode::Fixed;
    s.fontName = QStringLiteral("Arial");
    s.fontSize = QStringLiteral("10.5");
    s.fontColor = 0x0000FF; // red as 0x00BBGGRR
    return s;
}

core::JobSettings conditionalSettings(const QStringList& conditions)
{
    core::JobSettings s = fixedSettings();
    s.sizeMode = core::SizeMode::Conditional;
    s.sizeConditions = conditions;
    return s;
}

core::JobSettings onlyParts(core::JobSettings s, bool body, bool header, bool footer)
{
    s.changeBody = body;
    s.changeHeader = header;
    s.changeFooter = footer;
    return s;
}

// Start, open, the protection check of an unprotected document, a frame count of 0.
QStringList opened(const QString& path)
{
    return {"Start", "Documents.Open(" + path + ")", "ProtectionType", "ProtectionType", "Frames.Count"};
}

QStringList savedAndQuit(const QString& path)
{
    return {"DisplayAlerts=False", "ActiveDocument.SaveAs(" + path + ")", "Quit"};
}

const QStringList kDirectFormatting = {"Selection.Font.Name=Arial", "Selection.Font.Size=10.5",
                                       "Selection.Font.Color=255"};

QStringList fixedHeaderOrFooter(int seekView)
{
    return QStringList{"View.Type", "View.Type=3", QString("View.SeekView=%1").arg(seekView), "Selection.WholeStory"} +
           kDirectFormatting + QStringList{"View.Type=\"1\""};
}

// One replace block; `formatting` are the lines between clearing and the search settings.
QStringList replaceBlock(const QStringList& formatting)
{
    return QStringList{"Find.ClearFormatting", "Find.Replacement.ClearFormatting"} + formatting +
           QStringList{"Find.Text=",
                       "Find.Replacement.Text=",
                       "Find.Forward=True",
                       "Find.Wrap=1",
                       "Find.Format=True",
                       "Find.MatchCase=False",
                       "Find.MatchWholeWord=False",
                       "Find.MatchWildcards=False",
                       "Find.MatchSoundsLike=False",
                       "Find.MatchAllWordForms=False",
                       "Find.Execute(Replace:=2)"};
}

QStringList conditionalHeaderOrFooter(int seekView, const QStringList& block)
{
    return QStringList{"View.Type", "View.Type=3", QString("View.SeekView=%1").arg(seekView)} + block +
           QStringList{"View.Type=\"1\""};
}

// The step numbers of the error reports shown, in order.
QList<int> reportedSteps(const testsupport::ScriptedDialogs& dialogs)
{
    static const QRegularExpression line(
        QStringLiteral("\r\nin Tessaly2021/08/31\\.Word1\\.ChangeFont at line (\\d+)\r\r"));
    QList<int> steps;
    for (const QString& text : dialogs.messages()) {
        const auto match = line.match(text);
        if (match.hasMatch()) {
            steps << match.captured(1).toInt();
        }
    }
    return steps;
}

} // namespace

class TestChangeFont : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void callOrder_data();
    void callOrder();
    void failures_areReportedWithTheirStepAndThePassGoesOn_data();
    void failures_areReportedWithTheirStepAndThePassGoesOn();
    void failedStart_laterStepsReportTheUnsetHandle();
    void conditions_eachGetAnInstanceAndBuildOnTheSavedTarget_data();
    void conditions_eachGetAnInstanceAndBuildOnTheSavedTarget();
    void protectedDocument_isSkippedOncePerCondition();
    void saveRefusal_failsEverySaveAndLeavesTheTarget_data();
    void saveRefusal_failsEverySaveAndLeavesTheTarget();
};

void TestChangeFont::callOrder_data()
{
    QTest::addColumn<core::JobSettings>("settings");
    QTest::addColumn<QStringList>("expected");

    const QStringList sample = {"If font is 10.5, make it 11.5"};
    // 10.5 and 11.5 both go to the even neighbour: 10 and 12.
    const QStringList everyChange = replaceBlock({"Find.Replacement.Font.Name=Arial", "Find.Font.Size=10",
                                                  "Find.Replacement.Font.Size=12", "Find.Replacement.Font.Color=255"});

    QTest::newRow("fixed, every switch on (text boxes untouched)")
        << fixedSettings()
        << opened(kSource) + QStringList{"Selection.WholeStory"} + kDirectFormatting + fixedHeaderOrFooter(9) +
               fixedHeaderOrFooter(10) + savedAndQuit(kTarget);
    QTest::newRow("fixed, every part off still saves")
        << onlyParts(fixedSettings(), false, false, false) << opened(kSource) + savedAndQuit(kTarget);
    QTest::newRow("conditional, every switch on: body, text box 1 of 2 shapes, header, footer")
        << conditionalSettings(sample)
        << opened(kSource) + everyChange +
               QStringList{"Shapes.Count", "Shapes(1).Type", "Shapes(1).Select", "Selection.WholeStory"} + everyChange +
               QStringList{"Shapes(2).Type"} + conditionalHeaderOrFooter(9, everyChange) +
               conditionalHeaderOrFooter(10, everyChange) + savedAndQuit(kTarget);

    core::JobSettings headerWithoutSize = onlyParts(conditionalSettings(sample), false, true, false);
    headerWithoutSize.changeFontSize = false;
    QTest::newRow("conditional, header only, size off: no text boxes, no sizes")
        << headerWithoutSize
        << opened(kSource) +
               conditionalHeaderOrFooter(
                   9, replaceBlock({"Find.Replacement.Font.Name=Arial", "Find.Replacement.Font.Color=255"})) +
               savedAndQuit(kTarget);
    QTest::newRow("conditional without conditions starts nothing") << conditionalSettings({}) << QStringList();

    core::JobSettings noMode = fixedSettings();
    noMode.sizeMode = core::SizeMode::None;
    QTest::newRow("no size mode does nothing") << noMode << QStringList();
}

void TestChangeFont::callOrder()
{
    QFETCH(core::JobSettings, settings);
    QFETCH(QStringList, expected);
    RecordingAutomation automation;
    automation.document.shapeTypes = {word::msoTextBox, word::msoAutoShape};
    testsupport::ScriptedDialogs dialogs;

    engine::ChangeFont(automation, dialogs, settings, kSource, kTarget);

    QCOMPARE(automation.log(), expected);
    QCOMPARE(dialogs.messages(), QStringList());
}

void TestChangeFont::failures_areReportedWithTheirStepAndThePassGoesOn_data()
{
    QTest::addColumn<core::JobSettings>("settings");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("saves");

    const core::JobSettings fixed = fixedSettings();
    const core::JobSettings twoConditions =
        conditionalSettings({"If font is 11, make it 12", "If font is 12, make it 14"});
    QTest::newRow("fixed, start fails: start, open, quit") << fixed << "Start" << QList<int>{102, 104, 178} << 0;
    QTest::newRow("conditional, start fails: start, open, quit per condition")
        << twoConditions << "Start" << QList<int>{184, 186, 408, 184, 186, 408} << 0;
    QTest::newRow("fixed, open fails") << fixed << "Documents.Open" << QList<int>{104} << 0;
    QTest::newRow("conditional, open fails") << twoConditions << "Documents.Open" << QList<int>{186, 186} << 0;
    QTest::newRow("fixed, save fails") << fixed << "ActiveDocument.SaveAs" << QList<int>{176} << 0;
    QTest::newRow("conditional, save fails") << twoConditions << "ActiveDocument.SaveAs" << QList<int>{406, 406} << 0;
    QTest::newRow("fixed, quit fails") << fixed << "Quit" << QList<int>{178} << 1;
    QTest::newRow("fixed, size refused in body, header and footer")
        << fixed << "Selection.Font.Size" << QList<int>{120, 142, 166} << 1;
    QTest::newRow("fixed, frames unreadable") << fixed << "Frames.Count" << QList<int>{108} << 1;
    QTest::newRow("fixed, view type unreadable: written back as empty text")
        << onlyParts(fixed, false, true, false) << "View.Type" << QList<int>{128, 130, 148} << 1;
    QTest::newRow("conditional, shape count unreadable")
        << conditionalSettings({"If font is 11, make it 12"}) << "Shapes.Count" << QList<int>{242} << 1;
    QTest::newRow("conditional, selection's Find unreachable: every setting reports, nothing is replaced")
        << onlyParts(conditionalSettings({"If font is 11, make it 12"}), false, false, true) << "Selection.Find"
        << QList<int>{358, 360, 364, 370, 372, 376, 378, 380, 382, 384, 386, 388, 390, 392, 394, 396, 398} << 1;
    QTest::newRow("size piece not a number, in every pass with the text box")
        << conditionalSettings({"If font is abc, make it 12"}) << "" << QList<int>{210, 262, 316, 370} << 1;
    QTest::newRow("condition without a comma, in every pass with the text box")
        << conditionalSettings({"If font is 11 make it 12"}) << "" << QList<int>{212, 264, 318, 372} << 1;
    QTest::newRow("size out of range") << onlyParts(conditionalSettings({"If font is 11, make it 40000"}), true, false,
                                                    false)
                                       << "" << QList<int>{212, 264} << 1;
    QTest::newRow("search size refused by the back end: no replacing")
        << onlyParts(conditionalSettings({"If font is 0, make it 16"}), true, false, false) << "Find.Font.Size"
        << QList<int>{210, 262} << 1;
}

void TestChangeFont::failures_areReportedWithTheirStepAndThePassGoesOn()
{
    QFETCH(core::JobSettings, settings);
    QFETCH(QString, failing);
    QFETCH(QList<int>, steps);
    QFETCH(int, saves);
    RecordingAutomation automation;
    automation.document.shapeTypes = {word::msoTextBox};
    if (!failing.isEmpty()) {
        automation.failOn(failing);
    }
    testsupport::ScriptedDialogs dialogs;

    const engine::PassResult result = engine::ChangeFont(automation, dialogs, settings, kSource, kTarget);

    QCOMPARE(reportedSteps(dialogs), steps);
    QCOMPARE(dialogs.messages().size(), steps.size());
    // The same failures come back as data, in the same order.
    QList<int> returned;
    for (const core::StepFailure& failure : result.failures) {
        returned << failure.step;
    }
    QCOMPARE(returned, steps);
    QCOMPARE(result.fate, saves > 0 ? engine::PassResult::Fate::Saved : engine::PassResult::Fate::NotSaved);
    const QStringList log = automation.log();
    const qsizetype savesDone =
        failing == "ActiveDocument.SaveAs" ? 0 : automation.logOf("ActiveDocument.SaveAs").size();
    QCOMPARE(savesDone, saves);
    // Every instance that started is told to quit, whatever failed before.
    const qsizetype instances = failing == "Start" ? 0 : log.count("Start");
    QCOMPARE(log.count("Quit"), instances);
    // A search ends in its execution unless its search size is missing: then replacing
    // would give every run the replacement size.
    const QList<int> searchSizeSteps = {210, 262, 316, 370};
    const auto withoutSearchSize =
        std::count_if(steps.begin(), steps.end(), [&](int step) { return searchSizeSteps.contains(step); });
    const qsizetype searches = log.count("Find.ClearFormatting"); // none when Find is unreachable
    QCOMPARE(log.count("Find.Execute(Replace:=2)"), qMax<qsizetype>(0, searches - withoutSearchSize));
}

void TestChangeFont::failedStart_laterStepsReportTheUnsetHandle()
{
    RecordingAutomation automation;
    automation.failOn("Start");
    testsupport::ScriptedDialogs dialogs;

    engine::ChangeFont(automation, dialogs, fixedSettings(), kSource, kTarget);

    const QStringList messages = dialogs.messages();
    QCOMPARE(messages.size(), 3);
    QVERIFY(messages[0].startsWith("Start failed\r\n"));
    QVERIFY(messages[1].startsWith("Object variable or With block variable not set\r\n"));
    QVERIFY(messages[2].startsWith("Object variable or With block variable not set\r\n"));
    QCOMPARE(automation.log(), QStringList{"Start"});
}

void TestChangeFont::conditions_eachGetAnInstanceAndBuildOnTheSavedTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("failingSave");
    QTest::addColumn<QStringList>("opened");

    QTest::newRow("saved in place: each opens the source, which holds the last result")
        << kSource << 0 << QStringList{kSource, kSource, kSource};
    QTest::newRow("to a folder: later conditions open the saved target")
        << kTarget << 0 << QStringList{kSource, kTarget, kTarget};
    QTest::newRow("to a folder, first save fails: the source until a save succeeds")
        << kTarget << 1 << QStringList{kSource, kSource, kTarget};
    QTest::newRow("to a folder, second save fails: the target keeps the first result")
        << kTarget << 2 << QStringList{kSource, kTarget, kTarget};
}

void TestChangeFont::conditions_eachGetAnInstanceAndBuildOnTheSavedTarget()
{
    QFETCH(QString, target);
    QFETCH(int, failingSave);
    QFETCH(QStringList, opened);
    RecordingAutomation automation;
    if (failingSave != 0) {
        automation.failOn("ActiveDocument.SaveAs", failingSave);
    }
    testsupport::ScriptedDialogs dialogs;
    const QStringList conditions = {"If font is 11, make it 12", "If font is 12, make it 14",
                                    "If font is 14, make it 16"};

    engine::ChangeFont(automation, dialogs, onlyParts(conditionalSettings(conditions), true, false, false), kSource,
                       target);

    QStringList opens;
    for (const QString& line : automation.logOf("Documents.Open(")) {
        opens << line.mid(15).chopped(1);
    }
    QCOMPARE(opens, opened);
    // One instance per condition, each quit before the next starts, in list order.
    QCOMPARE(automation.logOf("Start").size(), 3);
    QCOMPARE(automation.logOf("Quit").size(), 3);
    QCOMPARE(automation.logOf("Find.Font.Size"),
             (QStringList{"Find.Font.Size=11", "Find.Font.Size=12", "Find.Font.Size=14"}));
    QStringList instances;
    for (const QString& line : automation.log()) {
        if (line == "Start" || line == "Quit") {
            instances << line;
        }
    }
    QCOMPARE(instances, (QStringList{"Start", "Quit", "Start", "Quit", "Start", "Quit"}));
}

void TestChangeFont::protectedDocument_isSkippedOncePerCondition()
{
    RecordingAutomation automation;
    automation.document.protectionType = word::wdAllowOnlyReading;
    automation.document.hasPassword = true;
    testsupport::ScriptedDialogs dialogs;
    const QStringList conditions = {"If font is 11, make it 12", "If font is 12, make it 14",
                                    "If font is 14, make it 16"};

    const engine::PassResult result =
        engine::ChangeFont(automation, dialogs, conditionalSettings(conditions), kSource, kTarget);

    const QString message = QStringLiteral("report.docx is protected. \r\n\r\nPlease remove read-only protection");
    QCOMPARE(dialogs.messages(), (QStringList{message, message, message}));
    QCOMPARE(result.fate, engine::PassResult::Fate::Protected);
    QVERIFY(result.failures.isEmpty());
    QCOMPARE(automation.logOf("ActiveDocument.SaveAs"), QStringList());
    QCOMPARE(automation.logOf("Frames.Count"), QStringList());
    QCOMPARE(automation.logOf("Quit").size(), 3);
}

void TestChangeFont::saveRefusal_failsEverySaveAndLeavesTheTarget_data()
{
    QTest::addColumn<core::JobSettings>("settings");
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("fixed") << fixedSettings() << QList<int>{176};
    QTest::newRow("conditional: each condition's save")
        << conditionalSettings({"If font is 11, make it 12", "If font is 12, make it 14"}) << QList<int>{406, 406};
}

void TestChangeFont::saveRefusal_failsEverySaveAndLeavesTheTarget()
{
    QFETCH(core::JobSettings, settings);
    QFETCH(QList<int>, steps);
    RecordingAutomation automation;
    testsupport::ScriptedDialogs dialogs;
    const QString refusal = QStringLiteral("already written in this run");

    const engine::PassResult result = engine::ChangeFont(automation, dialogs, settings, kSource, kTarget, refusal);

    QCOMPARE(reportedSteps(dialogs), steps);
    QVERIFY(dialogs.messages()[0].startsWith(refusal + "\r\n"));
    QCOMPARE(automation.logOf("ActiveDocument.SaveAs"), QStringList());
    QCOMPARE(result.fate, engine::PassResult::Fate::NotSaved);
    QCOMPARE(result.failures.size(), steps.size());
    QCOMPARE(result.failures[0].description, refusal);
    // Every condition opened the source: nothing of this run is in the target.
    QCOMPARE(automation.logOf("Documents.Open(" + kTarget), QStringList());
}

QTEST_GUILESS_MAIN(TestChangeFont)
#include "tst_changefont.moc"
