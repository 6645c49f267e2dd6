/*
 * Checks cli::sequentialGroups, which splits a batch into groups of documents that touch the same
 * file and so must run one after another. Each row gives source paths under a temporary folder and
 * whether results are saved beside the originals or into out/. It also gives the expected groups
 * as lists of document indexes, in input order. The test creates the files on disk and a link to
 * a.docx, so that two different paths to one file can be grouped.
 */
#include "cli/BatchRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Groups = QList<QList<int>>;

// Which documents must run one after the other does not depend on timing, so it is
// checked here directly; the end-to-end run with several workers is in tst_cli.
class TestSequentialGroups : public QObject {
    Q_OBJECT

private slots:
    void sharedFilesRunInOrder_data();
    void sharedFilesRunInOrder();
};

void TestSequentialGroups::sharedFilesRunInOrder_data()
{
    QTest::addColumn<QStringList>("sources"); // relative to a temporary folder; "!" marks a skipped path
    QTest::addColumn<bool>("inPlace");        // otherwise results go to out/
    QTest::addColumn<Groups>("expected");

    QTest::newRow("unrelated documents run apart") << QStringList{"a.docx", "b.docx"} << false << Groups{{0}, {1}};
    // Both s.docx files would write out/s.docx, so indexes 0 and 2 share a group while 1 stands
    // alone.
    QTest::newRow("same file name into one folder")
        << QStringList{"x/s.docx", "a.docx", "y/s.docx"} << false << Groups{{0, 2}, {1}};
    QTest::newRow("a document listed twice, in place")
        << QStringList{"a.docx", "b.docx", "a.docx"} << true << Groups{{0, 2}, {1}};
    // The result of x/c.docx is out/c.docx, which is the third source, so these two must run in
    // order.
    QTest::newRow("a result lands on a later source")
        << QStringList{"x/c.docx", "b.docx", "out/c.docx"} << false << Groups{{0, 2}, {1}};
    QTest::newRow("a link to the same file") << QStringList{"a.docx", "link.docx"} << true << Groups{{0, 1}};
    // Documents marked as skipped are not grouped here, even though both name the same missing
    // path.
    QTest::newRow("skipped paths stand alone") << QStringList{"!gone.docx", "!gone.docx"} << true << Groups{{0}, {1}};
}

void TestSequentialGroups::sharedFilesRunInOrder()
{
    QFETCH(QStringList, sources);
    QFETCH(bool, inPlace);
    QFETCH(Groups, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Every path a row may name exists as an empty file, except gone.docx, which only the skipped
    // row uses.
    for (const char* name : {"a.docx", "b.docx", "x/s.docx", "y/s.docx", "x/c.docx", "out/c.docx"}) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile touch(file);
        QVERIFY(touch.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(dir.filePath("a.docx"), dir.filePath("link.docx")));

    core::JobSettings job;
    job.saveMode = inPlace ? core::SaveMode::BesideOriginal : core::SaveMode::ToChosenFolder;
    job.outputFolder = dir.filePath("out") + "/";
    QList<cli::Document> documents;
    for (const QString& source : std::as_const(sources)) {
        const bool skipped = source.startsWith(u'!');
        const QString path = dir.filePath(skipped ? source.mid(1) : source);
        // Source and target get the same path. The third field is "skipped" for marked paths and
        // empty otherwise, and the last two fields are left default.
        documents.append({path, path, skipped ? "skipped" : QString(), {}, {}});
    }
    QCOMPARE(cli::sequentialGroups(documents, job), expected);
}

QTEST_GUILESS_MAIN(TestSequentialGroups)
#include "tst_sequentialgroups.moc"
