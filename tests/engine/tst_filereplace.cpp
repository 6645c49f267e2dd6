// Replacing a file whole: names near the folder's limit, read-only documents saved in
// place, a copy onto a full disk.

#include "engine/shared/FileReplace.h"
#include "engine/shared/platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

class TestFileReplace : public QObject {
    Q_OBJECT

private slots:
    void longName_isSaved_data();
    void longName_isSaved();
    void readOnlyDocument_refusedOnlyInPlace_data();
    void readOnlyDocument_refusedOnlyInPlace();
    void copyOntoFullDisk_saysSo();
};

void TestFileReplace::longName_isSaved_data()
{
    QTest::addColumn<QString>("name");
    // The temporary name adds 17 bytes (".", ".marrowby-", six letters) to the target's.
    QTest::newRow("238 bytes, the longest that fit whole") << QString(233, 'a') + ".docx";
    QTest::newRow("239 bytes") << QString(234, 'a') + ".docx";
    QTest::newRow("255 bytes, the folder's limit") << QString(250, 'a') + ".docx";
    // Characters of several bytes in UTF-8: the temporary name is cut between them, never inside one.
    QTest::newRow("254 bytes, two-byte characters after a letter") << "a" + QString(124, QChar(0xE9)) + ".docx";
    QTest::newRow("254 bytes of three-byte characters") << QString(83, QChar(0x6587)) + ".docx";
}

void TestFileReplace::longName_isSaved()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString target = dir.filePath(name);
    QVERIFY(writeFile(target, "the earlier result"));

    const docx::Status saved = docx::replaceFile(native(target), "the new result");

    QVERIFY2(saved, saved.description().c_str());
    QCOMPARE(readFile(target), QByteArray("the new result"));
    QCOMPARE(filesIn(dir.path()), QStringList{name});
}

void TestFileReplace::readOnlyDocument_refusedOnlyInPlace_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<uint>("targetMode");
    QTest::addColumn<bool>("refused");
    QTest::newRow("read-only source in place") << true << 0444U << true;
    QTest::newRow("writable source in place") << true << 0644U << false;
    // A read-only source gives a read-only result; the next run replaces it as before.
    QTest::newRow("read-only earlier result in another folder") << false << 0444U << false;
}

void TestFileReplace::readOnlyDocument_refusedOnlyInPlace()
{
    QFETCH(bool, inPlace);
    QFETCH(uint, targetMode);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString source = dir.filePath("doc.docx");
    QVERIFY(writeFile(source, "the source"));
    QVERIFY(QDir().mkpath(dir.filePath("out")));
    const QString target = inPlace ? source : dir.filePath("out/doc.docx");
    if (!inPlace) {
        QVERIFY(writeFile(target, "the earlier result"));
    }
    const QByteArray before = readFile(target);
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), targetMode), 0);

    const docx::Status saved = docx::replaceFile(native(target), "the result", native(source));

    QCOMPARE(bool(saved), !refused);
    if (refused) {
        QCOMPARE(QString::fromStdString(saved.description()),
                 "the file is read-only; make it writable, or save the result to another folder");
        QCOMPARE(readFile(target), before);
    } else {
        QCOMPARE(readFile(target), QByteArray("the result"));
    }
    QCOMPARE(filesIn(QFileInfo(target).path()).size(), inPlace ? 2 : 1);
}

void TestFileReplace::copyOntoFullDisk_saysSo()
{
    // A copy that falls short on a full disk is reported as a full disk, not as an
    // input/output error.
    QTemporaryDir dir;
    const QString source = dir.filePath("doc.docx");
    QVERIFY(writeFile(source, QByteArray(200 * 1024, 'x')));

    const docx::Status copied = docx::platform::copyFile(native(source), "/dev/full");

    QVERIFY(!copied);
    QCOMPARE(QString::fromStdString(copied.description()), "No space left on device");
}

QTEST_GUILESS_MAIN(TestFileReplace)
#include "tst_filereplace.moc"
