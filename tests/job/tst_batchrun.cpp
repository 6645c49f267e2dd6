/*
 * Tests job::BatchRun, the loop that walks the file list, checks the settings and calls the engine
 * once for each document. FakeWindow records every progress, text, pointer and yield call in one
 * ordered log. FakeEngine records each change and the save refusal RunTargets gave it, and
 * ScriptedDialogs records the messages and returns queued answers. A test fills the window's list
 * and settings, calls run(), then compares the log, the changes and the messages. The three fakes
 * are members shared by all test functions, so init() resets them first; the free functions
 * lockFileNames, targetPath and runOnWorkerThread are tested directly.
 */
#include "../filelist/PlainFileList.h"
#include "ScriptedDialogs.h"
#include "core/AppTitle.h"
#include "core/ErrorReport.h"
#include "core/Guard.h"
#include "engine/WordChecks.h"
#include "job/AutomationEngine.h"
#include "job/BatchRun.h"
#include "job/FirstListings.h"
#include "job/OpenDocuments.h"
#include "job/RunTargets.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <functional>

using testsupport::ScriptedDialogs;

namespace {

const QString kSep = QDir::separator();

// Tests write paths with '/'; on Windows they become backslashes so expected strings match what
// the run builds.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The window as the run sees it: a plain list, the job settings as a value, and a log of
// what the run shows, in order.
class FakeWindow : public job::BatchWindow {
public:
    PlainFileList list;
    core::JobSettings settings;
    QStringList log;
    // Only the percentages, in order, so progress tests can compare the numbers without the rest
    // of the log.
    QList<int> values;
    // Called from yield() with a 1-based count of yields, so a test can change the list or the
    // settings while the run waits there.
    std::function<void(int yieldNumber)> duringYield = [](int) {};

    filelist::FileList& fileList() override { return list; }
    // Returns a copy on every call, so a change made to `settings` during a yield is seen the next
    // time the run asks.
    core::JobSettings jobSettings() const override { return settings; }
    void setProgressValue(int percent) override
    {
        values << percent;
        log << QStringLiteral("value %1").arg(percent);
    }
    void setProgressText(const QString& text) override { log << QStringLiteral("text ") + text; }
    void showBusyPointer(bool busy) override { log << (busy ? QStringLiteral("busy") : QStringLiteral("normal")); }
    void yield() override
    {
        log << QStringLiteral("yield");
        duringYield(++m_yields);
    }

private:
    int m_yields = 0;
};

// Stands in for a back end without touching any file: it logs each change, takes the save refusal
// from RunTargets and returns an outcome.
class FakeEngine : public job::BatchEngine {
public:
    explicit FakeEngine(FakeWindow& window) : m_window(window) {}

    // The value checkRunningWord returns; true makes the run stop at that check.
    bool stopForRunningWord = false;
    QStringList changed;  // "source -> target"
    QStringList refusals; // the save refusal each document was given
    QList<core::JobSettings> settingsSeen;
    // A hook run in the middle of each change; it may change the list or throw core::Failure to
    // make a step fail.
    std::function<void(const QString& source)> whileChanging = [](const QString&) {};

    void runEnded() override { m_window.log << QStringLiteral("run ended"); }
    bool checkRunningWord() override
    {
        m_window.log << QStringLiteral("check running word");
        return stopForRunningWord;
    }
    job::DocumentOutcome changeDocument(const core::JobSettings& settings, const QString& source, const QString& target,
                                        job::RunTargets& targets) override
    {
        m_window.log << QStringLiteral("change ") + source + QStringLiteral(" -> ") + target;
        changed << source + QStringLiteral(" -> ") + target;
        // A non-empty text means this target may not be saved, as when an earlier source in the
        // run already produced it.
        const QString saveRefusal = targets.saveRefusal(source, target);
        refusals << saveRefusal;
        settingsSeen << settings;
        whileChanging(source);
        // A refused document fails and saved() is not called, so the target stays recorded for the
        // earlier source alone.
        if (!saveRefusal.isEmpty()) {
            return {job::Fate::Failed, {}, {}, target};
        }
        // Recording the save is what makes RunTargets refuse a later source that maps to the same
        // target.
        targets.saved(source, target);
        return {job::Fate::Changed, {}, {}, target};
    }

private:
    FakeWindow& m_window;
};

// The full dialog text the run shows for a failure, built with the same location the run reports
// and the step number passed in.
QString report(const QString& description, int step)
{
    return core::errorReportText(description, core::location("Form1", "PushButton7_Click"), step);
}

// Paths /docs/d1.docx up to /docs/dN.docx, which do not exist on disk; a count of 0 gives an empty
// list.
QStringList documents(int count)
{
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        paths << native(QStringLiteral("/docs/d%1.docx").arg(i));
    }
    return paths;
}

} // namespace

