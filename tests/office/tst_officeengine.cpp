#include "DocxFixture.h"
#include "cli/Progress.h"
#include "cli/Unattended.h"
#include "engine/backends/DocumentAutomation.h"
#include "engine/office/OfficeOptions.h"
#include "job/BatchRun.h"
#include "job/RunTargets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::RunFormat;

Q_DECLARE_METATYPE(job::Fate)

namespace {

struct Processed {
    job::Fate outcome;
    QStringList messages; // as the command line prints them
};

// One document as a run of its own would process it.
Processed processAlone(word::Automation& automation, const core::JobSettings& settings, const QString& source)
{
    job::RunTargets targets;
    cli::UnattendedDialogs dialogs;
    core::FailureRecorder failures;
    cli::DocumentResult result;
    result.outcome = job::changeDocument(automation, dialogs, failures, settings, source,
                                         job::targetPath(settings, source), targets);
    return {result.outcome.fate, cli::problemLines(result)};
}

// One paragraph of three runs (plain, bold, another font), a second paragraph, and a
// table in a table: LibreOffice reads all of it from Word 2003 XML, but its own export
// of that format keeps only the first run.
const char* const kRunsAndNestedTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
<style:style style:name="C" style:family="text"><style:text-properties fo:font-family="'Courier New'"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p>plainword <text:span text:style-name="B">boldword</text:span> <text:span text:style-name="C">courierword</text:span></text:p>
<text:p>secondparagraph</text:p>
<table:table table:name="Outer"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell><text:p>outercell</text:p>
<table:table table:name="Inner"><table:table-column/><table:table-row><table:table-cell><text:p>innercell</text:p>
</table:table-cell></table:table-row></table:table></table:table-cell>
<table:table-cell><text:p>rightcell</text:p></table:table-cell></table:table-row></table:table>
</office:text></office:body></office:document>
)";

const QString kTimes = QStringLiteral("Times New Roman");
const QString kArial = QStringLiteral("Arial");

// Two sections, so two page styles, each with its own header and footer; body text at
// 11 and 12 pt, a Symbol run, and a text box at 11 pt.
const char* const kRtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}{\f1 Symbol;}{\f2 Courier New;}}
{\header\pard\plain\f0\fs22 headone\par}{\footer\pard\plain\f0\fs24 footone\par}
\pard\plain\f0\fs22 eleven\par
\pard\plain\f0\fs24 twelve\par
\pard\plain\f1\fs22 symbolic\par
{\shp{\*\shpinst\shpleft0\shptop0\shpright3000\shpbottom1000\shpwr2{\sp{\sn shapeType}{\sv 202}}{\shptxt\pard\plain\f2\fs22 boxed\par}}}
\pard\plain\f0\fs22 after\par
\sect\sectd\sbkpage{\header\pard\plain\f0\fs22 headtwo\par}{\footer\pard\plain\f0\fs24 foottwo\par}
\pard\plain\f0\fs22 second\par}
)";

// Text in several fonts, so that a new name cannot go on it whole, with symbol fonts
// among them, one beside ordinary text in a paragraph.
const char* const kSymbolFontsDirect =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}{\f1 Symbol;}{\f2 Courier New;}
{\f4 Wingdings;}}
\pard\plain\f0\fs22 plainword{\f1 symbolword}{\f2 courierword}\par
\pard\plain\f4\fs22 dingsword\par
\pard\plain\f2\fs22 secondparagraph\par}
)";

// A bulleted list whose bullet is in Symbol (a list style's font, not text's), plain
// text in the body, and a symbol font only in the header.
const char* const kSymbolBulletsAndHeader =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}{\f1 Symbol;}}
{\header \pard\plain\f0\fs22 headword{\f1 headsymbol}\par}
\pard{\*\pn\pnlvlblt\pnf1\pnindent360{\pntxtb\'b7}}\fi-360\li360\f0\fs22 bulletword\par
\pard\plain\f0\fs22 plainword\par}
)";

// A one-pixel picture (PNG) and its bytes in hexadecimal, for RTF.
const char* const kPixelBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC";

QByteArray rtfPicture()
{
    return "{\\pict\\pngblip\\picw1\\pich1\\picwgoal1440\\pichgoal1440 " +
           QByteArray::fromBase64(kPixelBase64).toHex() + "}";
}

// Plain literals: the code generator reads "//" in a raw string as a comment.
const char* const kWordXmlStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<?mso-application progid=\"Word.Document\"?>\n"
    "<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:aml=\"http://schemas.microsoft.com/aml/2001/core\"><w:body>\n";

// A paragraph with a picture 72 points wide and high (the one pixel above).
const char* const kWordXmlPicture =
    "<w:p><w:r><w:t>picture here</w:t></w:r><w:r><w:pict><w:binData w:name=\"wordml://01.png\">"
    R"(iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC)"
    R"(</w:binData><v:shape id="p1" type="#_x0000_t75" style="width:72pt;height:72pt">)"
    "<v:imagedata src=\"wordml://01.png\" o:title=\"\"/></v:shape></w:pict></w:r></w:p>";

