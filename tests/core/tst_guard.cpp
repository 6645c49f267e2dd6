/*
 * Checks core::Guard, which runs the numbered steps of a named procedure, catches whatever a step
 * throws, reports it and lets the procedure go on. A failure goes either to a core::Dialogs, shown
 * as a warning box with text built by core::errorReportText, or to a core::FailureSink as a
 * StepFailure record. The tests cover failing steps and tests, a failure thrown from an unguarded
 * callee, and sinks that keep records. The file also checks the report text and
 * core::shortenTitle, which cuts a name at a word boundary.
 */
#include "ScriptedDialogs.h"
#include "core/AppTitle.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"

#include <QTest>
#include <stdexcept>

using core::Guard;

class TestGuard : public QObject {
    Q_OBJECT

private slots:
    void reportText_data();
    void reportText();
    void failingSteps_areReportedInOrderAndTheProcedureGoesOn();
    void failingTest_entersTheThenBranch();
    void failureInUnguardedCallee_isReportedWithTheCallersStep();
    void failures_goToTheGivenSinkAsRecords();
    void shortenTitle_data();
    void shortenTitle();
};

void TestGuard::reportText_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");
    // The report is the description, CR LF, the location with the step number, two bare CRs, and
    // then a line of support contact.
    const QString tail = QStringLiteral("in Tessaly2021/08/31.Form1.Form_Load at line 188\r\r"
                                        "Please email screenshot of this message to ") +
                         QString::fromLatin1(core::kSupportEmail);
    QTest::newRow("with description") << "Type mismatch" << QStringLiteral("Type mismatch\r\n") + tail;
    // With no description the text still opens with CR LF, so the location stays on the second
    // line.
    QTest::newRow("empty description starts with the line break") << "" << QStringLiteral("\r\n") + tail;
}

void TestGuard::reportText()
{
    QFETCH(QString, description);
    QFETCH(QString, expected);
    QCOMPARE(core::errorReportText(description, core::location("Form1", "Form_Load"), 188), expected);
}

void TestGuard::failingSteps_areReportedInOrderAndTheProcedureGoesOn()
{
    testsupport::ScriptedDialogs dialogs;
    QStringList ran;
    {
        Guard g(static_cast<core::Dialogs&>(dialogs), core::location("Word1", "ChangeFont"));
        g.step(100, [&] { ran << "100"; });
        // Both std::runtime_error and core::Failure are caught, and their text becomes the first
        // line of the message.
        g.step(102, [&] { throw std::runtime_error("first"); });
        g.step(104, [&] { ran << "104"; });
        g.step(106, [&] { throw core::Failure("second"); });
    }
    // Steps 102 and 106 fail but step 104 still runs, so a failing step does not stop the steps
    // after it.
    QCOMPARE(ran, QStringList({"100", "104"}));
    QCOMPARE(dialogs.shown().size(), 2);
    QVERIFY(dialogs.shown()[0].text.startsWith("first\r\nin Tessaly2021/08/31.Word1.ChangeFont at line 102\r\r"));
    QVERIFY(dialogs.shown()[1].text.startsWith("second\r\nin Tessaly2021/08/31.Word1.ChangeFont at line 106\r\r"));
    QCOMPARE(dialogs.shown()[0].caption, QStringLiteral("Application Error"));
    QCOMPARE(dialogs.shown()[0].icon, core::Icon::Warning);
    QCOMPARE(dialogs.shown()[0].buttons, core::Buttons::Ok);
}

void TestGuard::failingTest_entersTheThenBranch()
{
    testsupport::ScriptedDialogs dialogs;
    Guard g(dialogs, core::location("Form1", "Form_Load"));
    // A test that throws counts as true, so a guarded if takes its then branch. The failure is
    // reported once.
    const bool taken = g.test(188, []() -> bool { throw core::Failure("Type mismatch"); });
    QVERIFY(taken);
    // A test that returns false without throwing gives false and shows no message.
    QVERIFY(!g.test(190, [] { return false; }));
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages()[0].contains("Form_Load at line 188"));
}

void TestGuard::failureInUnguardedCallee_isReportedWithTheCallersStep()
{
    testsupport::ScriptedDialogs dialogs;
    auto unguardedLoader = [](QStringList& done) {
        done << "first half";
        throw core::Failure("File not found");
        // NOLINTNEXTLINE: the rest of the callee is abandoned
    };
    QStringList done;
    Guard g(dialogs, core::location("Form1", "PushButton1_Click"));
    // step returns false when its body throws, and the work done before the throw stays done. The
    // message carries the caller's step 100 because the callee has no guard of its own.
    QVERIFY(!g.step(100, [&] { unguardedLoader(done); }));
    QCOMPARE(done, QStringList({"first half"}));
    QVERIFY(
        dialogs.messages()[0].startsWith("File not found\r\nin Tessaly2021/08/31.Form1.PushButton1_Click at line 100"));
}

namespace {

// Keeps failures as records, as a command line does.
class KeptFailures : public core::FailureSink {
public:
    void stepFailed(const core::StepFailure& failure) override { failures << failure; }
    QList<core::StepFailure> failures;
};

} // namespace

void TestGuard::failures_goToTheGivenSinkAsRecords()
{
    KeptFailures kept;
    core::FailureRecorder recorder(&kept); // keeps a copy and passes each on
    {
        Guard g(static_cast<core::FailureSink&>(kept), core::location("Word1", "ChangeFont"));
        // Guard g reports step 100 straight to kept.
        g.step(100, [] { throw core::Failure("first"); });
        Guard h(recorder, core::location("Form1", "PushButton7_Click"));
        // An empty description still produces a record.
        h.step(130, [] { throw core::Failure(""); });
    }
    QCOMPARE(kept.failures.size(), 2);
    QCOMPARE(kept.failures[0].location, core::location("Word1", "ChangeFont"));
    QCOMPARE(kept.failures[0].step, 100);
    QCOMPARE(kept.failures[0].description, QStringLiteral("first"));
    // procedureName joins the form and the procedure with a dot.
    QCOMPARE(core::procedureName(kept.failures[1].location), QStringLiteral("Form1.PushButton7_Click"));
    // kept holds both failures, one from g directly and one passed on by the recorder, while the
    // recorder keeps only h's step 130.
    QCOMPARE(recorder.failures().size(), 1);
    QCOMPARE(recorder.failures()[0].step, 130);
}

void TestGuard::shortenTitle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    const QString forty = QStringLiteral("Alpha Beta Gamma Delta Epsilon Zeta Eta "); // 40 with the trailing space
    QTest::newRow("short name whole") << "Marrowby"
                                      << "Marrowby";
    QTest::newRow("exactly 40 kept") << forty << forty;
    // One character over 40 makes the cut fall at the last space, and the trailing space goes as
    // well: 41 characters become 39.
    QTest::newRow("41 cut at last space") << forty + "X" << forty.chopped(1);
    // "Alpha Beta Gamma Delta Epsilon Zeta" has 35 characters. Adding " Theta" would make 41,
    // which is over the 40-character limit.
    QTest::newRow("cut word by word") << "Alpha Beta Gamma Delta Epsilon Zeta Theta Iota Kappa"
                                      << "Alpha Beta Gamma Delta Epsilon Zeta";
}

void TestGuard::shortenTitle()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(core::shortenTitle(name), title);
}

QTEST_GUILESS_MAIN(TestGuard)
#include "tst_guard.moc"
