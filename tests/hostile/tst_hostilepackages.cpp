// Packages crafted to hurt: each is refused at Open with a clear reason, within the
// engine's limits (256 MB per part inflated, 1 GB in all, 20000 entries, two million
// tags in one XML part), or, where it is legal, changed and saved like any other. The
// source is never touched.

#include "HostileZip.h"
#include "PackageFixture.h"
#include "engine/docx/automation/NativeAutomation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

using fixture::readFile;
using fixture::writeFile;

// One paragraph reading "text"; the processed rows check that this word survives the save.
const QString body = "<w:p><w:r><w:t>text</w:t></w:r></w:p>";

// Each fixture entry becomes a stored entry with its true size and CRC, in the same order.
QList<hostile::RawEntry> rawEntries(const fixture::Entries& entries)
{
    QList<hostile::RawEntry> raw;
    for (const auto& [name, data] : entries) {
        raw << hostile::storedEntry(name, data);
    }
    return raw;
}

// A valid package as raw entries, the base that most rows change by one part.
QList<hostile::RawEntry> goodRaw()
{
    return rawEntries(fixture::entriesOf(fixture::withBody(body)));
}

// Swaps out every entry whose name matches exactly, case included. If no name matches, the list
// comes back unchanged and nothing is appended.
QList<hostile::RawEntry> replaced(QList<hostile::RawEntry> entries, const hostile::RawEntry& entry)
{
    for (hostile::RawEntry& existing : entries) {
        if (existing.name == entry.name) {
            existing = entry;
        }
    }
    return entries;
}

// Written through fixture::writeZip to a temporary file and read back. The result is empty if the
// write fails, and the folder is removed on return.
QByteArray zipOf(const fixture::Entries& entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("z.zip");
    return fixture::writeZip(path, entries) ? readFile(path) : QByteArray();
}

// Puts the doctype between the XML declaration and the root. The body refers to entity e, so a
// parser that expanded the DTD would have to resolve it.
QByteArray withDoctype(const QString& doctype)
{
    return "<?xml version=\"1.0\"?>" + doctype.toUtf8() + fixture::documentXml("<w:p><w:r><w:t>&e;</w:t></w:r></w:p>");
}

} // namespace

class TestHostilePackages : public QObject {
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void processed_data();
    void processed();
    void madeByOtherTools_data();
    void madeByOtherTools();

private:
    // Opens, changes the font of the whole body and saves to target; the error text
    // when any of it fails.
    QString changeFont(const QString& source, const QString& target);

    // Shared by all rows. The refused rows reuse the same file names, so each row overwrites the
    // last one's source.
    QTemporaryDir m_dir;
};

// quit runs on both paths, so the application ends before the result is returned. Exceptions other
// than word::Error reach QtTest.
QString TestHostilePackages::changeFont(const QString& source, const QString& target)
{
    docx::NativeAutomation automation;
    auto application = automation.start();
    try {
        word::Document& document = application->open(source.toStdString());
        application->selection().wholeStory();
        application->selection().setFontName("Arial");
        document.saveAs(target.toStdString());
        application->quit();
    } catch (const word::Error& error) {
        application->quit();
        return QString::fromStdString(error.what());
    }
    return {};
}