const char* const kWordXmlComment =
    R"(<w:p><w:r><w:t>commented</w:t></w:r><aml:annotation aml:id="0" w:type="Word.Comment" )"
    R"(aml:author="Jane Doe" aml:createdate="2026-01-01T00:00:00Z"><aml:content><w:p><w:r>)"
    R"(<w:t>remark text</w:t></w:r></w:p></aml:content></aml:annotation></w:p>)";

QByteArray wordXml(const QByteArray& body)
{
    return kWordXmlStart + body + "\n</w:body></w:wordDocument>\n";
}

QByteArray rtf(const QByteArray& body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n" + body + "}\n";
}

const QByteArray kComment = "{\\*\\atnid JD}{\\*\\atnauthor Jane Doe}\\chatn{\\*\\annotation\\pard\\plain\\f0\\fs20 "
                            "remark text\\par}";

core::JobSettings jobSettings(core::SizeMode mode, const QString& outputFolder)
{
    core::JobSettings s;
    s.sizeMode = mode;
    s.fontName = kArial;
    s.fontSize = QStringLiteral("16");
    s.fontColor = 0x0000FF; // red as 0x00BBGGRR
    s.sizeConditions = {QStringLiteral("If font is 11, make it 15")};
    s.outputFolder = outputFolder;
    return s;
}

QByteArray hashOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The formats of every run in the body, or in all header or footer parts, by text.
QMap<QString, RunFormat> formatsIn(const QString& docx, const QString& parts)
{
    if (parts == "body") {
        return testsupport::runFormats(docx, "word/document.xml");
    }
    QMap<QString, RunFormat> all;
    for (int i = 1; i <= 8; ++i) {
        all.insert(testsupport::runFormats(docx, QStringLiteral("word/%1%2.xml").arg(parts).arg(i)));
    }
    return all;
}

// Sockets the office makes for its pipes; none of them may outlive a test.
// The pipes of the offices this process started (other tests may run offices meanwhile).
QStringList ourOfficePipes()
{
    return QDir("/tmp").entryList({QStringLiteral("OSL_PIPE_%1_marrowby-%2-*").arg(::getuid()).arg(::getpid())},
                                  QDir::System);
}

} // namespace

class TestOfficeEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fixedMode_changesBodyAndHeadersOfEveryPageStyle_data();
    void fixedMode_changesBodyAndHeadersOfEveryPageStyle();
    void conditions_changeBodyAndTextBox();
    void symbolFonts_keepTheirNames_data();
    void symbolFonts_keepTheirNames();
    void symbolFontOnlyInHeader_keepsItsName();
    void drawingTextBox_keptWithItsText_data();
    void drawingTextBox_keptWithItsText();
    void officeHangsOrDies_onlyThatDocumentFails_data();
    void officeHangsOrDies_onlyThatDocumentFails();
    void legacyCorpus_changedOrRefusedTruthfully_data();
    void legacyCorpus_changedOrRefusedTruthfully();
    void legacyCorpus_resultsKeepTheText();
    void wordXmlTheOfficeCannotWriteBack_changedWholeOrNotAtAll();
    void rightsManaged_refusedBeforeTheOfficeSeesIt();
    void privateSource_givesPrivateResult_andNothingBesideIt();
    void contentTheOfficeWouldLose_neverSavedOver_data();
    void contentTheOfficeWouldLose_neverSavedOver();
    void layoutFieldsCommentsAndObjects_changed_data();
    void layoutFieldsCommentsAndObjects_changed();
    void readOnlyRecommended_changedWithTheFlagKept();
    void protectedForms_oneAnswerForEveryFormat_data();
    void protectedForms_oneAnswerForEveryFormat();
    void changedResults_keepWhatTheirSourcesHeld();

private:
    // Converts files with a separate office of the test's own (an independent reader).
    void convert(const QStringList& files, const QString& format, const QString& folder);
    QString sample(const QString& format);
    // A document made from RTF written here (or a .docx, `rtf` empty): itself, or the
    // office's conversion of it (every fixture written so far converted at once, on first
    // need).
    QString fixture(const QString& name, const QByteArray& rtf, const QString& format);
    QString fixturesFolder() const { return m_dir->filePath("fixtures"); }
    // Processes a copy of the fixture under a name of its own, `inPlace` or into a folder;
    // a result that changed is checked later for `kept` (patterns of its flat XML).
    Processed processKeeping(const QString& source, const QString& name, bool inPlace, const QStringList& kept);

    QString m_office;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<backends::DocumentAutomation> m_automation;
    // Every document to the office, .doc included (the native Word 97-2003 engine would
    // take those otherwise).
    std::unique_ptr<backends::DocumentAutomation> m_throughOffice;
    QList<std::pair<QString, QString>> m_changedCorpus;  // source, result
    QList<std::pair<QString, QStringList>> m_keptChecks; // result, patterns of its flat XML
};

void TestOfficeEngine::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_office = QString::fromStdString(office::installedOfficeProgram());
    if (m_office.isEmpty()) {
        QSKIP("LibreOffice is not installed (Debian package libreoffice-writer-nogui)");
    }
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Profiles of the offices under test go here, so that any left behind shows.
    QVERIFY(QDir(m_dir->path()).mkdir("tmp"));
    qputenv("TMPDIR", m_dir->filePath("tmp").toLocal8Bit());
    m_automation = std::make_unique<backends::DocumentAutomation>();
    m_throughOffice = std::make_unique<backends::DocumentAutomation>(backends::EngineChoice::Office);
}

