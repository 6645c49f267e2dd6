/*
 * Tests the engine's procedures around the word processor without running one. RecordingAutomation
 * logs each automation call by name and throws on any name passed to failOn, and ScriptedDialogs
 * records every box shown and answers questions from a queue. The size tests split a condition
 * with sizePieces, then read one piece with sizePiece or conditionSize, and check
 * FontSize::fromText in half points. The procedure tests compare the recorded call log and the
 * boxes against fixed lists, so they pin both the order of automation calls and the exact message
 * texts.
 */
#include "RecordingAutomation.h"
#include "ScriptedDialogs.h"
#include "core/AppTitle.h"
#include "core/Guard.h"
#include "engine/FontList.h"
#include "engine/SizePieces.h"
#include "engine/WordChecks.h"

#include <QLocale>
#include <QTest>

using testsupport::RecordingAutomation;

class TestWordProcedures : public QObject {
    Q_OBJECT

private slots:
    void sizePiece_data();
    void sizePiece();
    void fontSizeText_data();
    void fontSizeText();
    void conditionSize_data();
    void conditionSize();
    void checkProtection_data();
    void checkProtection();
    void checkProtection_unsetDocumentCountsAsProtected();
    void removeFrames_data();
    void removeFrames();
    void removeFrames_givesUpOnAFrameThatStays();
    void checkRunningWord_data();
    void checkRunningWord();
    void getFonts_addsWordsFontsInItsOrder();
    void getFonts_withoutWord_reportsAndSaysSo();
    void getFonts_unreadableFonts_reportedAndWordStillQuit();
    void checkWordInstalled_data();
    void checkWordInstalled();
};

void TestWordProcedures::sizePiece_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("size");

    // In the sample condition, index 0 is the size searched for (11) and index 1 the size it
    // becomes (12).
    QTest::newRow("sample, from size") << "If font is 11, make it 12" << 0 << true << 11;
    QTest::newRow("sample, to size") << "If font is 11, make it 12" << 1 << true << 12;
    // Halves round to the even neighbour: 10.5 gives 10 and 11.5 gives 12, while 11.6 simply
    // rounds to the nearest, 12.
    QTest::newRow("10.5 goes down to the even 10") << "If font is 10.5, make it 12" << 0 << true << 10;
    QTest::newRow("11.5 goes up to the even 12") << "If font is 11.5, make it 12" << 0 << true << 12;
    QTest::newRow("11.6 rounds to nearest") << "If font is 11.6, make it 12" << 0 << true << 12;
    // The result must fit a signed 16-bit range, -32768 to 32767, and the range is checked after
    // rounding: 32767.5 rounds to the even 32768 and is refused.
    QTest::newRow("lowest 16-bit number") << "If font is -32768, make it 1" << 0 << true << -32768;
    QTest::newRow("highest 16-bit number") << "If font is 32767, make it 1" << 0 << true << 32767;
    QTest::newRow("32767.5 rounds out of range") << "If font is 32767.5, make it 1" << 0 << false << 0;
    QTest::newRow("below range") << "If font is -32769, make it 1" << 0 << false << 0;
    // A piece that is not a number, or is empty, throws core::Failure rather than giving 0.
    QTest::newRow("not a number") << "If font is abc, make it 12" << 0 << false << 0;
    QTest::newRow("empty piece") << "If font is , make it 12" << 0 << false << 0;
    // "If font is 11 make it 12" loses both phrases and becomes the one piece "1112".
    QTest::newRow("no comma: first piece runs together") << "If font is 11 make it 12" << 0 << true << 1112;
    // Without the comma there is only one piece, so asking for index 1 throws instead of reading
    // past the end.
    QTest::newRow("no comma: second piece missing") << "If font is 11 make it 12" << 1 << false << 0;
    // A lower-case phrase is not removed, so the first piece is refused.
    QTest::newRow("phrases are case-sensitive") << "if font is 11, make it 12" << 0 << false << 0;
}

// A fixed US English locale makes '.' the decimal point whatever the machine's locale is; valid
// rows compare the rounded whole number and the others expect core::Failure.
void TestWordProcedures::sizePiece()
{
    QFETCH(QString, condition);
    QFETCH(int, index);
    QFETCH(bool, valid);
    QFETCH(int, size);
    const QStringList pieces = engine::sizePieces(condition);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    if (valid) {
        QCOMPARE(engine::sizePiece(pieces, index, english), size);
    } else {
        QVERIFY_THROWS_EXCEPTION(core::Failure, engine::sizePiece(pieces, index, english));
    }
}

