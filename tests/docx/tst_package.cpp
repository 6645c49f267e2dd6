// Opening packages (and refusing what is not one), limits against hostile input, and
// saving: raw copies, entry order, saving over the source, and saves that cannot finish.

#include "PackageFixture.h"
#include "engine/docx/automation/NativeAutomation.h"
#include "engine/docx/document/DocxDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace {

using fixture::noise;
using fixture::readFile;
using fixture::writeFile;

const QString body = "<w:p><w:r><w:t>text</w:t></w:r></w:p>";

// A compound file whose directory holds one stream of this name.
QByteArray oleFile(const QString& streamName)
{
    // Builds a 1024-byte buffer: a 512-byte header that is zero apart from its eight signature
    // bytes, then one 128-byte directory entry at offset 512, the first sector after the header.
    QByteArray bytes(1024, '\0');
    bytes.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    QByteArray entry(128, '\0');
    // Each character goes into the low byte of a two-byte code unit and the high byte stays zero,
    // so only Latin-1 names come out right.
    for (int i = 0; i < streamName.size(); ++i) {
        entry[i * 2] = streamName[i].toLatin1();
    }
    // The name length counts bytes including the two-byte terminator: "Workbook" has 8 characters,
    // so (8 + 1) * 2 = 18.
    entry[0x40] = static_cast<char>((streamName.size() + 1) * 2);
    entry[0x42] = 2; // stream
    bytes.replace(512, 128, entry);
    return bytes;
}

// The archive is written into a temporary folder that is deleted on return, so its bytes are read
// back first; if writing fails, the result is an empty array.
QByteArray zipOf(const fixture::Entries& entries, const QMap<QString, int>& levels = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath("z.zip");
    return fixture::writeZip(path, entries, levels) ? readFile(path) : QByteArray();
}

// Where the entry's record in the central directory starts: the directory comes last,
// so the last copy of the name is in it, after the record's 46 fixed bytes.
qsizetype directoryRecordOf(const QByteArray& zip, const QString& name)
{
    // If the name is not found, lastIndexOf gives -1 and record becomes -47, so the range check
    // returns -1. A match that is not preceded by a central directory signature also returns -1.
    const qsizetype record = zip.lastIndexOf(name.toUtf8()) - 46;
    return record >= 0 && zip.mid(record, 4) == "PK\x01\x02" ? record : -1;
}

quint32 little32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Takes the bytes by value and returns the patched copy, so one good archive can feed several rows
// unchanged.
QByteArray withLittle32(QByteArray bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// Replaces the data of the first entry with this name and keeps its position; a new name is
// appended at the end.
fixture::Entries withEntry(fixture::Entries entries, const QString& name, const QByteArray& data)
{
    for (auto& entry : entries) {
        if (entry.first == name) {
            entry.second = data;
            return entries;
        }
    }
    entries.append({name, data});
    return entries;
}

// With no mode given, no TargetMode attribute is written.
QByteArray packageRelationships(const QString& target, const QString& mode = {})
{
    return QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                          "relationships/officeDocument\" Target=\"%1\"%2/></Relationships>")
        .arg(target, mode.isEmpty() ? QString() : " TargetMode=\"" + mode + "\"")
        .toUtf8();
}

// Opens the document, sets a font on its main story and saves it to target.
docx::Status changeAndSave(const QString& source, const QString& target)
{
    docx::DocxDocument document;
    // A Status converts to false on failure, and that failure is passed straight back so the
    // caller sees the opening error rather than a save error.
    if (docx::Status opened = document.open(source.toStdString()); !opened) {
        return opened;
    }
    // Only the face name is set; the other two fields are left unset.
    document.applyFontChange(document.mainStory(), {std::string("Arial"), std::nullopt, std::nullopt});
    return document.saveAs(target.toStdString());
}

// Works through automation: the selection first covers the whole main story and then gets the new
// font.
void changeBody(word::Application& application)
{
    application.selection().wholeStory();
    application.selection().setFontName("Arial");
}

} // namespace