void TestOfficeEngine::cleanupTestCase()
{
    if (!m_automation) {
        return;
    }
    m_automation.reset();
    m_throughOffice.reset();
    QCOMPARE(QDir(m_dir->filePath("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(ourOfficePipes(), QStringList());
}

void TestOfficeEngine::convert(const QStringList& files, const QString& format, const QString& folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", m_dir->path());
    process.setProcessEnvironment(environment);
    process.start(m_office, QStringList{"-env:UserInstallation=file://" + m_dir->filePath("converter"), "--headless",
                                        "--norestore", "--convert-to", format, "--outdir", folder} +
                                files);
    QVERIFY(process.waitForFinished(180000));
    QCOMPARE(process.exitCode(), 0);
}

// The sample as RTF (written by hand above) or as a .doc the office makes from it.
QString TestOfficeEngine::sample(const QString& format)
{
    const QString rtf = m_dir->filePath("samples/sample.rtf");
    if (!QFile::exists(rtf)) {
        QDir(m_dir->path()).mkpath("samples");
        writeFile(rtf, kRtf);
    }
    const QString path = m_dir->filePath("samples/sample." + format);
    if (!QFile::exists(path)) {
        convert({rtf}, format, m_dir->filePath("samples"));
    }
    return path;
}

void TestOfficeEngine::fixedMode_changesBodyAndHeadersOfEveryPageStyle_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("RTF") << "rtf";
    QTest::newRow("Word 97-2003") << "doc";
}

void TestOfficeEngine::fixedMode_changesBodyAndHeadersOfEveryPageStyle()
{
    QFETCH(QString, format);
    const QString source = sample(format);
    QVERIFY(QFile::exists(source));
    const QByteArray before = hashOf(source);
    const QString out = m_dir->filePath("fixed-" + format);
    QVERIFY(QDir().mkpath(out));

    const Processed result = processAlone(*m_throughOffice, jobSettings(core::SizeMode::Fixed, out), source);

    QCOMPARE(result.messages, QStringList());
    QCOMPARE(result.outcome, job::Fate::Changed);
    QCOMPARE(hashOf(source), before);
    // The office lives for the run and ends with it; the next run starts another.
    QVERIFY(!ourOfficePipes().isEmpty());
    m_throughOffice->endRun();
    QCOMPARE(ourOfficePipes(), QStringList());
    const QString target = out + "/sample." + format;
    // Written in the source's own format, with no temporary file left beside it.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"sample." + format});
    convert({target}, "docx", out);
    const QString docx = out + "/sample.docx";
    const RunFormat changed{kArial, 32, "FF0000"};
    const auto body = formatsIn(docx, "body");
    QCOMPARE(body.value("eleven"), changed);
    QCOMPARE(body.value("twelve"), changed);
    QCOMPARE(body.value("second"), changed);
    // A symbol font keeps its name; size and colour still change.
    QCOMPARE(body.value("symbolic").halfPoints, 32);
    QVERIFY2(body.value("symbolic").font != kArial, qPrintable(body.value("symbolic").font));
    // Fixed mode never reaches into text boxes.
    QCOMPARE(body.value("boxed").halfPoints, 22);
    for (const QString& parts : {QStringLiteral("header"), QStringLiteral("footer")}) {
        const auto formats = formatsIn(docx, parts);
        QCOMPARE(formats.value(parts.left(4) + "one"), changed);
        QCOMPARE(formats.value(parts.left(4) + "two"), changed);
    }
}

void TestOfficeEngine::conditions_changeBodyAndTextBox()
{
    const QString source = sample("rtf");
    const QString out = m_dir->filePath("conditions");
    QVERIFY(QDir().mkpath(out));
    core::JobSettings settings = jobSettings(core::SizeMode::Conditional, out);
    settings.changeHeader = false;

    const Processed result = processAlone(*m_automation, settings, source);

    QCOMPARE(result.messages, QStringList());
    convert({out + "/sample.rtf"}, "docx", out);
    const auto body = formatsIn(out + "/sample.docx", "body");
    // 11 pt text becomes 15 pt with the new name and colour; 12 pt text stays.
    QCOMPARE(body.value("eleven"), (RunFormat{kArial, 30, "FF0000"}));
    QCOMPARE(body.value("boxed"), (RunFormat{kArial, 30, "FF0000"}));
    QVERIFY(body.value("twelve").halfPoints != 30 && body.value("twelve").font != kArial);
    // Headers are left out here; footers have no 11 pt text.
    QCOMPARE(formatsIn(out + "/sample.docx", "header").value("headone").halfPoints, 22);
    QVERIFY(formatsIn(out + "/sample.docx", "footer").value("footone").font != kArial);
}

void TestOfficeEngine::symbolFonts_keepTheirNames_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("RTF") << "rtf";
    QTest::newRow("Word 97-2003") << "doc";
}

void TestOfficeEngine::symbolFonts_keepTheirNames()
{
    QFETCH(QString, format);
    const QString folder = m_dir->filePath("symbols-" + format);
    QVERIFY(QDir().mkpath(folder + "/out"));
    QVERIFY(writeFile(folder + "/symbols.rtf", kSymbolFontsDirect));
    if (format != "rtf") {
        convert({folder + "/symbols.rtf"}, format, folder);
    }

    const Processed result =
        processAlone(*m_automation, jobSettings(core::SizeMode::Fixed, folder + "/out"), folder + "/symbols." + format);

    QCOMPARE(result.messages, QStringList());
    convert({folder + "/out/symbols." + format}, "docx", folder + "/out");
    const auto body = formatsIn(folder + "/out/symbols.docx", "body");
    for (const char* text : {"plainword", "courierword", "secondparagraph"}) {
        QCOMPARE(body.value(text), (RunFormat{kArial, 32, "FF0000"}));
    }
    QCOMPARE(body.value("symbolword"), (RunFormat{"Symbol", 32, "FF0000"}));
    QCOMPARE(body.value("dingsword"), (RunFormat{"Wingdings", 32, "FF0000"}));
}

// Symbol text is found wherever the office's export of the text and of the headers
// names its font; a bullet's symbol font alone sends nothing through the search.
void TestOfficeEngine::symbolFontOnlyInHeader_keepsItsName()
{
    const QString folder = m_dir->filePath("symbol-header");
    QVERIFY(QDir().mkpath(folder + "/out"));
    QVERIFY(writeFile(folder + "/bullets.rtf", kSymbolBulletsAndHeader));

    const Processed result =
        processAlone(*m_automation, jobSettings(core::SizeMode::Fixed, folder + "/out"), folder + "/bullets.rtf");

    QCOMPARE(result.messages, QStringList());
    convert({folder + "/out/bullets.rtf"}, "docx", folder + "/out");
    const auto body = formatsIn(folder + "/out/bullets.docx", "body");
    QCOMPARE(body.value("bulletword"), (RunFormat{kArial, 32, "FF0000"}));
    QCOMPARE(body.value("plainword"), (RunFormat{kArial, 32, "FF0000"}));
    const auto header = formatsIn(folder + "/out/bullets.docx", "header");
    QCOMPARE(header.value("headword"), (RunFormat{kArial, 32, "FF0000"}));
    QCOMPARE(header.value("headsymbol"), (RunFormat{"Symbol", 32, "FF0000"}));
}

void TestOfficeEngine::drawingTextBox_keptWithItsText_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("RTF") << "rtf";
    QTest::newRow("Word 97-2003") << "doc";
}