// The one reader of size texts, which every front end and back end goes through.
void TestWordProcedures::fontSizeText_data()
{
    // The halfPoints column is the size doubled, so whole and half points both fit an int and 0
    // marks a refused text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("halfPoints"); // 0: refused

    QTest::newRow("whole") << "12" << "." << 24;
    QTest::newRow("half point") << "10.5" << "." << 21;
    // 10.3 points is 20.6 half points, which rounds to 21.
    QTest::newRow("to the nearest half point") << "10.3" << "." << 21;
    QTest::newRow("decimal comma") << "10,5" << "," << 21;
    // Only the given separator counts as the decimal mark, so the other one makes the text no
    // number.
    QTest::newRow("a point where the comma is the separator") << "10.5" << "," << 0;
    QTest::newRow("a comma where the point is the separator") << "10,5" << "." << 0;
    // With ',' as the separator the point is not read as thousands grouping, so "1.000" is
    // refused; with '.' the same text is 1 point, 2 half points.
    QTest::newRow("a thousands point is no number") << "1.000" << "," << 0;
    QTest::newRow("trailing zeros") << "1.000" << "." << 2;
    QTest::newRow("blanks around") << " \t14 " << "." << 28;
    // The separator is text, not a single char, so a separator taking two bytes in UTF-8 must be
    // matched whole.
    QTest::newRow("a separator of two bytes") << "10\u066b5" << "\u066b" << 21;
    QTest::newRow("smallest") << "1" << "." << 2;
    // 1638 points is 3276 half points, the upper bound; 1638.5 would be 3277 and is refused, as is
    // 0.5, which is below 1 point.
    QTest::newRow("largest") << "1638" << "." << 3276;
    QTest::newRow("too small") << "0.5" << "." << 0;
    QTest::newRow("too large") << "1638.5" << "." << 0;
    QTest::newRow("negative") << "-12" << "." << 0;
    QTest::newRow("letters") << "12pt" << "." << 0;
    QTest::newRow("exponent") << "1e1" << "." << 0;
    QTest::newRow("empty") << "" << "." << 0;
    QTest::newRow("only the separator") << "." << "." << 0;
    QTest::newRow("two separators") << "1.2.3" << "." << 0;
}

// toStdString gives UTF-8, so the two-byte separator reaches fromText as two bytes; an empty
// optional is compared as 0, matching the refused rows.
void TestWordProcedures::fontSizeText()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(int, halfPoints);
    const std::optional<word::FontSize> size = word::FontSize::fromText(text.toStdString(), separator.toStdString());
    QCOMPARE(size ? size->halfPoints() : 0, halfPoints);
}

// The window's conditions are whole points, halves going to the even neighbour; the
// command line's keep half points as written.
void TestWordProcedures::conditionSize_data()
{
    // UserLocale rows read whole points rounded half to even, 10.5 to 10 (20 half points) and 12.5
    // to 12 (24); Portable rows keep 10.5 as 21 and 12.5 as 25.
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("notation");
    QTest::addColumn<int>("fromHalfPoints");
    QTest::addColumn<int>("toHalfPoints");
    // The failure text is checked only for the side whose expected half points are 0.
    QTest::addColumn<QString>("failure");

    const int window = static_cast<int>(core::SizeNotation::UserLocale);
    const int portable = static_cast<int>(core::SizeNotation::Portable);
    QTest::newRow("window: 10.5 searches 10") << "If font is 10.5, make it 12.5" << window << 20 << 24 << "";
    QTest::newRow("command line: 10.5 searches 10.5") << "If font is 10.5, make it 12.5" << portable << 21 << 25 << "";
    // Here only the from side is refused; the to side, 12, must still give 24.
    QTest::newRow("window: 0 is no font size")
        << "If font is 0, make it 12" << window << 0 << 24
        << "The font size 0 is not valid: it must be a number from 1 to 1638.";
    QTest::newRow("command line: 2000 is no font size")
        << "If font is 11, make it 2000" << portable << 22 << 0
        << "The font size 2000 is not valid: it must be a number from 1 to 1638.";
}

