// The office back end through the command line, where it meets people's folders and a
// misbehaving office: read-only sources, interrupted runs, an office killed or hanging
// in the middle of a batch. Needs LibreOffice (skips without it).

#include "CliRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kOffice = "/usr/lib/libreoffice/program/soffice";
constexpr int kDocuments = 8;

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The office processes (soffice.bin) whose profile lies under this folder: ours alone.
QList<pid_t> officesUnder(const QString& folder)
{
    QList<pid_t> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!number || !cmdline.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray arguments = cmdline.readAll();
        if (arguments.startsWith(QFile::encodeName(kOffice) + ".bin") &&
            arguments.contains("-env:UserInstallation=file://" + QFile::encodeName(folder))) {
            pids << pid;
        }
    }
    return pids;
}

// Whether the office holds a document now: its copy is in a work folder of a profile.
bool officeHoldsADocument(const QString& temporary)
{
    for (const QString& profile : QDir(temporary).entryList({"marrowby-office-*"}, QDir::Dirs)) {
        if (!QDir(temporary + "/" + profile + "/work").entryList({"document-*"}, QDir::Dirs).isEmpty()) {
            return true;
        }
    }
    return false;
}

} // namespace

class TestOfficeCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readOnlySourceAndFolder_changedByANormalUser();
    void interrupted_leavesNoLockOrTemporaryFile_data();
    void interrupted_leavesNoLockOrTemporaryFile();
    void officeEndedMidBatch_onlyTheDocumentItHeldFails_data();
    void officeEndedMidBatch_onlyTheDocumentItHeldFails();
    void officeCannotStart_oneLinePerFailure_data();
    void officeCannotStart_oneLinePerFailure();

private:
    // A run of marrowby-cli with the office's profiles in `temporary`, started and left running.
    std::unique_ptr<QProcess> startCli(const QStringList& arguments, const QString& temporary);

    std::unique_ptr<QTemporaryDir> m_dir;
    // .doc files made by the office from a small RTF; every run sends them to the office
    // (the native Word 97-2003 engine would take them otherwise).
    QStringList m_sources;
};

void TestOfficeCli::initTestCase()
{
    if (::access(kOffice, X_OK) != 0) {
        QSKIP("LibreOffice is not installed (Debian package libreoffice-writer-nogui)");
    }
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString docs = m_dir->filePath("docs");
    QVERIFY(QDir().mkpath(docs));
    QFile rtf(docs + "/sample.rtf");
    QVERIFY(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}{\\header\\pard\\plain\\f0\\fs22 head\\par}\n"
              "\\pard\\plain\\f0\\fs22 first paragraph\\par\\pard\\plain\\f0\\fs24 second paragraph\\par}\n");
    rtf.close();
    QProcess convert;
    convert.start(kOffice, {"-env:UserInstallation=file://" + m_dir->filePath("converter"), "--headless", "--norestore",
                            "--convert-to", "doc", "--outdir", docs, docs + "/sample.rtf"});
    QVERIFY(convert.waitForFinished(180000));
    QVERIFY(QFile::remove(docs + "/sample.rtf"));
    for (int i = 1; i <= kDocuments; ++i) {
        const QString path = docs + QStringLiteral("/doc%1.doc").arg(i, 2, 10, QChar('0'));
        QVERIFY(QFile::copy(docs + "/sample.doc", path));
        m_sources << path;
    }
    QVERIFY(QFile::remove(docs + "/sample.doc"));
}

std::unique_ptr<QProcess> TestOfficeCli::startCli(const QStringList& arguments, const QString& temporary)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary);
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(MARROWBY_CLI_PATH), arguments);
    return process;
}

// As a user, not the superuser, with results going to another folder: a 0444 document
// and one in a 0555 folder (an archive, mounted media, a share).
void TestOfficeCli::readOnlySourceAndFolder_changedByANormalUser()
{
    const bool root = ::geteuid() == 0;
    if (root && QStandardPaths::findExecutable("setpriv").isEmpty()) {
        QSKIP("running as root without setpriv to become another user");
    }
    const QString folder = m_dir->filePath("read-only");
    QVERIFY(QDir().mkpath(folder + "/sources") && QDir().mkpath(folder + "/out") && QDir().mkpath(folder + "/tmp") &&
            QDir().mkpath(folder + "/home"));
    QVERIFY(QFile::copy(m_sources[0], folder + "/sources/read-only.doc"));
    QVERIFY(QFile::copy(m_sources[1], folder + "/sources/writable.doc"));
    QVERIFY(setMode(folder + "/sources/read-only.doc", 0444) && setMode(folder + "/sources/writable.doc", 0644));
    QVERIFY(setMode(folder + "/sources", 0555));
    // The other user must reach the folders, and write only where results and profiles go.
    QVERIFY(setMode(m_dir->path(), 0755) && setMode(folder, 0755) && setMode(folder + "/out", 0777) &&
            setMode(folder + "/tmp", 01777) && setMode(folder + "/home", 01777));
    const QStringList job{"--engine", "office", "--size", "14", "--out", folder + "/out", folder + "/sources"};

    const CliRun run =
        runCli(job, "export TMPDIR='" + folder + "/tmp' HOME='" + folder + "/home'" +
                        (root ? "; exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$0\" \"$@\"" : ""));
    setMode(folder + "/sources", 0755);

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(filesIn(folder + "/out"), (QStringList{"read-only.doc", "writable.doc"}));
    QCOMPARE(filesIn(folder + "/sources"), (QStringList{"read-only.doc", "writable.doc"}));
    QCOMPARE(filesIn(folder + "/tmp"), QStringList());
}

