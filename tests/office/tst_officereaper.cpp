// An office we started never outlives us: not when we end it, and not when we are
// killed outright. A fake office (a shell that sleeps) stands in for LibreOffice.

#include "engine/office/platform/OfficeProcess.h"
#include "engine/shared/FileReplace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <future>
#include <thread>

namespace {

// Running, not ended and waiting to be collected.
bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray fields = stat.readAll();
    const qsizetype state = fields.lastIndexOf(')') + 2;
    return state < fields.size() && fields[state] != 'Z' && fields[state] != 'X';
}

// Live processes whose command line mentions the folder (the office's profile and the
// reaper's arguments are inside it).
QList<qint64> processesUsing(const QString& folder)
{
    QList<qint64> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (isPid && pid != QCoreApplication::applicationPid() && cmdline.open(QIODevice::ReadOnly) &&
            cmdline.readAll().contains(folder.toUtf8()) && alive(pid)) {
            found.append(pid);
        }
    }
    return found;
}

bool waitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 200 && !condition(); ++i) {
        QTest::qWait(50);
    }
    return condition();
}

} // namespace

class TestOfficeReaper : public QObject {
    Q_OBJECT

private slots:
    void init();
    void endedByUs_leavesNothing();
    void weAreKilled_theOfficeEndsToo();
    // Last: no office starts in this process after it.
    void stoppedForAReport_officesEndAndSavesStillFinish();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_fake;
    QString m_marker;
};

void TestOfficeReaper::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath("tmp")));
    m_marker = m_dir->filePath("office.pid");
    m_fake = m_dir->filePath("fake-office");
    QFile fake(m_fake);
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 600\n").arg(m_marker).toUtf8());
    fake.close();
    QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("TMPDIR", m_dir->filePath("tmp").toUtf8());
}

void TestOfficeReaper::endedByUs_leavesNothing()
{
    {
        office::OfficeProcess office(m_fake.toStdString());
        QVERIFY(waitUntil([&] { return QFile::exists(m_marker); }));
        // The office's reaper; a look at /proc while processes come and go can miss it once.
        QVERIFY(waitUntil([&] { return !processesUsing(m_dir->path()).isEmpty(); }));
    }
    QCOMPARE(processesUsing(m_dir->path()), QList<qint64>());
    QCOMPARE(QDir(m_dir->filePath("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestOfficeReaper::weAreKilled_theOfficeEndsToo()
{
    QProcess helper;
    helper.start(QCoreApplication::applicationDirPath() + "/office_orphan_helper", {m_fake});
    QVERIFY(helper.waitForReadyRead(10000));
    QVERIFY(waitUntil([&] { return QFile::exists(m_marker) && QFile(m_marker).size() > 0; }));
    QFile marker(m_marker);
    QVERIFY(marker.open(QIODevice::ReadOnly));
    const qint64 officePid = marker.readAll().trimmed().toLongLong();
    QVERIFY(alive(officePid));

    helper.kill();
    QVERIFY(helper.waitForFinished(5000));

    QVERIFY(waitUntil([&] { return !alive(officePid) && processesUsing(m_dir->path()).isEmpty(); }));
    QVERIFY(waitUntil(
        [&] { return QDir(m_dir->filePath("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(); }));
}

// A first interruption ends the offices, yet a result the office had already written and
// checked is still saved (that save once waited forever, and the run with it).
void TestOfficeReaper::stoppedForAReport_officesEndAndSavesStillFinish()
{
    auto office = std::make_unique<office::OfficeProcess>(m_fake.toStdString());
    QVERIFY(waitUntil([&] { return QFile::exists(m_marker); }));

    office::endAllOffices(false);

    QVERIFY(waitUntil([&] { return !office->running(); }));
    const std::string target = m_dir->filePath("result.doc").toStdString();
    // On a thread of its own, left behind if it never returns, so the test fails and ends.
    std::promise<bool> promise;
    std::future<bool> saved = promise.get_future();
    std::thread([target, promise = std::move(promise)]() mutable {
        promise.set_value(docx::replaceFile(target, "the result").has_value());
    }).detach();
    QCOMPARE(saved.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    QVERIFY(saved.get());
    QVERIFY(QFile::exists(QString::fromStdString(target)));
    QVERIFY_THROWS_EXCEPTION(std::exception, office::OfficeProcess(m_fake.toStdString()));
    office.reset();
}

QTEST_GUILESS_MAIN(TestOfficeReaper)
#include "tst_officereaper.moc"