// Each slot with a _data twin runs once per row of that table. m_dir lives for the whole run, so
// rows that write the same file name overwrite one another.
class TestPackage : public QObject {
    Q_OBJECT

private slots:
    void notAPackage_failsWithReason_data();
    void notAPackage_failsWithReason();
    void missingFile_failsWithSystemReason();
    void notARegularFile_refusedWithoutBlocking_data();
    void notARegularFile_refusedWithoutBlocking();
    void variants_open_data();
    void variants_open();
    void limits_refuseHostileSizes_data();
    void limits_refuseHostileSizes();
    void damagedPart_refusedWhenRead_data();
    void damagedPart_refusedWhenRead();
    void deepNesting_doesNotExhaustTheStack();
    void save_copiesUnchangedEntriesRaw();
    void save_overTheSourceChains();
    void save_throughLinks_data();
    void save_throughLinks();
    void save_removesOnlyItsOwnStaleTemporaryFiles();
    void save_refusesAnEntryLargerThanThePackage();
    void failedSave_leavesTargetAndSource_data();
    void failedSave_leavesTargetAndSource();

private:
    QTemporaryDir m_dir;
};

void TestPackage::notAPackage_failsWithReason_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // Index 0 of these entries is [Content_Types].xml; the spreadsheet row below relies on that.
    const fixture::Entries good = fixture::entriesOf({});
    QTest::newRow("empty") << QByteArray() << "the file is empty";
    QTest::newRow("encrypted package") << oleFile("EncryptedPackage") << "it is encrypted with a password";
    QTest::newRow("legacy .doc") << oleFile("WordDocument")
                                 << "it is a Word 97-2003 document (.doc), not an Office Open XML package";
    QTest::newRow("other compound file") << oleFile("Workbook")
                                         << "it is an OLE compound file, not an Office Open XML package";
    QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi hello}")
                         << "it is an RTF document, not an Office Open XML package";
    QTest::newRow("flat xml") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?><pkg:package/>")
                              << "it is a plain XML file (such as Word 2003 XML or flat XML), not an Office Open XML "
                                 "package";
    QTest::newRow("text") << QByteArray("hello") << "it is not an Office Open XML package (not a zip file)";
    // Keeping only the first 200 bytes cuts off the central directory and its end record, which
    // the zip reader reports as not an archive.
    QTest::newRow("truncated zip") << zipOf(good).left(200) << "the package is damaged (Not a zip archive)";
    QTest::newRow("zip of something else")
        << zipOf({{"a.txt", "a"}}) << "it is a zip file but not an Office Open XML package (no [Content_Types].xml)";
    QTest::newRow("OpenDocument") << zipOf({{"mimetype", "application/vnd.oasis.opendocument.text"},
                                            {"content.xml", "<x/>"}})
                                  << "it is an OpenDocument file, not an Office Open XML package";
    QTest::newRow("malformed main part")
        << zipOf(withEntry(good, "word/document.xml", "<w:document><w:body></w:document>"))
        << "part word/document.xml is not well-formed XML (Start-end tags mismatch at byte 22)";
    QTest::newRow("no main part") << zipOf(withEntry(good, "_rels/.rels", packageRelationships("word/missing.xml")))
                                  << "the package has no main document part";
    // A target that climbs out of the package root gets the same reason as a missing part, so the
    // path is never looked up outside the archive.
    QTest::newRow("target outside the package")
        << zipOf(withEntry(good, "_rels/.rels", packageRelationships("../../etc/passwd")))
        << "the package has no main document part";
    // An external relationship is not followed either, even when it names a local file.
    QTest::newRow("external target") << zipOf(withEntry(good, "_rels/.rels",
                                                        packageRelationships("file:///etc/passwd", "External")))
                                     << "the package has no main document part";
    QByteArray types = good[0].second;
    types.replace("wordprocessingml.document.main", "spreadsheetml.sheet.main");
    QTest::newRow("spreadsheet") << zipOf(withEntry(good, "[Content_Types].xml", types))
                                 << "it is not a word-processing document (its main part is "
                                    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml)";
    // A part typed as the main document whose root holds no body is refused with its own reason.
    QTest::newRow("main part without a body")
        << zipOf(withEntry(good, "word/document.xml", fixture::partXml("document", "<w:x/>")))
        << "its main part word/document.xml is not a word-processing document body";
}