// Each row tries both pieces separately, so a refused size on one side does not keep the other
// side from being checked.
void TestWordProcedures::conditionSize()
{
    QFETCH(QString, condition);
    QFETCH(int, notation);
    QFETCH(int, fromHalfPoints);
    QFETCH(int, toHalfPoints);
    QFETCH(QString, failure);
    const QStringList pieces = engine::sizePieces(condition);
    // A 0 in expected marks the side that must throw, and the catch block checks both that 0 and
    // the failure text.
    const int expected[] = {fromHalfPoints, toHalfPoints};
    for (int index = 0; index < 2; ++index) {
        try {
            const word::FontSize size =
                engine::conditionSize(pieces, index, static_cast<core::SizeNotation>(notation));
            QCOMPARE(size.halfPoints(), expected[index]);
        } catch (const core::Failure& refused) {
            QCOMPARE(expected[index], 0);
            QCOMPARE(refused.description(), failure);
        }
    }
}

// The log column lists the calls CheckProtection makes: ProtectionType is read, Unprotect is tried
// when the document is protected, ProtectionType is read again, and Name is read only when a
// message is built.
void TestWordProcedures::checkProtection_data()
{
    QTest::addColumn<int>("protection");
    QTest::addColumn<bool>("password");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("stillProtected");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("log");

    // The document name in the message comes from the path opened in checkProtection.
    const QStringList protectedMessage = {"report.docx is protected. \r\n\r\nPlease remove read-only protection"};
    QTest::newRow("unprotected") << word::wdNoProtection << false << "" << false << QStringList()
                                 << QStringList{"ProtectionType", "ProtectionType"};
    // Protection without a password is removed without any box, so the result is false.
    QTest::newRow("protected without password: unprotected silently")
        << word::wdAllowOnlyReading << false << "" << false << QStringList()
        << QStringList{"ProtectionType", "Unprotect", "ProtectionType"};
    QTest::newRow("password: stays protected, message")
        << word::wdAllowOnlyComments << true << "" << true << protectedMessage
        << QStringList{"ProtectionType", "Unprotect", "ProtectionType", "Name"};
    // When reading ProtectionType fails, the document is treated as protected: Unprotect is tried,
    // the second read fails as well, and the message is shown.
    QTest::newRow("protection unreadable counts as protected")
        << word::wdNoProtection << false << "ProtectionType" << true << protectedMessage
        << QStringList{"ProtectionType", "Unprotect", "ProtectionType", "Name"};
    // If the name for the message cannot be read, no box appears, yet the result still says
    // protected.
    QTest::newRow("name unreadable: no box, still protected")
        << word::wdAllowOnlyReading << true << "Name" << true << QStringList()
        << QStringList{"ProtectionType", "Unprotect", "ProtectionType", "Name"};
}

// failOn is set after the document is opened, so only calls made by CheckProtection can fail;
// log().mid(2) drops the two entries recorded while starting and opening.
void TestWordProcedures::checkProtection()
{
    QFETCH(int, protection);
    QFETCH(bool, password);
    QFETCH(QString, failing);
    QFETCH(bool, stillProtected);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, log);
    RecordingAutomation automation;
    automation.document.protectionType = protection;
    automation.document.hasPassword = password;
    const auto word = automation.start();
    word::Document& document = word->open("/docs/report.docx");
    if (!failing.isEmpty()) {
        automation.failOn(failing);
    }
    testsupport::ScriptedDialogs dialogs;

    QCOMPARE(engine::CheckProtection(&document, dialogs), stillProtected);

    QCOMPARE(dialogs.messages(), messages);
    // Every box shown, if any, must carry the application title, no icon and only an OK button.
    for (const auto& shown : dialogs.shown()) {
        QCOMPARE(shown.caption, core::applicationTitle());
        QCOMPARE(shown.icon, core::Icon::None);
        QCOMPARE(shown.buttons, core::Buttons::Ok);
    }
    QCOMPARE(automation.log().mid(2), log);
}

// A null document makes CheckProtection answer protected without showing a box.
void TestWordProcedures::checkProtection_unsetDocumentCountsAsProtected()
{
    testsupport::ScriptedDialogs dialogs;
    QVERIFY(engine::CheckProtection(nullptr, dialogs));
    QCOMPARE(dialogs.messages(), QStringList());
}