// A Word text box is a drawing shape with a text frame in the office; its Word export
// keeps the frame's text only when the document was laid out.
void TestOfficeEngine::drawingTextBox_keptWithItsText()
{
    QFETCH(QString, format);
    const QString folder = m_dir->filePath("textbox-" + format);
    QVERIFY(QDir().mkpath(folder + "/out"));
    testsupport::DocxFixture fixture;
    fixture.body = testsupport::paragraph("plainword", "Georgia", 22) + testsupport::textBox("boxword", "Georgia", 22);
    QString error;
    QVERIFY2(fixture.write(folder + "/box.docx", &error), qPrintable(error));
    convert({folder + "/box.docx"}, format, folder);
    const Processed result = processAlone(*m_automation, jobSettings(core::SizeMode::Conditional, folder + "/out"),
                                          folder + "/box." + format);

    QCOMPARE(result.messages, QStringList());
    QCOMPARE(result.outcome, job::Fate::Changed);
    convert({folder + "/out/box." + format}, "docx", folder + "/out");
    const auto body = formatsIn(folder + "/out/box.docx", "body");
    QCOMPARE(body.value("plainword"), (RunFormat{kArial, 30, "FF0000"}));
    QCOMPARE(body.value("boxword"), (RunFormat{kArial, 30, "FF0000"}));
}

void TestOfficeEngine::officeHangsOrDies_onlyThatDocumentFails_data()
{
    QTest::addColumn<QString>("misbehaviour");
    QTest::addColumn<QString>("message");
    // The limit holds for the real office started next as well, which on a busy machine
    // takes far longer than on an idle one.
    QTest::addColumn<int>("startLimit");
    QTest::newRow("hangs") << "exec sleep 600"
                           << "LibreOffice did not start within 45 seconds" << 45;
    QTest::newRow("dies") << "exit 3"
                          << "LibreOffice ended while starting" << 120;
}