void TestPackage::notAPackage_failsWithReason()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath("case.docx");
    QVERIFY(writeFile(path, bytes));
    docx::NativeAutomation automation;
    // Opening through automation reports failure by throwing word::Error, so reaching the line
    // after open means the bad file was accepted.
    auto application = automation.start();
    try {
        application->open(path.toStdString());
        QFAIL("opened");
    } catch (const word::Error& error) {
        // Every reason is wrapped the same way: the quoted file name, " cannot be opened: ", the
        // reason and a closing full stop.
        QCOMPARE(QString::fromStdString(error.what()), "\"case.docx\" cannot be opened: " + reason + ".");
    }
    // Opening a file that is refused must not rewrite it.
    QCOMPARE(readFile(path), bytes);
}

void TestPackage::missingFile_failsWithSystemReason()
{
    docx::DocxDocument document;
    const docx::Status opened = document.open(m_dir.filePath("gone.docx").toStdString());
    // The expected text comes from the standard generic error category, so it matches whatever
    // wording this platform's library uses.
    const std::string reason = std::make_error_code(std::errc::no_such_file_or_directory).message();
    QCOMPARE(opened.description(), "\"gone.docx\" cannot be opened: " + reason + ".");
}

void TestPackage::notARegularFile_refusedWithoutBlocking_data()
{
    QTest::addColumn<QString>("path"); // "": a named pipe made for the case
    QTest::addColumn<QString>("reason");
    // A pipe without a writer would block a plain open for ever.
    QTest::newRow("named pipe") << QString() << "it is a named pipe, not a regular file";
    QTest::newRow("folder") << QDir::tempPath() << "it is a folder, not a regular file";
    QTest::newRow("device") << "/dev/null"
                            << "it is a device, not a regular file";
}

void TestPackage::notARegularFile_refusedWithoutBlocking()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // The empty-path row makes its pipe here, inside the test folder; no other row writes that
    // name.
    if (path.isEmpty()) {
        path = m_dir.filePath("pipe.docx");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    docx::DocxDocument document;
    const docx::Status opened = document.open(path.toStdString());
    // Only the last path component is quoted, for example "null" for /dev/null.
    QCOMPARE(QString::fromStdString(opened.description()),
             "\"" + QFileInfo(path).fileName() + "\" cannot be opened: " + reason + ".");
}

void TestPackage::variants_open_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const fixture::Entries good = fixture::entriesOf(fixture::withBody(body));
    QTest::newRow("target differs in letter case")
        << zipOf(withEntry(good, "_rels/.rels", packageRelationships("Word/Document.XML")));
    QTest::newRow("absolute target") << zipOf(
        withEntry(good, "_rels/.rels", packageRelationships("/word/document.xml")));
    // The relationship target escapes the space as %20, and the renamed entry holds the decoded
    // name. Its type can only come from the xml default because no override names the new path.
    fixture::Entries renamed = withEntry(good, "_rels/.rels", packageRelationships("word/main%20part.xml"));
    renamed[2].first = "word/main part.xml";
    QTest::newRow("main part under another, escaped name, typed only by the xml default") << zipOf(renamed);
    // Level 0 writes this entry stored, without compression.
    QTest::newRow("main part stored, not deflated") << zipOf(good, {{"word/document.xml", 0}});
}

