#include "ScriptedDialogs.h"
#include "engine/backends/BackEndPicker.h"
#include "engine/backends/DocumentAutomation.h"
#include "job/DocumentJob.h"
#include "job/RunTargets.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using backends::BackEndPick;
using backends::EngineChoice;

Q_DECLARE_METATYPE(backends::EngineChoice)
Q_DECLARE_METATYPE(backends::BackEndPick::BackEnd)

namespace {

// A compound file whose directory entries name these streams.
QByteArray compoundFileWith(const QStringList& streams)
{
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes.resize(512 + 128 * streams.size(), '\0');
    for (qsizetype entry = 0; entry < streams.size(); ++entry) {
        const QString& stream = streams[entry];
        const qsizetype at = 512 + entry * 128;
        for (int i = 0; i < stream.size(); ++i) {
            bytes[at + i * 2] = static_cast<char>(stream[i].unicode());
        }
        bytes[at + 0x40] = static_cast<char>((stream.size() + 1) * 2);
        bytes[at + 0x42] = 2; // a stream
    }
    return bytes;
}

QByteArray compoundFileWith(const QString& stream)
{
    return compoundFileWith(QStringList{stream});
}

// A package whose central directory names these parts (nothing else of a zip needed).
QByteArray packageWithParts(const QStringList& names)
{
    QByteArray bytes = QByteArray("PK\x03\x04", 4) + QByteArray(26, '\0') + "[Content_Types].xml";
    for (const QString& name : names) {
        QByteArray entry("PK\x01\x02", 4);
        entry.append(QByteArray(42, '\0'));
        entry[28] = static_cast<char>(name.toUtf8().size());
        bytes += entry + name.toUtf8();
    }
    return bytes;
}

// A zip whose first entry is an uncompressed "mimetype", as OpenDocument packages start.
QByteArray openDocumentPackage(const QByteArray& mimeType)
{
    QByteArray bytes("PK\x03\x04", 4);
    bytes.append(QByteArray(26, '\0'));
    return bytes + "mimetype" + mimeType + "PK\x03\x04";
}

} // namespace

class TestBackEndPicker : public QObject {
    Q_OBJECT

private slots:
    void pick_data();
    void pick();
    void wordPerfectWithoutSignature_refusedByItsName();
    void officeMissing_documentFailsWithWhatToInstall();
};

void TestBackEndPicker::pick_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<EngineChoice>("choice");
    QTest::addColumn<BackEndPick::BackEnd>("backEnd");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("reason");

    const auto native = BackEndPick::BackEnd::Native;
    const auto office = BackEndPick::BackEnd::Office;
    const auto refused = BackEndPick::BackEnd::Refused;
    const auto Auto = EngineChoice::Auto;
    const QByteArray docx = QByteArray("PK\x03\x04", 4) + QByteArray(26, '\0') + "[Content_Types].xml";
    const QByteArray rtf = "{\\rtf1\\ansi Hello\\par}";
    const QByteArray doc = compoundFileWith("WordDocument");
    const QByteArray encrypted = compoundFileWith("EncryptedPackage");

    QTest::newRow("Office Open XML") << docx << Auto << native << false << "";
    // Shorter than a zip entry's header: the native engine's open says what is wrong.
    QTest::newRow("a zip signature and little else")
        << QByteArray("PK\x03\x04 broken") << Auto << native << false << "";
    QTest::newRow("Word 97-2003") << doc << Auto << office << false << "";
    QTest::newRow("RTF") << rtf << Auto << office << false << "";
    QTest::newRow("OpenDocument text") << openDocumentPackage("application/vnd.oasis.opendocument.text") << Auto
                                       << office << false << "";
    QTest::newRow("OpenDocument text template")
        << openDocumentPackage("application/vnd.oasis.opendocument.text-template") << Auto << office << false << "";
    QTest::newRow("Word 2003 XML") << QByteArray("<?xml version=\"1.0\"?>\n<w:wordDocument "
                                                 "xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\"/>")
                                   << Auto << office << false << "";
    QTest::newRow("flat OpenDocument")
        << QByteArray("<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>") << Auto
        << office << false << "";
    QTest::newRow("encrypted package") << encrypted << Auto << refused << true << "";
    QTest::newRow("encrypted package, office asked for") << encrypted << EngineChoice::Office << refused << true << "";
    QTest::newRow("OpenDocument spreadsheet")
        << openDocumentPackage("application/vnd.oasis.opendocument.spreadsheet") << Auto << refused << false
        << "it is an OpenDocument file (application/vnd.oasis.opendocument.spreadsheet), not a word-processing "
           "document";
    QTest::newRow("other compound file") << compoundFileWith("Workbook") << Auto << refused << false
                                         << "it is an OLE compound file that holds no Word document";
    QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><catalog/>") << Auto << refused << false
                               << "it is an XML file, but neither Word 2003 XML nor OpenDocument";
    const QString html = "it is an HTML page, not a word-processing document";
    QTest::newRow("HTML") << QByteArray("<html><body/></html>") << Auto << refused << false << html;
    QTest::newRow("HTML with a doctype, after a comment")
        << QByteArray("\xEF\xBB\xBF\r\n<!-- saved --><!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"><HTML>") << Auto
        << refused << false << html;
    QTest::newRow("RTF after a byte-order mark") << "\xEF\xBB\xBF" + rtf << Auto << office << false << "";
    QTest::newRow("RTF after blank lines") << "\r\n\r\n" + rtf << Auto << office << false << "";
    // Text with function groups, each closed by its own code (0xC3 bold on, 0xC4 off).
    QTest::newRow("WordPerfect 4.2") << QByteArray("Dear \xC3\x0C\xC3sir\xC4\x0C\xC4,\r\n") << Auto << refused << false
                                     << "it is a WordPerfect 4.2 document, which LibreOffice reads but cannot write";
    QTest::newRow("UTF-8 text") << QByteArray("D\xC3\xA9j\xC3\xA0 vu\n") << Auto << refused << false
                                << "it is not a word-processing document (neither Office Open XML, Word, RTF, "
                                   "OpenDocument text nor Word 2003 XML)";
    QTest::newRow("WordPerfect") << QByteArray("\xFFWPC\x10\0\0\0", 8) << Auto << refused << false
                                 << "it is a WordPerfect document, which LibreOffice reads but cannot write";
    // Rights management: the document any reader sees is a placeholder for the encrypted one.
    QTest::newRow("rights-managed Word document")
        << compoundFileWith({"WordDocument", "\tDRMContent"}) << Auto << refused << true << "";
    QTest::newRow("rights-managed Word document, its data spaces") << compoundFileWith({"WordDocument", "\x06"
                                                                                                        "DataSpaces"})
                                                                   << EngineChoice::Office << refused << true << "";
    QTest::newRow("package with rights-management parts")
        << packageWithParts({"word/document.xml", "\x06"
                                                  "DataSpaces/DataSpaceMap"})
        << Auto << refused << true << "";
    QTest::newRow("package, an ordinary part")
        << packageWithParts({"word/media/dataspaces.png"}) << Auto << native << false << "";
    QTest::newRow("Word 2.0") << QByteArray("\xDB\xA5\x2D\0\0\0\0\0", 8) << Auto << refused << false
                              << "it is a Word for Windows 1.x or 2.0 document, which LibreOffice reads but cannot "
                                 "write";
    QTest::newRow("Word for DOS") << QByteArray("\x31\xBE\0\0\0\0\0\0", 8) << Auto << refused << false
                                  << "it is a Word for DOS document, which LibreOffice reads but cannot write";
    QTest::newRow("empty") << QByteArray() << Auto << refused << false << "the file is empty";
    QTest::newRow("text") << QByteArray("[\n  {\"a\": 1}\n]") << Auto << refused << false
                          << "it is not a word-processing document (neither Office Open XML, Word, RTF, "
                             "OpenDocument text nor Word 2003 XML)";
    // Asked for by name, a back end gets every document it might read; its open says why not.
    QTest::newRow("RTF, native asked for") << rtf << EngineChoice::Native << native << false << "";
    QTest::newRow("Office Open XML, office asked for") << docx << EngineChoice::Office << office << false << "";
}