void TestHostilePackages::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // 4000 chunks inflate to about 4000 MiB, well over the 256 MB part limit. The headers state
    // the true size.
    QTest::newRow("4 GB of spaces in 4 MB as the main part")
        << hostile::rawZip(replaced(goodRaw(), hostile::bombEntry("word/document.xml", 4000)))
        << "part word/document.xml is larger than 256 MB when decompressed";
    // Here the headers claim 1000 bytes. Expecting the same reason means the limit has to hold
    // against the inflated bytes, not the size in the header.
    QTest::newRow("the same bomb with headers claiming 1000 bytes")
        << hostile::rawZip(replaced(goodRaw(), hostile::bombEntry("word/document.xml", 4000, 1000)))
        << "part word/document.xml is larger than 256 MB when decompressed";

    // 200 KB that would take gigabytes as a tree being changed.
    QTest::newRow("2 million empty paragraphs")
        << zipOf(fixture::entriesOf(fixture::withBody(QString("<w:p/>").repeated(2000001))))
        << "part word/document.xml holds more than 2000000 XML tags";

    // Each level adds one opening and one closing customXml tag, so the nesting alone reaches two
    // million tags before the body's own tags are counted.
    const int depth = 1000000;
    QByteArray nested;
    nested.reserve(depth * 29 + 100);
    for (int i = 0; i < depth; ++i) {
        nested += "<w:customXml>";
    }
    nested += body.toUtf8();
    for (int i = 0; i < depth; ++i) {
        nested += "</w:customXml>";
    }
    // Refused for its two million tags; nesting within the bounds is walked without
    // recursion (the engine's own tests go 300,000 deep).
    QTest::newRow("a million levels of nesting")
        << hostile::rawZip(replaced(
               goodRaw(), hostile::storedEntry("word/document.xml", fixture::documentXml(QString::fromUtf8(nested)))))
        << "part word/document.xml holds more than 2000000 XML tags";

    // 100,000 empty entries added to the package's own, far above the 20000 limit.
    fixture::Entries many = fixture::entriesOf(fixture::withBody(body));
    for (int i = 0; i < 100000; ++i) {
        many.append({QString("customXml/item%1.xml").arg(i), QByteArray()});
    }
    QTest::newRow("100,000 entries") << zipOf(many) << "the package has more than 20000 entries";

    QList<hostile::RawEntry> twice = goodRaw();
    // A second entry with exactly the original's name, appended after it.
    twice << hostile::storedEntry("word/document.xml", fixture::documentXml("<w:p/>"));
    QTest::newRow("main part twice") << hostile::rawZip(twice)
                                     << "the package holds more than one entry named word/document.xml";
    QList<hostile::RawEntry> cased = goodRaw();
    // Inserted at index 1 and differing only in case. Expecting the lowercase name in the reason
    // means names are compared without regard to case.
    cased.insert(1, hostile::storedEntry("Word/Document.XML", fixture::documentXml("<w:p/>")));
    QTest::newRow("main part twice, in another letter case")
        << hostile::rawZip(cased) << "the package holds more than one entry named word/document.xml";

    // Each entity l1 to l9 holds ten references to the one before it, so e would expand to 10^9
    // copies of l0. The row expects refusal for the DTD itself, the same reason as the external
    // entity.
    QString laughs = "<!DOCTYPE w:document [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        laughs += QString("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">").arg(i).arg(i - 1);
    }
    laughs += "<!ENTITY e \"&l9;\">]>";
    const QString dtdReason = "part word/document.xml declares a document type (DTD), which a package may not";
    QTest::newRow("billion laughs") << hostile::rawZip(replaced(
                                           goodRaw(), hostile::storedEntry("word/document.xml", withDoctype(laughs))))
                                    << dtdReason;
    // A SYSTEM entity naming a local file; any DTD at all gives the same reason.
    QTest::newRow("external entity") << hostile::rawZip(replaced(
                                            goodRaw(),
                                            hostile::storedEntry("word/document.xml",
                                                                 withDoctype("<!DOCTYPE w:document [<!ENTITY e SYSTEM "
                                                                             "\"file:///etc/passwd\">]>"))))
                                     << dtdReason;
}

void TestHostilePackages::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString source = m_dir.filePath("hostile.docx");
    const QString target = m_dir.filePath("hostile-out.docx");
    QVERIFY(writeFile(source, bytes));
    // The message quotes only the file name, then the reason, then a full stop.
    QCOMPARE(changeFont(source, target), "\"hostile.docx\" cannot be opened: " + reason + ".");
    // The source must be unchanged byte for byte, and no target may exist.
    QCOMPARE(readFile(source), bytes);
    QVERIFY(!QFile::exists(target));
}

void TestHostilePackages::processed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("kept"); // bytes the saved main part must still hold

    fixture::Entries escaping = fixture::entriesOf(fixture::withBody(body));
    // Parent-relative, absolute and backslash-parent names, stored as ordinary entries. processed
    // expects them kept in the saved package and no file written outside the case folder.
    escaping << qMakePair(QString("../outside.xml"), QByteArray("<a/>"))
             << qMakePair(QString("/absolute.xml"), QByteArray("<a/>"))
             << qMakePair(QString("..\\back.xml"), QByteArray("<a/>"));
    QTest::newRow("entry names leaving the package") << zipOf(escaping) << QByteArray("text");

    QList<hostile::RawEntry> bombAside = goodRaw();
    // A bomb in a part that is only copied; the row expects the save to succeed.
    bombAside << hostile::bombEntry("word/media/filler.bin", 4000);
    QTest::newRow("4 GB bomb in a part that is only copied") << hostile::rawZip(bombAside) << QByteArray("text");

    QByteArray broken = fixture::documentXml(body);
    // The invalid bytes replace the text, and the kept column expects them back byte for byte.
    broken.replace("text", "t\xFF\xC3(\xED\xA0\x80t");
    QTest::newRow("invalid UTF-8 in the text")
        << hostile::rawZip(replaced(goodRaw(), hostile::storedEntry("word/document.xml", broken)))
        << QByteArray("t\xFF\xC3(\xED\xA0\x80t");
}