void TestPackage::variants_open()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath("variant.docx");
    QVERIFY(writeFile(path, bytes));
    docx::DocxDocument document;
    const docx::Status opened = document.open(path.toStdString());
    QVERIFY2(opened, opened.description().c_str());
    // Every variant must expose the same two format targets from the one-paragraph body, which
    // shows that each one reached the same main part.
    QCOMPARE(docx::collectFormatTargets(document.mainStory()).size(), std::size_t(2));
}

void TestPackage::limits_refuseHostileSizes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint64>("maxEntries");
    QTest::addColumn<quint64>("maxPartBytes");
    QTest::addColumn<quint64>("maxTotalBytes");
    QTest::addColumn<QString>("reason");

    fixture::Document withStyles;
    withStyles.body = body;
    withStyles.styles = "<w:docDefaults/>";
    // Adding a styles part gives this package more than the four entries allowed by the first row.
    const QByteArray package = zipOf(fixture::entriesOf(withStyles));
    // A megabyte of spaces deflates to about a kilobyte.
    const QByteArray bomb =
        zipOf(withEntry(fixture::entriesOf({}), "word/document.xml", fixture::documentXml(QString(1 << 20, ' '))));
    // Columns after the bytes: entry limit, per-part limit, total limit, expected reason.
    QTest::newRow("entry count") << package << quint64(4) << quint64(1 << 20) << quint64(1 << 20)
                                 << "the package has more than 4 entries";
    QTest::newRow("one part inflating beyond its limit")
        << bomb << quint64(100) << quint64(1 << 20) << quint64(8 << 20)
        << "part word/document.xml is larger than 1 MB when decompressed";
    // Here each part fits within 1 MB, but together they inflate past 2000 bytes.
    QTest::newRow("parts together beyond the total")
        << package << quint64(100) << quint64(1 << 20) << quint64(2000)
        << "its parts are larger than 2000 bytes together when decompressed";
}

void TestPackage::limits_refuseHostileSizes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint64, maxEntries);
    QFETCH(quint64, maxPartBytes);
    QFETCH(quint64, maxTotalBytes);
    QFETCH(QString, reason);
    docx::PackageLimits limits;
    limits.maxEntries = maxEntries;
    limits.maxPartBytes = maxPartBytes;
    limits.maxTotalBytes = maxTotalBytes;
    // The limits are given to the constructor, so they must be in place before openBytes.
    docx::DocxDocument document(limits);
    // openBytes opens from memory; the name passed in is the one quoted in the message.
    const docx::Status opened = document.openBytes("hostile.docx", std::vector<char>(bytes.begin(), bytes.end()));
    QCOMPARE(QString::fromStdString(opened.description()), "\"hostile.docx\" cannot be opened: " + reason + ".");
}

void TestPackage::damagedPart_refusedWhenRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QByteArray good = zipOf(fixture::entriesOf(fixture::withBody(body)));
    const qsizetype record = directoryRecordOf(good, "word/document.xml");
    // A failed QVERIFY in a data function stops it before any row is added.
    QVERIFY(record > 0);
    // Offsets inside the 46-byte central directory record: CRC-32 at 16, compressed size at 20,
    // uncompressed size at 24, and the local header offset at 42.
    const qsizetype crc = record + 16;
    const qsizetype storedSize = record + 20;
    const qsizetype size = record + 24;
    // The data follows the local header's 30 fixed bytes, the name and the extra field.
    const qsizetype local = little32(good, record + 42);
    // Name length and extra field length are two-byte values at offsets 26 and 28 of the local
    // header.
    const qsizetype data = local + 30 + qFromLittleEndian<quint16>(good.constData() + local + 26) +
                           qFromLittleEndian<quint16>(good.constData() + local + 28);
    QByteArray invalidBlock = good;
    // Deflate reads the final-block flag from bit 0 of the first byte and the block type from bits
    // 1 and 2; ORing in 0x06 sets both type bits.
    invalidBlock[data] = static_cast<char>(invalidBlock[data] | 0x06); // block type 3 does not exist

    const QString sizeDiffers = "part word/document.xml is damaged (its size differs from the one in the directory)";
    // Flipping the lowest CRC bit leaves the data itself intact, so only the checksum comparison
    // can catch it.
    QTest::newRow("CRC in the directory wrong")
        << withLittle32(good, crc, little32(good, crc) ^ 1) << "part word/document.xml is damaged (CRC error)";
    // The CRC stays correct, so only the length check can reject it, whichever direction the size
    // is off.
    QTest::newRow("declared size a byte short") << withLittle32(good, size, little32(good, size) - 1) << sizeDiffers;
    QTest::newRow("declared size a byte long") << withLittle32(good, size, little32(good, size) + 1) << sizeDiffers;
    // 0x7FFFFFF0 is far beyond the length of this small archive, so the reader must refuse before
    // it tries to read that many bytes.
    QTest::newRow("stored size beyond the package")
        << withLittle32(good, storedSize, 0x7FFFFFF0)
        << "part word/document.xml cannot be read (its stored size exceeds the package)";
    QTest::newRow("invalid compressed data")
        << invalidBlock << "part word/document.xml is damaged (invalid compressed data)";
}