void TestBackEndPicker::pick()
{
    QFETCH(QByteArray, bytes);
    QFETCH(EngineChoice, choice);
    QFETCH(BackEndPick::BackEnd, backEnd);
    QFETCH(bool, encrypted);
    QFETCH(QString, reason);

    const BackEndPick pick = backends::pickBackEnd(std::string_view(bytes.constData(), bytes.size()), choice);

    QCOMPARE(pick.backEnd, backEnd);
    QCOMPARE(pick.encrypted, encrypted);
    QCOMPARE(QString::fromStdString(pick.reason), reason);
}

// WordPerfect 4.2 has no signature; a file named so and holding nothing else we know is
// refused naming the format, not as "not a word-processing document".
void TestBackEndPicker::wordPerfectWithoutSignature_refusedByItsName()
{
    QTemporaryDir dir;
    for (const QString name : {"letter.WP", "letter.wpd", "letter.txt"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xC3\x0C\x01"
                   "Dear sir\xC4\x0A");
        file.close();
        const BackEndPick pick = backends::pickBackEndForFile(file.fileName().toStdString(), EngineChoice::Auto);
        QCOMPARE(pick.backEnd, BackEndPick::BackEnd::Refused);
        QCOMPARE(QString::fromStdString(pick.reason).contains("WordPerfect"), !name.endsWith(".txt"));
    }
}

void TestBackEndPicker::officeMissing_documentFailsWithWhatToInstall()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("letter.rtf");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi Hello\\par}");
    file.close();
    core::JobSettings settings;
    settings.outputFolder = dir.filePath("out");
    QVERIFY(QDir(dir.path()).mkdir("out"));
    backends::DocumentAutomation automation(EngineChoice::Auto, {dir.filePath("no-office").toStdString()});

    job::RunTargets targets;
    testsupport::ScriptedDialogs dialogs;
    core::FailureRecorder failures;
    const job::DocumentOutcome outcome =
        job::changeDocument(automation, dialogs, failures, settings, source, dir.filePath("out/letter.rtf"), targets);

    QCOMPARE(outcome.fate, job::Fate::Failed);
    QStringList descriptions;
    for (const core::StepFailure& failure : outcome.failures) {
        descriptions << failure.description;
    }
#ifdef Q_OS_WIN
    // No office back end at all: the one line says what would change the document.
    const char* expected = "This Windows build changes only Office Open XML documents";
#else
    const char* expected = "LibreOffice is needed for this document but is not installed: install the Debian "
                           "package libreoffice-writer-nogui.";
#endif
    QVERIFY2(descriptions.join('\n').contains(expected), qPrintable(descriptions.join('\n')));
    QVERIFY(!QFile::exists(dir.filePath("out/letter.rtf")));
}

QTEST_GUILESS_MAIN(TestBackEndPicker)
#include "tst_backendpicker.moc"