class TestBatchRun : public QObject {
    Q_OBJECT

private slots:
    void init();
    void refusals_data();
    void refusals();
    void runningWordProcessor_onlyWhereItMatters_answeredNoEndsSilently();
    void documentsOpenElsewhere_areAskedAboutOnce_data();
    void documentsOpenElsewhere_areAskedAboutOnce();
    void lockFileNames_data();
    void lockFileNames();
    void sameTargetFromTwoSources_laterResultIsRefusedAtItsSave_data();
    void sameTargetFromTwoSources_laterResultIsRefusedAtItsSave();
    void oneDocument_showsEachStepInOrder();
    void progress_data();
    void progress();
    void entriesAddedDuringARun_countInThePercentageButAreNotProcessed();
    void targetPath_data();
    void targetPath();
    void settings_areReadWhenEachDocumentStarts();
    void listEmptiedDuringAYield_reportsTheMissingEntriesAndFinishes();
    void entryMovedDuringAYield_isNotProcessedTwice();
    void documentListedTwice_isChangedOnce_data();
    void documentListedTwice_isChangedOnce();
    void secondStartDuringARun_doesNothing();
    void failingDocumentStep_isReportedAndTheRunGoesOn();
    void workerThread_runsOffTheCallerWhileItsEventLoopRuns();
    void workerThread_failureReachesTheCaller();

private:
    // Each call builds a new BatchRun over the shared window, engine and dialogs.
    void run() { job::BatchRun(m_window, m_engine, m_dialogs).RunBatch(); }

    // A real, existing folder that serves as the default output folder, since a missing folder is
    // refused.
    QTemporaryDir m_dir;
    FakeWindow m_window;
    // Holds a reference to m_window, which is declared first and so already exists when this
    // member is built.
    FakeEngine m_engine{m_window};
    ScriptedDialogs m_dialogs;
};

// m_window can be reassigned as a whole and the engine's reference stays valid; FakeEngine has a
// reference member, which deletes its copy assignment, so its fields are reset one by one.
void TestBatchRun::init()
{
    m_window = FakeWindow();
    m_engine.stopForRunningWord = false;
    m_engine.changed.clear();
    m_engine.refusals.clear();
    m_engine.settingsSeen.clear();
    m_engine.whileChanging = [](const QString&) {};
    m_dialogs.clear();
    m_window.settings.saveMode = core::SaveMode::ToChosenFolder;
    m_window.settings.outputFolder = native(m_dir.path()) + kSep;
}

void TestBatchRun::refusals_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("saveMode");
    QTest::addColumn<QString>("folder");  // "<dir>" is an existing folder, "<file>" an existing file
    QTest::addColumn<QString>("message"); // empty: the run goes ahead
    const auto chosen = static_cast<int>(core::SaveMode::ToChosenFolder);
    const auto beside = static_cast<int>(core::SaveMode::BesideOriginal);
    const auto none = static_cast<int>(core::SaveMode::None);
    // With no files and a missing folder the message is kNoFilesAdded, which shows that the list
    // is checked before the folder.
    QTest::newRow("empty list, checked before the folder") << 0 << chosen << "/no/such/folder/" << job::kNoFilesAdded;
    QTest::newRow("missing folder") << 2 << chosen << "/no/such/folder/" << job::kFolderDoesNotExist;
    QTest::newRow("empty folder text") << 2 << chosen << "" << job::kFolderDoesNotExist;
    QTest::newRow("folder text names a file") << 2 << chosen << "<file>" << job::kFolderDoesNotExist;
    // Saving beside the original never reads the folder text, so a missing folder does not stop
    // the run.
    QTest::newRow("beside the original: folder not checked") << 2 << beside << "/no/such/folder/"
                                                             << "";
    QTest::newRow("no save option selected") << 2 << none << "<dir>" << job::kNoSaveOptionSelected;
}

