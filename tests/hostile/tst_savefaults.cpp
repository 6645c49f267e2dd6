// Faults while saving: each is reported at the save step of the pass, and leaves the
// source and any earlier result byte for byte as they were.

#include "CliRun.h"
#include "PackageFixture.h"
#include "engine/docx/document/DocxDocument.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using fixture::noise;
using fixture::readFile;
using fixture::writeFile;

// Packs one paragraph of text and a media entry of `filler` noise bytes; the filler makes up most
// of the package's size, which the file size limit case relies on. Returns the path, or an empty
// string when the package cannot be written, so callers check isEmpty.
QString writeSource(const QString& path, qsizetype filler)
{
    fixture::Entries entries = fixture::entriesOf(fixture::withBody("<w:p><w:r><w:t>text</w:t></w:r></w:p>"));
    entries.append({"word/media/filler.bin", noise(filler)});
    return fixture::writeZip(path, entries, {{"word/media/filler.bin", 0}}) ? path : QString();
}

// Hidden entries are included and the list is sorted by name, so a leftover dot-named temporary
// file makes a comparison fail.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// Each test makes one fault happen at a real save, through the command line or a DocxDocument,
// then checks the source, the output folder and any earlier target byte for byte.
class TestSaveFaults : public QObject {
    Q_OBJECT

private slots:
    void reportedAtTheSaveStep_data();
    void reportedAtTheSaveStep();
    void killedMidSave_leavesSourceAndEarlierTarget();
    void openInAnotherProgram_isReadAndItsLockLeftAlone();
    void resultKeepsTheSourcesPermissions_data();
    void resultKeepsTheSourcesPermissions();
};

// Each row names a fault set up before the run and the reason text expected at the end of the
// one-line report.
void TestSaveFaults::reportedAtTheSaveStep_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("target is a folder") << "folder"
                                        << "a folder of that name is in the way";
    QTest::newRow("file size limit") << "fsize"
                                     << "File too large";
    QTest::newRow("read-only folder") << "read-only"
                                      << "Permission denied";
}

// The target already holds "the earlier result", or a folder stands at its path; the run must exit
// with code 1 and report the fault at the save step, leaving the source, the folder listing and
// the earlier target unchanged.
void TestSaveFaults::reportedAtTheSaveStep()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    // Root passes permission checks, so the folder without write permission would still take the
    // save.
    if (fault == "read-only" && geteuid() == 0) {
        QSKIP("permissions do not hold for root");
    }
    QTemporaryDir dir;
    // 256 KB of filler puts the package well above the 64-block limit that the fsize row sets.
    const QString source = writeSource(dir.filePath("doc.docx"), 256 * 1024);
    QVERIFY(!source.isEmpty());
    const QString out = dir.filePath("out");
    const QString target = out + "/doc.docx";
    QVERIFY(QDir().mkpath(out));
    if (fault == "folder") {
        QVERIFY(QDir().mkpath(target + "/inside"));
    } else {
        QVERIFY(writeFile(target, "the earlier result"));
    }
    // Both snapshots are taken before write permission is removed, so what is compared afterwards
    // is only what the run did.
    const QByteArray sourceBefore = readFile(source);
    const QStringList outBefore = filesIn(out);
    if (fault == "read-only") {
        // Read and search are kept but write is removed, so the earlier target can still be read
        // but no file can be made or renamed in the folder.
        QVERIFY(QFile::setPermissions(out, QFile::ReadOwner | QFile::ExeOwner));
    }

    // 64 blocks of 1 KB: the package is four times that.
    const CliRun run = runCli({"--font", "Arial", "--out", out, "--yes", source},
                              fault == "fsize" ? QString("ulimit -f 64") : QString());
    // Write permission is restored before any check, since a failed QCOMPARE returns at once and
    // QTemporaryDir must still be able to delete the folder.
    QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    // The whole expected line is matched: source, step, quoted target, reason and the closing full
    // stop.
    QVERIFY2(run.err.contains(source + ": step 176 in Word1.ChangeFont: \"" + target + "\" cannot be saved: " + reason +
                              ".\n"),
             qPrintable(run.err));
    // An expected save fault must not be shown with the "Please email" wording.
    QVERIFY2(!run.err.contains("Please email"), qPrintable(run.err));
    QVERIFY(run.err.contains("] failed " + source));
    QCOMPARE(readFile(source), sourceBefore);
    // An unchanged listing means no temporary file was left beside the target.
    QCOMPARE(filesIn(out), outBefore);
    if (fault != "folder") {
        QCOMPARE(readFile(target), QByteArray("the earlier result"));
    }
}