void TestPackage::damagedPart_refusedWhenRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    docx::DocxDocument document;
    const docx::Status opened = document.openBytes("damaged.docx", std::vector<char>(bytes.begin(), bytes.end()));
    QCOMPARE(QString::fromStdString(opened.description()), "\"damaged.docx\" cannot be opened: " + reason + ".");
}

void TestPackage::deepNesting_doesNotExhaustTheStack()
{
    // Far deeper than any recursive walk survives on a default stack.
    const int depth = 300000;
    QString nested;
    // An opening tag is 13 characters and a closing one 14, so 30 per level leaves room, and the
    // string never has to grow while it is built.
    nested.reserve(depth * 30 + 100);
    for (int i = 0; i < depth; ++i) {
        nested += "<w:customXml>";
    }
    nested += "<w:p><w:r><w:t>deep</w:t></w:r></w:p>";
    for (int i = 0; i < depth; ++i) {
        nested += "</w:customXml>";
    }
    const QString source = fixture::writeBody(m_dir.path(), nested, "deep.docx");
    docx::NativeAutomation automation;
    auto application = automation.start();
    // Opening must already walk the whole tree: the frame and shape counts below come from it.
    word::Document& document = application->open(source.toStdString());
    QCOMPARE(document.framesCount(), 0);
    QCOMPARE(document.shapesCount(), 0);
    changeBody(*application);
    // A format-only replacement: runs at size 11 become size 12. nearest returns an optional,
    // which is dereferenced here.
    application->selection().find().setFormat(true);
    application->selection().find().setFontSize(*word::FontSize::nearest(11));
    application->selection().find().replacement().setFontSize(*word::FontSize::nearest(12));
    application->selection().find().execute(word::wdReplaceAll);
    const QString target = m_dir.filePath("deep-out.docx");
    document.saveAs(target.toStdString());
    application->quit();
    // The save must write the tree back with the new font, which shows that saving survives the
    // depth as well as reading.
    QVERIFY(fixture::readEntry(target, "word/document.xml").contains("<w:rFonts w:ascii=\"Arial\""));
}