void TestBatchRun::refusals()
{
    QFETCH(int, files);
    QFETCH(int, saveMode);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    QFile file(m_dir.filePath("plain.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    folder.replace("<dir>", native(m_dir.path()) + kSep).replace("<file>", native(file.fileName()));
    m_window.list = PlainFileList(documents(files));
    m_window.settings.saveMode = static_cast<core::SaveMode>(saveMode);
    m_window.settings.outputFolder = native(folder);

    run();

    if (message.isEmpty()) {
        QCOMPARE(m_engine.changed.size(), files);
        QCOMPARE(m_dialogs.messages(), QStringList{job::kDone});
        return;
    }
    QCOMPARE(m_dialogs.messages(), QStringList{message});
    QCOMPARE(m_dialogs.shown()[0].caption, core::applicationTitle());
    QCOMPARE(m_dialogs.shown()[0].icon, core::Icon::None);
    QVERIFY(m_engine.changed.isEmpty());
    // A refusal comes before any progress or pointer change, so the window's log stays empty.
    QVERIFY(m_window.log.isEmpty()); // bar and pointer untouched
}

// Only where a back end drives the user's kind of word processor does a running one
// matter; elsewhere the run never asks.
void TestBatchRun::runningWordProcessor_onlyWhereItMatters_answeredNoEndsSilently()
{
    // The engine says a running word processor should stop the run; when that matters the run
    // checks once, stops and shows no dialog.
    m_window.list = PlainFileList(documents(2));
    m_engine.stopForRunningWord = true;
    run();
    if (!engine::kRunningWordProcessorMatters) {
        QVERIFY(!m_window.log.contains("check running word"));
        QCOMPARE(m_engine.changed.size(), 2);
        return;
    }
    QCOMPARE(m_window.log, QStringList{"check running word"});
    QVERIFY(m_dialogs.messages().isEmpty());
}

void TestBatchRun::documentsOpenElsewhere_areAskedAboutOnce_data()
{
    // An entry that starts with "<dir>" makes a folder of that name instead of a lock file.
    QTest::addColumn<QStringList>("lockFiles");
    QTest::addColumn<QStringList>("named"); // documents the question names; none: no question
    QTest::addColumn<int>("answer");
    const int yes = static_cast<int>(core::Answer::Yes);
    const int no = static_cast<int>(core::Answer::No);
    QTest::newRow("no lock file: no question") << QStringList{} << QStringList{} << no;
    QTest::newRow("office suite lock, answered No")
        << QStringList{".~lock.Report.docx#"} << QStringList{"Report.docx"} << no;
    // "~$cument1.docx" is the owner file of Document1.docx, made from its name with the first two
    // characters dropped.
    QTest::newRow("owner file of a long name, answered Yes")
        << QStringList{"~$cument1.docx"} << QStringList{"Document1.docx"} << yes;
    QTest::newRow("owner file of a short name, both named at once")
        << QStringList{"~$a.docx", ".~lock.Report.docx#"} << QStringList{"a.docx", "Report.docx"} << no;
    QTest::newRow("a lock folder is no lock file") << QStringList{"<dir>.~lock.a.docx#"} << QStringList{} << no;
}

void TestBatchRun::documentsOpenElsewhere_areAskedAboutOnce()
{
    QFETCH(QStringList, lockFiles);
    QFETCH(QStringList, named);
    QFETCH(int, answer);
    QTemporaryDir docs;
    QStringList sources;
    for (const QString name : {"a.docx", "Report.docx", "Document1.docx"}) {
        sources << native(docs.filePath(name));
        QFile(docs.filePath(name)).open(QIODevice::WriteOnly);
    }
    for (QString lock : lockFiles) {
        if (lock.startsWith("<dir>")) {
            QVERIFY(QDir(docs.path()).mkdir(lock.mid(5)));
        } else {
            QVERIFY(QFile(docs.filePath(lock)).open(QIODevice::WriteOnly));
        }
    }
    // Every source is listed twice: the question must still name each open document only once.
    m_window.list = PlainFileList(sources + sources); // listed twice, named once
    // The answer is queued before the run and is only taken if the question is asked.
    m_dialogs.queueAnswer(static_cast<core::Answer>(answer));

    run();

    if (named.isEmpty()) {
        // Each document is changed once; the second listing of each is reported.
        QCOMPARE(m_engine.changed.size(), sources.size());
        // Three second listings are each reported, and then "Done.", so four messages in all.
        QCOMPARE(m_dialogs.messages().size(), sources.size() + 1);
        QCOMPARE(m_dialogs.messages().last(), QString(job::kDone));
        return;
    }
    QStringList openPaths;
    for (const QString& name : sources) {
        if (named.contains(QFileInfo(name).fileName())) {
            openPaths << name;
        }
    }
    // The expected text comes from the same function the run uses, so the test checks which paths
    // are named rather than the wording.
    const QString question = job::openDocumentsQuestion(openPaths);
    QCOMPARE(m_dialogs.shown()[0].text, question);
    QCOMPARE(m_dialogs.shown()[0].buttons, core::Buttons::YesNo);
    for (const QString& path : std::as_const(openPaths)) {
        QVERIFY(question.contains(path));
    }
    if (static_cast<core::Answer>(answer) == core::Answer::Yes) {
        QCOMPARE(m_engine.changed.size(), sources.size());
        QCOMPARE(m_dialogs.messages().last(), QString(job::kDone));
    } else {
        QVERIFY(m_engine.changed.isEmpty());
        QCOMPARE(m_dialogs.messages().size(), 1);
        QVERIFY(m_window.log.isEmpty());
    }
}

// A ".~lock.NAME#" entry always comes first; the "~$" forms depend on the length of the name
// before its extension: up to six characters, the whole name only; seven, a second form with the
// first character dropped; more, one with the first two dropped.
void TestBatchRun::lockFileNames_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("locks");
    QTest::newRow("six characters: whole name") << "Abcdef.docx" << QStringList{".~lock.Abcdef.docx#", "~$Abcdef.docx"};
    QTest::newRow("seven characters: first dropped")
        << "Abcdefg.doc" << QStringList{".~lock.Abcdefg.doc#", "~$Abcdefg.doc", "~$bcdefg.doc"};
    QTest::newRow("longer: first two dropped")
        << "Document1.docx" << QStringList{".~lock.Document1.docx#", "~$Document1.docx", "~$cument1.docx"};
}

void TestBatchRun::lockFileNames()
{
    QFETCH(QString, document);
    QFETCH(QStringList, locks);
    QCOMPARE(job::lockFileNames(document), locks);
}

void TestBatchRun::sameTargetFromTwoSources_laterResultIsRefusedAtItsSave_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<bool>("inPlace");
    // One flag per engine call, in list order: true where that document's save was refused.
    QTest::addColumn<QList<bool>>("refused");
    const QString a = native("/docs/a/Report.docx");
    const QString b = native("/docs/b/Report.docx");
    const QString other = native("/docs/b/Other.docx");
    // a and b both map to Report.docx in the output folder; the unrelated Other.docx between them
    // is not refused, and b is refused at its save.
    QTest::newRow("same name from two folders into one")
        << QStringList{a, other, b} << false << QList<bool>{false, false, true};
    // Both listings of the same source reach the engine, and neither is refused, since that target
    // only comes from the one source.
    QTest::newRow("the same source twice into one folder") << QStringList{a, a} << false << QList<bool>{false, false};
    QTest::newRow("the same source twice in place") << QStringList{a, a} << true << QList<bool>{false, false};
    QTest::newRow("same name in place: different targets") << QStringList{a, b} << true << QList<bool>{false, false};
}