// The first office started misbehaves; the next one is the real office.
void TestOfficeEngine::officeHangsOrDies_onlyThatDocumentFails()
{
    QFETCH(QString, misbehaviour);
    QFETCH(QString, message);
    QFETCH(int, startLimit);
    const QString folder = m_dir->filePath(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(folder + "/out"));
    const QString fake = folder + "/fake-office";
    QVERIFY(writeFile(fake, QStringLiteral("#!/bin/sh\n"
                                           "if [ ! -e '%1/started' ]; then touch '%1/started'; %2; fi\n"
                                           "exec '%3' \"$@\"\n")
                                .arg(folder, misbehaviour, m_office)
                                .toLocal8Bit()));
    QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::copy(sample("rtf"), folder + "/first.rtf"));
    QVERIFY(QFile::copy(sample("rtf"), folder + "/second.rtf"));
    const core::JobSettings settings = jobSettings(core::SizeMode::Fixed, folder + "/out");
    const QDir temporary(m_dir->filePath("tmp"));
    const QStringList profilesBefore = temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    {
        office::OfficeOptions options;
        options.program = fake.toStdString();
        options.startLimit = std::chrono::seconds(startLimit);
        backends::DocumentAutomation automation(backends::EngineChoice::Auto, options);

        const Processed first = processAlone(automation, settings, folder + "/first.rtf");
        const Processed second = processAlone(automation, settings, folder + "/second.rtf");

        QCOMPARE(first.outcome, job::Fate::Failed);
        QVERIFY2(first.messages.join('\n').contains(message), qPrintable(first.messages.join('\n')));
        QCOMPARE(second.messages, QStringList());
        QCOMPARE(second.outcome, job::Fate::Changed);
    }
    QCOMPARE(QDir(folder + "/out").entryList(QDir::Files | QDir::Hidden), QStringList{"second.rtf"});
    QCOMPARE(temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), profilesBefore);
}

void TestOfficeEngine::legacyCorpus_changedOrRefusedTruthfully_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<job::Fate>("outcome");
    QTest::addColumn<QString>("message");
    const auto changed = job::Fate::Changed;
    const auto failed = job::Fate::Failed;
    const auto isProtected = job::Fate::Protected;
    const QString protection = "protected with a password, left unchanged";
    const QString word95 = "it is in the format Microsoft Word 95, which LibreOffice reads but cannot write";
    for (const char* name : {"aspose-Extract Images from Word Document.doc", "msoffcrypto-plain.doc",
                             "phpword-docCzech.doc", "poi-page-break-before.doc", "poi-TestChineseProperties.doc"}) {
        QTest::newRow(name) << name << changed << "";
    }
    // Word 2003 XML with tables in tables: LibreOffice writes 2 of its 14 tables back.
    QTest::newRow("Word 2003 XML, nested tables")
        << "tika-testWORDML_tableInsideParagraph.doc" << failed
        << "LibreOffice would lose text of this document in its own format; not saved.";
    for (const char* name : {"msoffcrypto-rc4cryptoapi_password.doc", "poi-password_tika_binaryrc4.doc",
                             "aspose-Encrypted.docx", "tika-protected_upper_case.docx"}) {
        QTest::newRow(name) << name << isProtected << protection;
    }
    QTest::newRow("Word 95") << "poi-Bug49933.doc" << failed << word95;
    QTest::newRow("Word 95, other identifier") << "poi-Bug51944.doc" << failed << word95;
    QTest::newRow("damaged Word 97") << "poi-clusterfuzz-testcase-POIHWPFFuzzer-5696094627495936.doc" << failed
                                     << "cannot be opened: LibreOffice cannot read it";
    QTest::newRow("not a document") << "tika-file13_attachANotB.doc" << failed
                                    << "cannot be opened: it is not a word-processing document";
}

void TestOfficeEngine::legacyCorpus_changedOrRefusedTruthfully()
{
    QFETCH(QString, name);
    QFETCH(job::Fate, outcome);
    QFETCH(QString, message);
    const QString corpus = qEnvironmentVariable("MARROWBY_CORPUS");
    const QString source = corpus + "/docx/bad/" + name;
    if (corpus.isEmpty() || !QFile::exists(source)) {
        QSKIP("the corpus is not there");
    }
    const QByteArray before = hashOf(source);
    const QString out = m_dir->filePath("corpus/" + QString::number(qHash(name)));
    QVERIFY(QDir().mkpath(out));

    const Processed result = processAlone(*m_automation, jobSettings(core::SizeMode::Fixed, out), source);

    QCOMPARE(result.outcome, outcome);
    QVERIFY2(result.messages.join('\n').contains(message), qPrintable(result.messages.join('\n')));
    QCOMPARE(hashOf(source), before);
    const QStringList written = QDir(out).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(written, outcome == job::Fate::Changed ? QStringList{name} : QStringList());
    if (outcome != job::Fate::Changed) {
        return;
    }
    m_changedCorpus.append({source, out + "/" + name});
}

// The same text before and after, as the office's own plain-text export reads it (one
// export of all sources and one of all results, for speed).
void TestOfficeEngine::legacyCorpus_resultsKeepTheText()
{
    if (m_changedCorpus.isEmpty()) {
        QSKIP("no corpus document was changed");
    }
    const QString before = m_dir->filePath("text/before");
    const QString after = m_dir->filePath("text/after");
    QVERIFY(QDir().mkpath(before) && QDir().mkpath(after));
    QStringList sources;
    QStringList results;
    for (const auto& [source, result] : m_changedCorpus) {
        sources << source;
        results << result;
    }
    convert(sources, "txt:Text (encoded):UTF8", before);
    convert(results, "txt:Text (encoded):UTF8", after);
    for (const QString& source : sources) {
        const QString text = QFileInfo(source).completeBaseName() + ".txt";
        QFile original(before + "/" + text);
        QFile changed(after + "/" + text);
        QVERIFY2(original.open(QIODevice::ReadOnly) && changed.open(QIODevice::ReadOnly), qPrintable(text));
        QCOMPARE(changed.readAll(), original.readAll());
    }
}