void TestPackage::save_copiesUnchangedEntriesRaw()
{
    // A macro-enabled package with entries of every storage: stored, deflated at level
    // 1 (which libzip's default level would compress differently) and default.
    fixture::Entries entries = fixture::entriesOf(fixture::withBody(body));
    // Changing the main type to the macro-enabled one checks that such a package opens and keeps
    // its extra parts.
    QByteArray types = entries[0].second;
    types.replace("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
                  "application/vnd.ms-word.document.macroEnabled.main+xml");
    entries[0].second = types;
    QByteArray words;
    // Numbers varied by multiplying by 7919 modulo 1013, with a newline after every seventh, give
    // text whose deflated form depends on the level.
    for (int i = 0; i < 4000; ++i) {
        words += QByteArray::number((i * 7919) % 1013) + (i % 7 ? " " : "\n");
    }
    // Inserted at index 1, the image comes right after [Content_Types].xml, so unchanged entries
    // are spread among the changed ones.
    entries.insert(1, {"word/media/image1.png", noise(3000)});
    entries.append({"word/vbaProject.bin", noise(500)});
    entries.append({"customXml/item1.xml", "<items>" + words + "</items>"});
    const QString source = m_dir.filePath("macros.docm");
    // The level map stores the image (0) and deflates the custom XML at level 1; all other entries
    // use the default level.
    QVERIFY(fixture::writeZip(source, entries, {{"word/media/image1.png", 0}, {"customXml/item1.xml", 1}}));

    docx::NativeAutomation automation;
    auto application = automation.start();
    application->open(source.toStdString());
    changeBody(*application);
    const QString target = m_dir.filePath("macros-out.docm");
    application->activeDocument().saveAs(target.toStdString());
    application->quit();

    // The package had no font table: one naming the new face comes last, linked from the
    // main part and typed, so those two parts change with the main part.
    const QStringList names = fixture::entryNames(source);
    // Entry order is kept exactly, and the one new part is appended after all the old ones.
    QCOMPARE(fixture::entryNames(target), names + QStringList{"word/fontTable.xml"});
    const QStringList changed{"word/document.xml", "word/_rels/document.xml.rels", "[Content_Types].xml"};
    for (const QString& name : names) {
        if (!changed.contains(name)) {
            // Unchanged entries must keep both their storage and their bytes, which a
            // recompression at another level would alter.
            QCOMPARE(fixture::storageOf(target, name), fixture::storageOf(source, name));
            QCOMPARE(fixture::readEntry(target, name), fixture::readEntry(source, name));
        }
    }
    QVERIFY(fixture::readEntry(target, "word/document.xml").contains("w:ascii=\"Arial\""));
    QVERIFY(fixture::readEntry(target, "word/fontTable.xml").contains("w:name=\"Arial\""));
}

void TestPackage::save_overTheSourceChains()
{
    const QString path = fixture::writeBody(m_dir.path(), body, "in-place.docx");
    docx::NativeAutomation automation;
    // Each round starts a fresh application and saves over the same path, so the second round
    // reads the file the first one wrote.
    for (const char* font : {"Arial", "Courier"}) {
        auto application = automation.start();
        application->open(path.toStdString());
        application->selection().wholeStory();
        application->selection().setFontName(font);
        application->activeDocument().saveAs(path.toStdString());
        application->quit();
    }
    const QByteArray saved = fixture::readEntry(path, "word/document.xml");
    QVERIFY(saved.contains("w:ascii=\"Courier\""));
    // The second face replaces the first completely; no trace of Arial remains.
    QVERIFY(!saved.contains("Arial"));
    // After both saves no temporary or backup file with this prefix is left beside the document.
    QCOMPARE(QDir(m_dir.path()).entryList({"in-place*"}, QDir::Files), QStringList{"in-place.docx"});
}

void TestPackage::save_throughLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("symbolic link to a document in another folder") << "symbolic";
    QTest::newRow("chain of relative symbolic links") << "chain";
    QTest::newRow("second hard link: refused, both names keep the document") << "hard";
}