void TestBatchRun::sameTargetFromTwoSources_laterResultIsRefusedAtItsSave()
{
    QFETCH(QStringList, sources);
    QFETCH(bool, inPlace);
    QFETCH(QList<bool>, refused);
    m_window.list = PlainFileList(sources);
    if (inPlace) {
        m_window.settings.saveMode = core::SaveMode::BesideOriginal;
    }
    run();
    QCOMPARE(m_engine.refusals.size(), refused.size());
    for (qsizetype i = 0; i < refused.size(); ++i) {
        QCOMPARE(!m_engine.refusals[i].isEmpty(), refused[i]);
    }
    // The refusal names the earlier source and suggests another folder, so the user can tell which
    // two collide.
    if (refused.last()) {
        // Names the earlier source, so the user knows which two collide.
        QVERIFY(m_engine.refusals.last().contains(sources.first()));
        QVERIFY(m_engine.refusals.last().contains("choose another folder"));
    }
}

// The full log for one document: busy and 100% (1 of 1), its name, the yield, busy again after it,
// the change, then the end of the run, the normal pointer, 0% and the resting "Progress Bar" text.
void TestBatchRun::oneDocument_showsEachStepInOrder()
{
    const QString source = native("/docs/in/Report 1.docx");
    m_window.list = PlainFileList({source});
    run();
    const QString target = native(m_dir.path()) + kSep + "Report 1.docx";
    QStringList expected = {"busy",
                            "value 100",
                            "text Processing: Report 1.docx",
                            "yield",
                            "busy",
                            "change " + source + " -> " + target,
                            "busy",
                            "run ended",
                            "normal",
                            "value 0",
                            "text Progress Bar"};
    // The running word processor check, where it matters, comes before anything else touches the
    // window.
    if (engine::kRunningWordProcessorMatters) {
        expected.prepend("check running word");
    }
    QCOMPARE(m_window.log, expected);
    QCOMPARE(m_dialogs.messages(), QStringList{"Done."});
}