void TestOfficeEngine::wordXmlTheOfficeCannotWriteBack_changedWholeOrNotAtAll()
{
    const QString folder = m_dir->filePath("wordxml");
    QVERIFY(QDir().mkpath(folder + "/out"));
    QVERIFY(writeFile(folder + "/runs.fodt", kRunsAndNestedTable));
    convert({folder + "/runs.fodt"}, "xml:MS Word 2003 XML", folder);
    const QString source = folder + "/runs.xml";
    QVERIFY(QFile::exists(source));
    const QByteArray before = hashOf(source);

    const Processed result = processAlone(*m_automation, jobSettings(core::SizeMode::Fixed, folder + "/out"), source);

    QCOMPARE(hashOf(source), before);
    // Nothing of the office's beside the source (no lock file) or in the output.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"runs.fodt", "runs.xml"}));
    if (result.outcome != job::Fate::Changed) {
        QCOMPARE(result.outcome, job::Fate::Failed);
        QVERIFY2(result.messages.join('\n').contains(
                     "LibreOffice would lose text of this document in its own format; not saved."),
                 qPrintable(result.messages.join('\n')));
        QCOMPARE(QDir(folder + "/out").entryList(QDir::Files | QDir::Hidden), QStringList());
        return;
    }
    convert({folder + "/out/runs.xml"}, "txt:Text (encoded):UTF8", folder + "/out");
    QFile text(folder + "/out/runs.txt");
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QByteArray words = text.readAll();
    for (const char* word :
         {"plainword", "boldword", "courierword", "secondparagraph", "outercell", "innercell", "rightcell"}) {
        QVERIFY2(words.contains(word), word);
    }
}

// A rights-managed .doc: the Word document any reader sees is a placeholder, the real
// one is encrypted in a stream of its own. Made here by renaming a stream of a .doc.
void TestOfficeEngine::rightsManaged_refusedBeforeTheOfficeSeesIt()
{
    QFile doc(sample("doc"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    QByteArray bytes = doc.readAll();
    const QByteArray summary = QString("\x05SummaryInformation").toUtf8();
    QByteArray utf16;
    for (const char c : summary) {
        utf16 += c;
        utf16 += '\0';
    }
    const qsizetype entry = bytes.indexOf(utf16);
    QVERIFY(entry > 0 && entry % 128 == 0);
    const QString drm = "\tDRMContent";
    for (int i = 0; i < 32; ++i) {
        bytes[entry + i] = static_cast<char>(i < drm.size() * 2 && i % 2 == 0 ? drm[i / 2].unicode() : 0);
    }
    bytes[entry + 0x40] = static_cast<char>((drm.size() + 1) * 2);
    const QString folder = m_dir->filePath("rights");
    QVERIFY(QDir().mkpath(folder + "/out"));
    QVERIFY(writeFile(folder + "/managed.doc", bytes));

    const Processed result =
        processAlone(*m_automation, jobSettings(core::SizeMode::Fixed, folder + "/out"), folder + "/managed.doc");

    QCOMPARE(result.outcome, job::Fate::Protected);
    QCOMPARE(QDir(folder + "/out").entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The office works on a copy in its own folder: a source only its owner may read comes
// out the same, and nothing (no lock file) appears beside it.
void TestOfficeEngine::privateSource_givesPrivateResult_andNothingBesideIt()
{
    const QString folder = m_dir->filePath("private");
    QVERIFY(QDir().mkpath(folder + "/out"));
    QVERIFY(QFile::copy(sample("doc"), folder + "/mine.doc"));
    QVERIFY(QFile::setPermissions(folder + "/mine.doc", QFile::ReadOwner | QFile::WriteOwner));

    const Processed result =
        processAlone(*m_throughOffice, jobSettings(core::SizeMode::Fixed, folder + "/out"), folder + "/mine.doc");

    QCOMPARE(result.messages, QStringList());
    QCOMPARE(result.outcome, job::Fate::Changed);
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(folder + "/out/mine.doc").constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, 0600U);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"mine.doc"});
    QCOMPARE(QDir(folder + "/out").entryList(QDir::Files | QDir::Hidden), QStringList{"mine.doc"});
}

QString TestOfficeEngine::fixture(const QString& name, const QByteArray& rtf, const QString& format)
{
    const QString folder = fixturesFolder();
    QDir().mkpath(folder + "/" + format);
    const QString source = folder + "/" + name + (rtf.isEmpty() ? ".docx" : ".rtf");
    if (!QFile::exists(source)) {
        writeFile(source, rtf);
    }
    if (QFileInfo(source).suffix() == format) {
        return source;
    }
    const QString converted = folder + "/" + format + "/" + name + "." + format;
    if (!QFile::exists(converted)) {
        QStringList all;
        for (const QString& file : QDir(folder).entryList({"*.rtf", "*.docx"}, QDir::Files)) {
            all << folder + "/" + file;
        }
        convert(all, format, folder + "/" + format);
    }
    return converted;
}

Processed TestOfficeEngine::processKeeping(const QString& source, const QString& name, bool inPlace,
                                           const QStringList& kept)
{
    const QString folder = m_dir->filePath("kept/" + name);
    QDir().mkpath(folder + "/out");
    const QString copy = folder + "/" + name + "." + QFileInfo(source).suffix();
    QFile::copy(source, copy);
    core::JobSettings settings = jobSettings(core::SizeMode::Fixed, folder + "/out");
    if (inPlace) {
        settings.saveMode = core::SaveMode::BesideOriginal;
    }
    const Processed result = processAlone(*m_throughOffice, settings, copy);
    if (result.outcome == job::Fate::Changed) {
        m_keptChecks.append({inPlace ? copy : folder + "/out/" + QFileInfo(copy).fileName(), kept});
    }
    return result;
}

void TestOfficeEngine::contentTheOfficeWouldLose_neverSavedOver_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("loss");
    QTest::addColumn<QString>("kept"); // in the result's flat XML, where it was changed
    // LibreOffice's export of Word 2003 XML writes every picture zero wide and every
    // comment without its author.
    QTest::newRow("Word 2003 XML picture") << "picture.xml" << wordXml(kWordXmlPicture) << "the sizes of pictures"
                                           << "<draw:frame[^>]*svg:width=\"(2\\.5|1in)";
    QTest::newRow("Word 2003 XML comment") << "comment.xml" << wordXml(kWordXmlComment) << "the authors of comments"
                                           << "<dc:creator>Jane Doe</dc:creator>";
    QTest::newRow("RTF formula")
        << "formula.rtf"
        << rtf("\\pard\\plain\\f0\\fs22 before "
               "{\\mmath{\\*\\moMathPara{\\*\\moMath{\\msSup{\\me x}{\\msup 2}}}}} after\\par\n")
        << "formulas"
        << "<math:math";
    QTest::newRow("RTF embedded package")
        << "object.rtf"
        << rtf("\\pard\\plain\\f0\\fs22 before {\\object\\objemb\\objw1440\\objh1440{\\*\\objclass Package}"
               "{\\*\\objdata 0105000002000000080000005061636b61676500000000000000000000000000}{\\result " +
               rtfPicture() + "}} after\\par\n")
        << "embedded objects"
        << "<draw:object";
    QTest::newRow("RTF landscape section")
        << "landscape.rtf"
        << rtf("\\paperw11906\\paperh16838\\sectd\\pgwsxn11906\\pghsxn16838\\pard\\plain\\f0\\fs22 portrait\\par\n"
               "\\sect\\sectd\\lndscpsxn\\pgwsxn16838\\pghsxn11906\\sbkpage\\pard\\plain\\f0\\fs22 landscape\\par\n")
        << "the page formats (orientation or size) of sections"
        << "fo:page-width=\"(11\\.69\\d*in|29\\.7\\d*cm)\" fo:page-height=\"(8\\.26\\d*in|21(\\.\\d+)?cm)\"";
}