// Each bool is one frame, true when the frame sits in a table. The expected log shows the loop:
// count the frames, take frame 1, query Range.Information(12), then delete the frame or turn off
// text wrapping of its table's rows, and count again until the count is 0.
void TestWordProcedures::removeFrames_data()
{
    QTest::addColumn<QList<bool>>("framesInTable");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("no frames") << QList<bool>{} << QStringList{"Frames.Count"};
    QTest::newRow("frame outside a table is deleted, one in a table unwrapped")
        << QList<bool>{false, true} << QStringList{"Frames.Count",
                                                   "Frames(1)",
                                                   "Frame.Range.Information(12)",
                                                   "Frame.Delete",
                                                   "Frames.Count",
                                                   "Frames(1)",
                                                   "Frame.Range.Information(12)",
                                                   "Frame.Range.Tables(1).Rows.WrapAroundText=False",
                                                   "Frames.Count"};
}

// framesInTable sets both the number of frames and the kind of each; the log again leaves out the
// first two entries, from starting and opening.
void TestWordProcedures::removeFrames()
{
    QFETCH(QList<bool>, framesInTable);
    QFETCH(QStringList, log);
    RecordingAutomation automation;
    automation.document.framesInTable.assign(framesInTable.begin(), framesInTable.end());
    const auto word = automation.start();
    word::Document& document = word->open("/docs/report.docx");

    engine::RemoveFrames(document);

    QCOMPARE(automation.log().mid(2), log);
}

// framesResistRemoval keeps the frame in place after every attempt, so RemoveFrames must stop and
// throw instead of looping forever.
void TestWordProcedures::removeFrames_givesUpOnAFrameThatStays()
{
    RecordingAutomation automation;
    automation.document.framesInTable = {true};
    automation.document.framesResistRemoval = true;
    const auto word = automation.start();
    word::Document& document = word->open("/docs/report.docx");

    try {
        engine::RemoveFrames(document);
        QFAIL("a frame that never goes must end the loop with a failure");
    } catch (const core::Failure& failure) {
        QVERIFY2(failure.description().contains("could not be removed"), qPrintable(failure.description()));
    }
    // Each pass reads Frames(1) once, so the count of those entries equals the pass limit.
    QCOMPARE(automation.logOf("Frames(1)").size(), engine::kMaxFrameRemovalPasses);
}

// IsWordRunning is true only when a process is found and detection succeeds, and a failing
// detection counts as nothing running. CheckRunningWord returns true, meaning the run must not
// start, only when something runs and the answer is No.
void TestWordProcedures::checkRunningWord_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("detectionFails");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("isRunning");
    QTest::addColumn<bool>("mustNotStart");

    QTest::newRow("nothing running: no question") << "" << false << int(core::Answer::No) << false << false;
    QTest::newRow("detection fails: as if nothing runs")
        << "soffice" << true << int(core::Answer::No) << false << false;
    QTest::newRow("running, user goes on") << "soffice" << false << int(core::Answer::Yes) << true << false;
    QTest::newRow("running, user stops") << "soffice" << false << int(core::Answer::No) << true << true;
}

// The queued answer is used only if the question is asked; rows where nothing runs check that no
// box was shown at all.
void TestWordProcedures::checkRunningWord()
{
    QFETCH(QString, running);
    QFETCH(bool, detectionFails);
    QFETCH(int, answer);
    QFETCH(bool, isRunning);
    QFETCH(bool, mustNotStart);
    RecordingAutomation automation;
    automation.runningName = running.toStdString();
    if (detectionFails) {
        automation.failOn("RunningWordProcessor");
    }
    testsupport::ScriptedDialogs dialogs;
    dialogs.queueAnswer(core::Answer(answer));

    QCOMPARE(engine::IsWordRunning(automation), isRunning);
    QCOMPARE(engine::CheckRunningWord(automation, dialogs), mustNotStart);

    // Without a running process no question may be asked, so the answer queued above stays unused.
    if (!isRunning) {
        QVERIFY(dialogs.shown().isEmpty());
        return;
    }
    QCOMPARE(dialogs.shown().size(), 1);
    const auto& question = dialogs.shown().first();
    QCOMPARE(question.text, QStringLiteral("Word may be open. It is recommended that you close Word first. Use "
                                           "Ctrl+Alt+Del > Task Manager > WINWORD.EXE if necessary.\r\n\r\n"
                                           "Would you like to proceed anyway?"));
    QCOMPARE(question.caption, core::applicationTitle());
    QCOMPARE(question.buttons, core::Buttons::YesNo);
    QCOMPARE(question.icon, core::Icon::None);
}