void TestPackage::save_throughLinks()
{
    QFETCH(QString, link);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("real") && QDir(dir.path()).mkpath("links"));
    const QString real = fixture::writeBody(dir.filePath("real"), body, "report.docx");
    const QString path = dir.filePath("links/report.docx");
    if (link == "hard") {
        // A hard link gives the file a second name on the same inode.
        QCOMPARE(::link(QFile::encodeName(real), QFile::encodeName(path)), 0);
    } else if (link == "symbolic") {
        // The relative target is resolved from the links folder, so it reaches real/report.docx.
        QCOMPARE(::symlink("../real/report.docx", QFile::encodeName(path)), 0);
    } else {
        // Chain: report.docx points to middle.docx, which points into the real folder.
        QCOMPARE(::symlink("../real/report.docx", QFile::encodeName(dir.filePath("links/middle.docx"))), 0);
        QCOMPARE(::symlink("middle.docx", QFile::encodeName(path)), 0);
    }
    const QByteArray before = readFile(real);

    const docx::Status saved = changeAndSave(path, path);

    if (link == "hard") {
        QVERIFY(!saved);
        // The refusal names the link count, and the file's bytes stay as they were before the
        // save.
        QVERIFY2(saved.description().find("the file has 2 hard links") != std::string::npos,
                 saved.description().c_str());
        QCOMPARE(readFile(real), before);
        struct stat realStatus, linkStatus;
        QVERIFY(::stat(QFile::encodeName(real), &realStatus) == 0 && ::stat(QFile::encodeName(path), &linkStatus) == 0);
        // Both names must still share one inode, so the link was not replaced by a new file.
        QCOMPARE(linkStatus.st_ino, realStatus.st_ino);
    } else {
        QVERIFY2(saved, saved.description().c_str());
        // Saving through a link writes the resolved file and leaves the link itself in place.
        QVERIFY(QFileInfo(path).isSymLink());
        QVERIFY(fixture::readEntry(real, "word/document.xml").contains("w:ascii=\"Arial\""));
    }
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(dir.filePath("real")).entryList(all), QStringList{"report.docx"});
    // The ".*" filter matches hidden names, so this checks that no temporary file was left in the
    // links folder.
    QCOMPARE(QDir(dir.filePath("links")).entryList({".*"}, all), QStringList());
}

void TestPackage::save_removesOnlyItsOwnStaleTemporaryFiles()
{
    QTemporaryDir dir;
    const QString target = fixture::writeBody(dir.path(), body, "report.docx");
    // Owner read and write plus group read is an uncommon mode, so the check at the end shows that
    // the save keeps it when it replaces the file.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFile::permissions(target);
    // Left by a killed save of this target: the only one to go.
    QVERIFY(writeFile(dir.filePath(".report.docx.marrowby-Ab12Cd"), "stale"));
    // Each kept name differs from the stale one in a single way: another target, a five-character
    // suffix, a held lock, or no leading dot.
    const QStringList kept{".other.docx.marrowby-Ab12Cd", ".report.docx.marrowby-Ab12C", ".report.docx.marrowby-InUse1",
                           "report.docx.marrowby-Ab12Cd"};
    for (const QString& name : kept) {
        QVERIFY(writeFile(dir.filePath(name), "not stale"));
    }
    // A save still writing holds a lock on its temporary file.
    QFile inUse(dir.filePath(".report.docx.marrowby-InUse1"));
    QVERIFY(inUse.open(QIODevice::ReadOnly));
    // flock works whatever mode the file was opened in. inUse stays open to the end of the test,
    // so the lock is held throughout the save.
    QCOMPARE(::flock(inUse.handle(), LOCK_EX | LOCK_NB), 0);

    const docx::Status saved = changeAndSave(target, target);
    QVERIFY2(saved, saved.description().c_str());

    // Hidden is needed because the temporary names start with a dot.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QStringList expected = QStringList(kept) << "report.docx";
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
    // The permissions set at the start must still be those of the saved file.
    QCOMPARE(QFile::permissions(target), permissions);
    QVERIFY(fixture::readEntry(target, "word/document.xml").contains("w:ascii=\"Arial\""));
}