void TestBatchRun::progress_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QList<int>>("values");
    // Each value is the whole part of (index / files) * 100, set before that file.
    QTest::newRow("three") << 3 << QList<int>{33, 66, 100, 0};
    QTest::newRow("five") << 5 << QList<int>{20, 40, 60, 80, 100, 0};
    QTest::newRow("seven") << 7 << QList<int>{14, 28, 42, 57, 71, 85, 100, 0};
}

void TestBatchRun::progress()
{
    QFETCH(int, files);
    QFETCH(QList<int>, values);
    m_window.list = PlainFileList(documents(files));
    run();
    QCOMPARE(m_window.values, values);
    QCOMPARE(m_engine.changed.size(), files);
}

void TestBatchRun::entriesAddedDuringARun_countInThePercentageButAreNotProcessed()
{
    m_window.list = PlainFileList(documents(4));
    // After d1 four more entries are added, giving a list of eight.
    m_engine.whileChanging = [this](const QString& source) {
        if (source.endsWith("d1.docx")) {
            for (const QString& path : documents(8).mid(4)) {
                m_window.list.append(path);
            }
        }
    };
    run();
    // 1/4 gives 25, then with eight entries 2/8 gives 25, 3/8 × 100 = 37.5 gives 37 and 4/8 gives
    // 50, then the reset to 0: the percentage uses the list's current size, but only the four
    // entries present at the start are processed.
    QCOMPARE(m_window.values, QList<int>({25, 25, 37, 50, 0}));
    QCOMPARE(m_engine.changed.size(), 4);
    QVERIFY(m_engine.changed.last().startsWith(native("/docs/d4.docx")));
}

void TestBatchRun::targetPath_data()
{
    QTest::addColumn<int>("saveMode");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    const auto chosen = static_cast<int>(core::SaveMode::ToChosenFolder);
    QTest::newRow("into the folder") << chosen << "/out/"
                                     << "/docs/a.docx"
                                     << "/out/a.docx";
    QTest::newRow("doubled separator collapsed") << chosen << "/out//sub/"
                                                 << "/docs/a.docx"
                                                 << "/out/sub/a.docx";
    QTest::newRow("missing final separator supplied") << chosen << "/out"
                                                      << "/docs/a.docx"
                                                      << "/out/a.docx";
    // When the chosen folder is the source's own, the target is the source itself and the result
    // replaces it.
    QTest::newRow("own folder: replaces the source") << chosen << "/docs/"
                                                     << "/docs/a.docx"
                                                     << "/docs/a.docx";
    QTest::newRow("beside the original") << static_cast<int>(core::SaveMode::BesideOriginal) << "/out/"
                                         << "/docs/a.docx"
                                         << "/docs/a.docx";
}