// Each is failed with no result and the source as it was, saved over in place or not,
// or changed with what it holds kept; never "changed" with it gone.
void TestOfficeEngine::contentTheOfficeWouldLose_neverSavedOver()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, loss);
    QFETCH(QString, kept);
    const QString source = m_dir->filePath("loss/" + name);
    QVERIFY(QDir().mkpath(m_dir->filePath("loss")));
    QVERIFY(writeFile(source, bytes));
    const QString baseName = "loss-" + QFileInfo(name).completeBaseName();

    const Processed result = processKeeping(source, baseName, true, {kept});

    const QString folder = m_dir->filePath("kept/" + baseName);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{baseName + "." + QFileInfo(name).suffix()});
    if (result.outcome != job::Fate::Changed) {
        QCOMPARE(result.outcome, job::Fate::Failed);
        QVERIFY2(result.messages.join('\n').contains("LibreOffice would lose " + loss + " of this document"),
                 qPrintable(result.messages.join('\n')));
        QCOMPARE(hashOf(folder + "/" + baseName + "." + QFileInfo(name).suffix()),
                 QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    }
}

void TestOfficeEngine::layoutFieldsCommentsAndObjects_changed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("kept"); // in the result's flat XML
    const QByteArray pageOfPages =
        rtf("{\\footer\\pard\\plain\\f0\\fs20 Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of "
            "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}\n"
            "\\pard\\plain\\f0\\fs22 counted {\\field{\\*\\fldinst NUMWORDS}{\\fldrslt 9}} page "
            "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} " +
            rtfPicture() + "\\par\n\\pard\\plain\\f0\\fs22 first\\page second\\par\n");
    const QByteArray commentAndPicture =
        rtf("\\pard\\plain\\f0\\fs22 commented" + kComment + " " + rtfPicture() + "\\par\n");
    const QStringList fields{"<text:page-number", "<text:page-count", "<text:word-count", "<draw:image"};
    const QStringList comment{"remark text", "<draw:image"};
    for (const char* format : {"rtf", "doc", "odt"}) {
        QTest::addRow("page of pages, %s", format) << "pages" << pageOfPages << format << fields;
        QTest::addRow("comment and picture, %s", format) << "comment" << commentAndPicture << format << comment;
    }
}