void TestHostilePackages::processed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, kept);
    // Cases live two folders down, so that a name escaping the package would show above.
    const QString folder = m_dir.filePath("cases/inner");
    // mkpath also creates cases, which the check below inspects.
    QVERIFY(QDir().mkpath(folder));
    const QString source = folder + "/legal.docx";
    const QString target = folder + "/legal-out.docx";
    QVERIFY(writeFile(source, bytes));
    const QString error = changeFont(source, target);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(readFile(source), bytes);
    // Every entry kept, in its place; the font table the package lacked comes last.
    QCOMPARE(fixture::entryNames(target), fixture::entryNames(source) + QStringList{"word/fontTable.xml"});
    const QByteArray saved = fixture::readEntry(target, "word/document.xml");
    QVERIFY(saved.contains("w:ascii=\"Arial\""));
    QVERIFY(saved.contains(kept));
    // Only inner inside cases, so no escaping entry name created a file next to it.
    QCOMPARE(QDir(m_dir.filePath("cases")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inner"});
    // Only the source and the saved copy; no entry was written into the folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"legal-out.docx", "legal.docx"}));
}

void TestHostilePackages::madeByOtherTools_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("flagBit");    // general purpose flag the first local header must carry
    QTest::addColumn<int>("minVersion"); // version needed to extract, at least
    // Written to a pipe ("-"), zip cannot seek back, so sizes follow the data in descriptors.
    QTest::newRow("data descriptors") << QStringList{"-q", "-X", "-"} << 0x0008 << 20;
    QTest::newRow("ZIP64") << QStringList{"-q", "-X", "-fz", "out.zip"} << 0 << 45;
    // Streamed ZIP64: the end record marks the directory offset as kept in a ZIP64
    // record, and none follows.
    QTest::newRow("streamed ZIP64 with data descriptors") << QStringList{"-q", "-X", "-fz", "-"} << 0x0008 << 45;
}

void TestHostilePackages::madeByOtherTools()
{
    QFETCH(QStringList, options);
    QFETCH(int, flagBit);
    QFETCH(int, minVersion);
    // The zip tool writes the archive, so these rows test layouts that rawZip and the fixture do
    // not produce.
    const QString zip = QStandardPaths::findExecutable("zip");
    if (zip.isEmpty()) {
        QSKIP("the zip command-line tool is not installed");
    }
    QTemporaryDir tree;
    QStringList names;
    for (const auto& [name, data] : fixture::entriesOf(fixture::withBody(body))) {
        // Creates the parent folders for names such as word/document.xml.
        QVERIFY(QDir().mkpath(QFileInfo(tree.filePath(name)).path()));
        QVERIFY(writeFile(tree.filePath(name), data));
        names << name;
    }
    QProcess process;
    // zip runs inside the tree and gets relative names, so its entry names match the package
    // paths.
    process.setWorkingDirectory(tree.path());
    process.start(zip, options + names);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    // With "-" as the last option the archive goes to standard output; otherwise it is in out.zip.
    const QByteArray bytes =
        options.last() == "-" ? process.readAllStandardOutput() : readFile(tree.filePath("out.zip"));
    QVERIFY(bytes.startsWith("PK\x03\x04"));
    // Version needed to extract sits at bytes 4 and 5 and the flags at 6 and 7 of the first local
    // header, both little-endian.
    const int version = static_cast<uchar>(bytes[4]) | static_cast<uchar>(bytes[5]) << 8;
    const int flags = static_cast<uchar>(bytes[6]) | static_cast<uchar>(bytes[7]) << 8;
    QVERIFY(version >= minVersion);
    // For the ZIP64 row flagBit is 0, so only the version check applies.
    QVERIFY((flags & flagBit) == flagBit);

    const QString source = m_dir.filePath("other-tool.docx");
    const QString target = m_dir.filePath("other-tool-out.docx");
    QVERIFY(writeFile(source, bytes));
    const QString error = changeFont(source, target);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(readFile(source), bytes);
    QVERIFY(fixture::readEntry(target, "word/document.xml").contains("w:ascii=\"Arial\""));
}

QTEST_GUILESS_MAIN(TestHostilePackages)
#include "tst_hostilepackages.moc"