void TestBatchRun::targetPath()
{
    QFETCH(int, saveMode);
    QFETCH(QString, folder);
    QFETCH(QString, source);
    QFETCH(QString, target);
    core::JobSettings settings;
    settings.saveMode = static_cast<core::SaveMode>(saveMode);
    settings.outputFolder = native(folder);
    QCOMPARE(job::targetPath(settings, native(source)), native(target));
}

void TestBatchRun::settings_areReadWhenEachDocumentStarts()
{
    m_window.list = PlainFileList(documents(2));
    // A change made while the second document's yield runs applies to that document.
    m_window.duringYield = [this](int yieldNumber) {
        if (yieldNumber == 2) {
            m_window.settings.saveMode = core::SaveMode::BesideOriginal;
            m_window.settings.fontName = "Courier New";
        }
    };
    run();
    const QStringList sources = documents(2);
    QCOMPARE(m_engine.changed, QStringList({sources[0] + " -> " + native(m_dir.path()) + kSep + "d1.docx",
                                            sources[1] + " -> " + sources[1]}));
    // "Arial" is the JobSettings default, since init never sets a font.
    QCOMPARE(m_engine.settingsSeen[0].fontName, QStringLiteral("Arial"));
    QCOMPARE(m_engine.settingsSeen[1].fontName, QStringLiteral("Courier New"));
}

void TestBatchRun::listEmptiedDuringAYield_reportsTheMissingEntriesAndFinishes()
{
    m_window.list = PlainFileList(documents(3));
    // The list is emptied during the first document's yield, after that entry was read.
    m_window.duringYield = [this](int yieldNumber) {
        if (yieldNumber == 1) {
            m_window.list.clear();
        }
    };
    run();
    // The entry read before the yield is still processed; the two behind it are gone.
    QCOMPARE(m_engine.changed.size(), 1);
    const QString gone = "Entry %1 of the file list is no longer there: the list now has 0 entries. The entry is "
                         "skipped.";
    // Entries 2 and 3 are each reported with the list's new size of 0, and the run still ends with
    // "Done.".
    QCOMPARE(m_dialogs.messages(), QStringList({report(gone.arg(2), 118), report(gone.arg(3), 118), "Done."}));
    QCOMPARE(m_window.values.last(), 0);
    QCOMPARE(m_window.log.last(), QStringLiteral("text Progress Bar"));
}

void TestBatchRun::entryMovedDuringAYield_isNotProcessedTwice()
{
    m_window.list = PlainFileList(documents(3));
    // The user drags the first entry, already under way, to the end of the list.
    m_window.duringYield = [this](int yieldNumber) {
        // Entry 1 is the first entry; moving it to the end leaves d2, d3, d1.
        if (yieldNumber == 1) {
            const QString first = m_window.list.entryText(1);
            m_window.list.removeEntry(1);
            m_window.list.append(first);
        }
    };
    run();
    const QStringList sources = documents(3);
    QStringList processed;
    for (const QString& change : m_engine.changed) {
        processed << change.section(" -> ", 0, 0);
    }
    // d2 moved to position 1 and was passed over; it is not reached again.
    QCOMPARE(processed, QStringList({sources[0], sources[2]}));
    QCOMPARE(m_dialogs.messages(), QStringList{"Done."});
}

void TestBatchRun::documentListedTwice_isChangedOnce_data()
{
    QTest::addColumn<QString>("second"); // how the later entry names a.docx
    QTest::newRow("the same path") << "a.docx";
#ifndef Q_OS_WIN
    // QFile::link makes a shortcut on Windows, a file of its own.
    QTest::newRow("a link beside its target") << "link.docx";
#endif
    QTest::newRow("a hard link") << "hard.docx";
    // The ".." spelling only resolves because the sub folder is made in the test.
    QTest::newRow("another spelling of the path") << "sub/../a.docx";
}