// Fields whose results layout computes, and a comment beside a picture (which made the
// office's hidden window crash): changed, with all of it kept.
void TestOfficeEngine::layoutFieldsCommentsAndObjects_changed()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, rtf);
    QFETCH(QString, format);
    QFETCH(QStringList, kept);

    const Processed result = processKeeping(fixture(name, rtf, format), name + "-" + format, false, kept);

    QCOMPARE(result.messages.join('\n'), QString());
    QCOMPARE(result.outcome, job::Fate::Changed);
}

// Where the flags of a Word 97-2003 document's FIB are (at a 64-byte boundary of the
// file, in a sector or a mini sector), or -1.
static qsizetype fibFlagsAt(const QByteArray& bytes)
{
    for (qsizetype at = 512; at + 12 <= bytes.size(); at += 64) {
        const auto nFib = static_cast<quint8>(bytes[at + 2]) | static_cast<quint8>(bytes[at + 3]) << 8;
        if (bytes.mid(at, 2) == "\xEC\xA5" && nFib >= 0xC1 && nFib <= 0x112) {
            return at + 0x0A;
        }
    }
    return -1;
}

// Read-only recommended, with no password: opened read-only by the office, yet nobody's
// protection. Changed, and the recommendation kept.
void TestOfficeEngine::readOnlyRecommended_changedWithTheFlagKept()
{
    QFile doc(sample("doc"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    QByteArray bytes = doc.readAll();
    const qsizetype flags = fibFlagsAt(bytes);
    QVERIFY(flags > 0);
    constexpr char readOnlyRecommended = 0x04; // 0x0400 of the flags
    bytes[flags + 1] = static_cast<char>(bytes[flags + 1] | readOnlyRecommended);
    const QString folder = m_dir->filePath("recommended");
    QVERIFY(QDir().mkpath(folder + "/out"));
    QVERIFY(writeFile(folder + "/advised.doc", bytes));

    const Processed result =
        processAlone(*m_throughOffice, jobSettings(core::SizeMode::Fixed, folder + "/out"), folder + "/advised.doc");

    QCOMPARE(result.messages.join('\n'), QString());
    QCOMPARE(result.outcome, job::Fate::Changed);
    QFile changed(folder + "/out/advised.doc");
    QVERIFY(changed.open(QIODevice::ReadOnly));
    const QByteArray written = changed.readAll();
    const qsizetype writtenFlags = fibFlagsAt(written);
    QVERIFY(writtenFlags > 0);
    QVERIFY(written[writtenFlags + 1] & readOnlyRecommended);
}

void TestOfficeEngine::protectedForms_oneAnswerForEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("rtf"); // empty: the .docx below
    QTest::addColumn<QString>("format");
    QTest::addColumn<job::Fate>("outcome");
    testsupport::DocxFixture docx;
    docx.body = testsupport::paragraph("form text", "Georgia", 22);
    docx.settings = R"(<w:documentProtection w:edit="forms" w:enforcement="1"/>)";
    QDir().mkpath(fixturesFolder());
    docx.write(fixturesFolder() + "/form.docx", nullptr);
    const QByteArray withPassword =
        rtf("\\formprot{\\*\\passwordhash 0100000010000000100000000400000000000000000000000000000000000000}\n"
            "\\pard\\plain\\f0\\fs22 form text\\par\n");
    QTest::newRow("no password, OpenDocument") << "form" << QByteArray() << "odt" << job::Fate::Changed;
    QTest::newRow("no password, Word 97-2003") << "form" << QByteArray() << "doc" << job::Fate::Changed;
    QTest::newRow("password, RTF") << "passwordform" << withPassword << "rtf" << job::Fate::Protected;
}

// As the native engine answers for a .docx: protected where a password guards the forms,
// else changed with the protection kept in the result.
void TestOfficeEngine::protectedForms_oneAnswerForEveryFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, rtf);
    QFETCH(QString, format);
    QFETCH(job::Fate, outcome);

    const Processed result =
        processKeeping(fixture(name, rtf, format), name + "-" + format, false,
                       {"<config:config-item config:name=\"ProtectForm\" config:type=\"boolean\">true<"});

    QCOMPARE(result.outcome, outcome);
    const QStringList written = QDir(m_dir->filePath("kept/" + name + "-" + format + "/out")).entryList(QDir::Files);
    QCOMPARE(written.size(), outcome == job::Fate::Changed ? 1 : 0);
}

// One conversion of every result the tests above changed, for speed.
void TestOfficeEngine::changedResults_keepWhatTheirSourcesHeld()
{
    if (m_keptChecks.isEmpty()) {
        QSKIP("no result to look at");
    }
    const QString flat = m_dir->filePath("flat");
    QVERIFY(QDir().mkpath(flat));
    QStringList results;
    for (const auto& check : m_keptChecks) {
        results << check.first;
    }
    convert(results, "fodt", flat);
    for (const auto& [result, patterns] : m_keptChecks) {
        QFile file(flat + "/" + QFileInfo(result).completeBaseName() + ".fodt");
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(result));
        const QString xml = QString::fromUtf8(file.readAll());
        for (const QString& pattern : patterns) {
            QVERIFY2(xml.contains(QRegularExpression(pattern)), qPrintable(result + ": " + pattern));
        }
    }
}

QTEST_GUILESS_MAIN(TestOfficeEngine)
#include "tst_officeengine.moc"