void TestOfficeCli::interrupted_leavesNoLockOrTemporaryFile_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// Interrupted once the first result is written, two documents at a time.
void TestOfficeCli::interrupted_leavesNoLockOrTemporaryFile()
{
    QFETCH(int, signal);
    const QString folder = m_dir->filePath(QStringLiteral("interrupted-%1").arg(signal));
    QVERIFY(QDir().mkpath(folder + "/out") && QDir().mkpath(folder + "/tmp"));
    const QStringList sourcesBefore = filesIn(m_dir->filePath("docs"));

    const auto cli =
        startCli(QStringList{"--engine", "office", "--jobs", "2", "--size", "14", "--out", folder + "/out"} + m_sources,
                 folder + "/tmp");
    QElapsedTimer waited;
    waited.start();
    while (filesIn(folder + "/out").filter(QRegularExpression("^doc")).isEmpty() && waited.elapsed() < 120000) {
        QTest::qWait(20);
    }
    ::kill(static_cast<pid_t>(cli->processId()), signal);
    QVERIFY(cli->waitForFinished(60000));

    const QString err = QString::fromLocal8Bit(cli->readAllStandardError());
    QVERIFY2(cli->exitCode() == 128 + signal, qPrintable(err));
    QCOMPARE(filesIn(m_dir->filePath("docs")), sourcesBefore);
    // Every result on disk has been reported, and a summary says the run was interrupted.
    QVERIFY2(err.contains("\ninterrupted: "), qPrintable(err));
    for (const QString& name : filesIn(folder + "/out")) {
        QVERIFY2(!name.startsWith('.'), qPrintable(name));
        QVERIFY2(err.contains(QRegularExpression(" changed [^\n]*/" + QRegularExpression::escape(name) + "\n")),
                 qPrintable(name + " is not reported in:\n" + err));
    }
    // A document whose office the stop ended was interrupted, not failed, and says so once.
    QVERIFY2(!err.contains(QRegularExpression("\\] failed ")) && !err.contains("starts again"), qPrintable(err));
    QCOMPARE(err.count(": interrupted before its result was saved\n"), err.count("] interrupted "));
    QTRY_COMPARE_WITH_TIMEOUT(filesIn(folder + "/tmp"), QStringList(), 10000);
}

void TestOfficeCli::officeEndedMidBatch_onlyTheDocumentItHeldFails_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("message");
    QTest::newRow("killed") << SIGKILL << "LibreOffice stopped while";
    QTest::newRow("hangs") << SIGSTOP << "LibreOffice made no progress";
}

// The office is ended (or stopped) while it holds the third document or a later one.
void TestOfficeCli::officeEndedMidBatch_onlyTheDocumentItHeldFails()
{
    QFETCH(int, signal);
    QFETCH(QString, message);
    const QString folder = m_dir->filePath(QStringLiteral("office-%1").arg(signal));
    QVERIFY(QDir().mkpath(folder + "/out") && QDir().mkpath(folder + "/tmp"));

    const auto cli = startCli(QStringList{"--engine", "office", "--jobs", "1", "--office-timeout", "3", "--size", "14",
                                          "--out", folder + "/out"} +
                                  m_sources,
                              folder + "/tmp");
    QElapsedTimer waited;
    waited.start();
    while ((filesIn(folder + "/out").size() < 2 || !officeHoldsADocument(folder + "/tmp")) &&
           waited.elapsed() < 120000) {
        QTest::qWait(5);
    }
    const QList<pid_t> offices = officesUnder(folder + "/tmp");
    QCOMPARE(offices.size(), 1);
    ::kill(offices.first(), signal);
    QVERIFY(cli->waitForFinished(180000));

    const QString err = QString::fromLocal8Bit(cli->readAllStandardError());
    const qsizetype changed = err.count(QRegularExpression("\\] changed "));
    const qsizetype failed = err.count(QRegularExpression("\\] failed "));
    // The document the office held fails, unless it was already saved when the office
    // went: a signal cannot be timed to the call.
    QVERIFY2(failed <= 1 && changed + failed == kDocuments, qPrintable(err));
    QVERIFY2(failed == 0 || err.contains(message), qPrintable(err));
    QVERIFY2(!err.contains("bridge") && !err.contains("URP"), qPrintable(err));
    QCOMPARE(filesIn(folder + "/out").size(), changed);
    QTRY_COMPARE_WITH_TIMEOUT(filesIn(folder + "/tmp"), QStringList(), 10000);
}

void TestOfficeCli::officeCannotStart_oneLinePerFailure_data()
{
    QTest::addColumn<QString>("shellPrefix");
    QTest::addColumn<QString>("description");
    QTest::newRow("temporary folder missing") << "export TMPDIR=/nonexistent/marrowby-test"
                                              << "No folder for the office's profile can be made";
}

// The office's failure to start is the document's one failure: the steps after it add
// no line of their own (the word processor "has quit").
void TestOfficeCli::officeCannotStart_oneLinePerFailure()
{
    QFETCH(QString, shellPrefix);
    QFETCH(QString, description);
    const QString out = m_dir->filePath("cannot-start");
    QVERIFY(QDir().mkpath(out));

    const CliRun run = runCli({"--engine", "office", "--size", "14", "--out", out, m_sources[0]}, shellPrefix);

    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts).filter(": step ");
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(description), qPrintable(run.err));
    QCOMPARE(filesIn(out), QStringList());
}

QTEST_GUILESS_MAIN(TestOfficeCli)
#include "tst_officecli.moc"