// With size rules in place a second pass would change the changed text again.
void TestBatchRun::documentListedTwice_isChangedOnce()
{
    QFETCH(QString, second);
    const QTemporaryDir docs;
    const QDir dir(docs.path());
    QVERIFY(dir.mkpath("sub"));
    for (const char* name : {"a.docx", "b.docx"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(dir.filePath("a.docx"), dir.filePath("link.docx")));
#endif
    std::error_code error;
    // The error_code overload reports failure through `error` instead of throwing; UTF-16 strings
    // keep non-ASCII paths intact on Windows.
    std::filesystem::create_hard_link(dir.filePath("a.docx").toStdU16String(),
                                      dir.filePath("hard.docx").toStdU16String(), error);
    QVERIFY2(!error, error.message().c_str());
    const QString first = native(dir.filePath("a.docx"));
    const QString later = native(dir.filePath(second));
    // In place, each document's target is its own path, so a second pass over the same file would
    // change it twice.
    m_window.settings.saveMode = core::SaveMode::BesideOriginal;
    m_window.list = PlainFileList({first, native(dir.filePath("b.docx")), later});
    run();
    QCOMPARE(m_engine.changed, QStringList({first + " -> " + first,
                                            native(dir.filePath("b.docx")) + " -> " + native(dir.filePath("b.docx"))}));
    // The later entry is reported with the reason that names the first listing, and the run goes
    // on to "Done.".
    QCOMPARE(m_dialogs.messages(), QStringList({report(later + ": " + job::listedBeforeReason(first), 118), "Done."}));
}

void TestBatchRun::secondStartDuringARun_doesNothing()
{
    m_window.list = PlainFileList(documents(2));
    job::BatchRun batch(m_window, m_engine, m_dialogs);
    // Called on every yield: a second RunBatch while the first is under way must return without
    // doing anything.
    m_window.duringYield = [&](int) {
        QVERIFY(batch.isUnderWay());
        batch.RunBatch();
    };
    batch.RunBatch();
    QCOMPARE(m_engine.changed.size(), 2);
    // One check at most shows that the nested calls never started a run of their own.
    QCOMPARE(m_window.log.count("check running word"), engine::kRunningWordProcessorMatters ? 1 : 0);
    QCOMPARE(m_dialogs.messages(), QStringList{"Done."});
    QVERIFY(!batch.isUnderWay());
}

void TestBatchRun::failingDocumentStep_isReportedAndTheRunGoesOn()
{
    m_window.list = PlainFileList(documents(3));
    // The engine logs the change before the hook throws, so all three documents count as changed.
    m_engine.whileChanging = [](const QString& source) {
        if (source.endsWith("d2.docx")) {
            throw core::Failure("disk full");
        }
    };
    run();
    QCOMPARE(m_engine.changed.size(), 3);
    // The failure of d2 is reported once, and d3 is still processed before "Done.".
    QCOMPARE(m_dialogs.messages(), QStringList({report("disk full", 130), "Done."}));
}

void TestBatchRun::workerThread_runsOffTheCallerWhileItsEventLoopRuns()
{
    QThread* ranOn = nullptr;
    bool timerFired = false;
    bool timerFiredBeforeWorkEnded = false;
    // The zero-delay timer can only fire if the caller's event loop runs while runOnWorkerThread
    // waits for the work to end.
    QTimer::singleShot(0, [&] { timerFired = true; });
    job::runOnWorkerThread([&] {
        ranOn = QThread::currentThread();
        // Wait (bounded) for the caller's event loop to deliver the timer.
        for (int i = 0; i < 500 && !timerFired; ++i) {
            QThread::msleep(10);
        }
        timerFiredBeforeWorkEnded = timerFired;
    });
    QVERIFY(ranOn != nullptr);
    QVERIFY(ranOn != QThread::currentThread());
    QVERIFY(timerFiredBeforeWorkEnded);
}

void TestBatchRun::workerThread_failureReachesTheCaller()
{
    try {
        // A core::Failure thrown on the worker thread must reach the caller with its description
        // intact.
        job::runOnWorkerThread([] { throw core::Failure("the package is damaged"); });
        QFAIL("no failure reached the caller");
    } catch (const core::Failure& failure) {
        QCOMPARE(failure.description(), QStringLiteral("the package is damaged"));
    }
}

QTEST_GUILESS_MAIN(TestBatchRun)
#include "tst_batchrun.moc"