void TestPackage::save_refusesAnEntryLargerThanThePackage()
{
    // The central directory claims 2 GB of stored data for a part the engine copies
    // without reading: saving must fail, not try to allocate it.
    fixture::Entries entries = fixture::entriesOf(fixture::withBody(body));
    entries.append({"word/media/image1.png", noise(100)});
    QByteArray bytes = zipOf(entries);
    // The image was appended last, so the last directory signature starts its record.
    const qsizetype directory = bytes.lastIndexOf("PK\x01\x02");
    QVERIFY(directory > 0);
    const char claimed[] = {'\xF0', '\xFF', '\xFF', '\x7F'};
    // Offset 20 of that record is the stored, compressed size.
    bytes.replace(directory + 20, 4, claimed, 4);

    docx::DocxDocument document;
    // Opening succeeds because the image part is not read at open.
    QVERIFY(document.openBytes("claims.docx", std::vector<char>(bytes.begin(), bytes.end())));
    document.applyFontChange(document.mainStory(), {std::string("Arial"), std::nullopt, std::nullopt});
    // Saving to memory must fail on the size check instead of allocating the claimed amount.
    const docx::Result<std::vector<char>> status = document.saveToMemory();
    QVERIFY(!status);
    QVERIFY2(status.description().find(
                 "part word/media/image1.png cannot be copied (its stored size exceeds the package)") !=
                 std::string::npos,
             status.description().c_str());
}

void TestPackage::failedSave_leavesTargetAndSource_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("file size limit") << "fsize";
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("missing folder") << "missing";
}

void TestPackage::failedSave_leavesTargetAndSource()
{
    QFETCH(QString, obstacle);
    // Root ignores directory permissions, so the read-only case could not fail.
    if (obstacle == "read-only" && geteuid() == 0) {
        QSKIP("permissions do not hold for root");
    }
    QTemporaryDir dir;
    fixture::Entries entries = fixture::entriesOf(fixture::withBody(body));
    // A 64 KB part is four times the 16 KB file size limit used below, so that save cannot finish.
    entries.append({"word/media/image1.png", noise(64 * 1024)});
    const QString source = dir.filePath("source.docx");
    QVERIFY(fixture::writeZip(source, entries));
    // In the missing case the target's folder does not exist, so there is no earlier target to
    // keep.
    const QString folder = obstacle == "missing" ? dir.filePath("nowhere") : dir.path();
    const QString target = folder + "/target.docx";
    if (obstacle != "missing") {
        QVERIFY(writeFile(target, "the previous result"));
    }
    const QByteArray sourceBefore = readFile(source);
    // This listing, taken before the save, is compared at the end to show that no temporary file
    // was left behind.
    const QStringList filesBefore =
        QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);

    docx::DocxDocument document;
    QVERIFY(document.open(source.toStdString()));
    document.applyFontChange(document.mainStory(), {std::string("Arial"), std::nullopt, std::nullopt});
    if (obstacle == "fsize") {
        // The limit applies to the child alone; it fails the write instead of being killed.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
            // the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{16 * 1024, 16 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            // The child works on its copy of the document, which was opened and changed in the
            // parent before the fork.
            const docx::Status saved = document.saveAs(target.toStdString());
            // _exit skips the test framework's teardown in the child. The exit code is 0 only when
            // the save failed and the message names the target.
            _exit(!saved && saved.description().find(target.toStdString()) != std::string::npos ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // A child that is killed by a signal does not exit normally and fails here.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    } else {
        if (obstacle == "read-only") {
            // Owner read and execute without write: the folder can be listed and entered but gets
            // no new files.
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
        const docx::Status saved = document.saveAs(target.toStdString());
        // The folder's write permission is restored before any check can fail, so the readings
        // below and the cleanup of the folder still work.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!saved);
        QVERIFY2(saved.description().starts_with("\"" + target.toStdString() + "\" cannot be saved: "),
                 saved.description().c_str());
    }
    QCOMPARE(readFile(source), sourceBefore);
    if (obstacle != "missing") {
        // The target written before the failed save must still hold its old contents.
        QCOMPARE(readFile(target), QByteArray("the previous result"));
    }
    // The same entries as before the save means no temporary file outlived the failure.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
}

// Runs the tests with a core application, without a GUI.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