// The names arrive in the order given, duplicates kept, after what the list already held; the log
// shows one start, one font query and one quit.
void TestWordProcedures::getFonts_addsWordsFontsInItsOrder()
{
    RecordingAutomation automation;
    automation.fontNames = {"Verdana", "Arial", "Verdana"};
    testsupport::ScriptedDialogs dialogs;
    QStringList items = {"Already there"};

    engine::GetFonts(automation, dialogs, [&](const QString& name) { items << name; });

    QCOMPARE(items, (QStringList{"Already there", "Verdana", "Arial", "Verdana"}));
    QCOMPARE(automation.log(), (QStringList{"Start", "FontNames", "Quit"}));
    QVERIFY(dialogs.shown().isEmpty());
}

// When starting fails, nothing is added and two boxes follow: the failure with the place it came
// from, then the not-installed message.
void TestWordProcedures::getFonts_withoutWord_reportsAndSaysSo()
{
    RecordingAutomation automation;
    automation.failOn("Start");
    testsupport::ScriptedDialogs dialogs;
    QStringList items;

    engine::GetFonts(automation, dialogs, [&](const QString& name) { items << name; });

    QVERIFY(items.isEmpty());
    const QStringList messages = dialogs.messages();
    QCOMPARE(messages.size(), 2);
    // Only the beginning of the first message is compared, since the rest of it is not fixed here.
    QVERIFY(messages[0].startsWith("Start failed\r\nin Tessaly2021/08/31.Word1.GetFonts at line 100\r\r"));
    QCOMPARE(messages[1], QStringLiteral("No MS Word installed."));
    QCOMPARE(dialogs.shown()[1].caption, core::applicationTitle());
    QCOMPARE(dialogs.shown()[1].icon, core::Icon::None);
}

// A failure while reading the font names is reported once, and Quit is still called afterwards.
void TestWordProcedures::getFonts_unreadableFonts_reportedAndWordStillQuit()
{
    RecordingAutomation automation;
    automation.failOn("FontNames");
    testsupport::ScriptedDialogs dialogs;
    QStringList items;

    engine::GetFonts(automation, dialogs, [&](const QString& name) { items << name; });

    QVERIFY(items.isEmpty());
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages()[0].contains("Word1.GetFonts at line 104\r\r"));
    QCOMPARE(automation.log(), (QStringList{"Start", "FontNames", "Quit"}));
}

// A failing Quit after a successful start is ignored without a box; only a failing Start shows the
// error box, and Quit is never tried then.
void TestWordProcedures::checkWordInstalled_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("word starts: quit again") << "" << false << QStringList{"Start", "Quit"};
    QTest::newRow("failing quit is ignored") << "Quit" << false << QStringList{"Start", "Quit"};
    QTest::newRow("word cannot start: message, then the end") << "Start" << true << QStringList{"Start"};
}

// endCalls counts calls to the end callback, which must run exactly once, and only when the word
// processor cannot start.
void TestWordProcedures::checkWordInstalled()
{
    QFETCH(QString, failing);
    QFETCH(bool, ends);
    QFETCH(QStringList, log);
    RecordingAutomation automation;
    if (!failing.isEmpty()) {
        automation.failOn(failing);
    }
    testsupport::ScriptedDialogs dialogs;
    int endCalls = 0;

    engine::CheckWordInstalled(automation, dialogs, [&] { ++endCalls; });

    QCOMPARE(endCalls, ends ? 1 : 0);
    QCOMPARE(automation.log(), log);
    if (!ends) {
        QVERIFY(dialogs.shown().isEmpty());
        return;
    }
    // The whole multi-paragraph message is compared exactly, including its \r\n pairs.
    QCOMPARE(dialogs.messages(),
             QStringList{"Error 842001. A normal instance of Word could not be created.\r\n\r\n"
                         "1. Please make sure Word is installed on this computer.\r\n\r\n"
                         "2. Please open Word normally and make sure a blank document opens immediately without any "
                         "interrupting window (such as an Word file recovery window).\r\n\r\n"
                         "3. Please make sure that when you double-click on a DOC or DOCX file that Word opens "
                         "normally without any interrupting messages.\r\n\r\n"
                         "4. All versions of Word are supported by this software except for the rare Word Starter "
                         "and Student editions."});
    QCOMPARE(dialogs.shown()[0].caption, core::applicationTitle());
    QCOMPARE(dialogs.shown()[0].icon, core::Icon::None);
    QCOMPARE(dialogs.shown()[0].buttons, core::Buttons::Ok);
}

QTEST_GUILESS_MAIN(TestWordProcedures)
#include "tst_wordprocedures.moc"