void TestSaveFaults::killedMidSave_leavesSourceAndEarlierTarget()
{
    QTemporaryDir dir;
    // 96 << 20 is 100,663,296 bytes of filler, so the save lasts long enough to be caught while it
    // is under way.
    const QString source = writeSource(dir.filePath("big.docx"), 96 << 20);
    QVERIFY(!source.isEmpty());
    const QString target = dir.filePath("result.docx");
    QVERIFY(writeFile(target, "the earlier result"));
    const QByteArray sourceBefore = readFile(source);

    // The document is opened and changed before the fork, so the child inherits it in memory and
    // only has to save.
    docx::DocxDocument document;
    QVERIFY(document.open(source.toStdString()));
    document.applyFontChange(document.mainStory(), {std::string("Arial"), std::nullopt, std::nullopt});
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        (void)document.saveAs(target.toStdString()); // killed while saving: the outcome is never read
        _exit(0);
    }
    // The save has begun once its temporary file shows beside the target.
    const QStringList before{"big.docx", "result.docx"};
    // Polls every 500 µs, at most 20000 times, until the listing differs from the two starting
    // files.
    for (int wait = 0; wait < 20000 && filesIn(dir.path()) == before; ++wait) {
        usleep(500);
    }
    // SIGKILL cannot be caught, so the child gets no chance to clean up, as when a process dies in
    // the middle of a save.
    kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // If the child had exited normally the test would prove nothing, so that case fails here.
    QVERIFY2(WIFSIGNALED(status), "the save finished before it could be killed");

    QCOMPARE(readFile(source), sourceBefore);
    QCOMPARE(readFile(target), QByteArray("the earlier result"));
    // What is left is the save's own temporary file: hidden, named after the target.
    const QStringList left = filesIn(dir.path());
    QCOMPARE(left.size(), 3);
    // A dot sorts before the letters of both other names, so the leftover is first in the sorted
    // list.
    const QString temporary = left.at(0);
    QVERIFY2(QRegularExpression("^\\.result\\.docx\\.marrowby-[A-Za-z0-9]{6}$").match(temporary).hasMatch(),
             qPrintable(temporary));

    // The next save of that target removes it.
    QVERIFY(document.saveAs(target.toStdString()));
    QCOMPARE(filesIn(dir.path()), before);
    docx::DocxDocument reopened;
    QVERIFY(reopened.open(target.toStdString()));
}

void TestSaveFaults::openInAnotherProgram_isReadAndItsLockLeftAlone()
{
    // LibreOffice keeps ".~lock.NAME#" beside a document it has open, and may hold an
    // advisory lock on the document itself; neither stops reading it.
    QTemporaryDir dir;
    const QString folder = dir.filePath("docs");
    QVERIFY(QDir().mkpath(folder));
    const QString source = writeSource(folder + "/report.docx", 1024);
    QVERIFY(!source.isEmpty());
    // The office suite's lock file for report.docx, written with text that must survive the run
    // unchanged.
    const QString lockFile = folder + "/.~lock.report.docx#";
    const QByteArray lockText = "Some One,someone,host,12.12.2026 10:00,file:///home/someone/.config/office;";
    QVERIFY(writeFile(lockFile, lockText));
    QFile held(source);
    QVERIFY(held.open(QIODevice::ReadWrite));
    // Length 0 from offset 0 locks the whole file for this test process; the lock is advisory, so
    // the CLI process can still read the file.
    QCOMPARE(lockf(held.handle(), F_LOCK, 0), 0);
    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));

    // The folder is given, not the file, so the lock file beside the document is seen by the scan
    // too; only report.docx may come out.
    const CliRun run = runCli({"--font", "Arial", "--out", out, "--yes", folder});

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(run.err.contains("[1/1] changed " + source));
    QCOMPARE(filesIn(out), QStringList{"report.docx"});
    QVERIFY(fixture::readEntry(out + "/report.docx", "word/document.xml").contains("w:ascii=\"Arial\""));
    QCOMPARE(readFile(lockFile), lockText);
}

// The in-place row checks the source's own file; the two folder rows write over an earlier result
// whose mode is 0644.
void TestSaveFaults::resultKeepsTheSourcesPermissions_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<uint>("mode");
    QTest::newRow("private, into a folder") << false << 0600U;
    QTest::newRow("private, in place") << true << 0600U;
    QTest::newRow("group-readable, into a folder over an earlier result") << false << 0640U;
}

void TestSaveFaults::resultKeepsTheSourcesPermissions()
{
    QFETCH(bool, inPlace);
    QFETCH(uint, mode);
    QTemporaryDir dir;
    const QString source = writeSource(dir.filePath("doc.docx"), 1024);
    QVERIFY(!source.isEmpty());
    QCOMPARE(::chmod(QFile::encodeName(source).constData(), mode), 0);
    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    // An earlier result readable by all does not make the new one so.
    QVERIFY(writeFile(out + "/doc.docx", "the earlier result"));
    // 0644 is wider than every row's mode, so a result that took the earlier file's mode would
    // fail the check.
    QCOMPARE(::chmod(QFile::encodeName(out + "/doc.docx").constData(), 0644), 0);

    const CliRun run = runCli(inPlace ? QStringList{"--font", "Arial", "--in-place", "--yes", source}
                                      : QStringList{"--font", "Arial", "--out", out, "--yes", source});

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(inPlace ? source : out + "/doc.docx").constData(), &status), 0);
    // Masking with 07777 drops the file-type bits of st_mode, keeping the permission bits and the
    // setuid, setgid and sticky bits.
    QCOMPARE(status.st_mode & 07777, mode);
    QVERIFY(fixture::readEntry(inPlace ? source : out + "/doc.docx", "word/document.xml").contains("Arial"));
}

QTEST_GUILESS_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
