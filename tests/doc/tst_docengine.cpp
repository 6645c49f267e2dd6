// The native Word 97-2003 engine on documents LibreOffice makes from small packages
// written here, read back by LibreOffice; and on the corpus's real .doc files.

#include "DocxFixture.h"
#include "engine/backends/BackEndPicker.h"
#include "engine/doc/automation/BinaryAutomation.h"
#include "engine/doc/container/CompoundFile.h"
#include "engine/doc/document/DocDocument.h"
#include "engine/doc/document/Sniff.h"
#include "engine/docx/newpackage/NewPackage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using testsupport::RunFormat;
namespace np = docx::newpackage;

namespace {

// Builds small Word packages in code, has LibreOffice turn them into Word 97-2003 fixtures, then
// changes those fixtures through the native engine and checks the results by having LibreOffice
// read them back. initTestCase writes and converts the fixtures once. Each test copies a fixture
// to its own result file before changing it, so fixtures stay pristine and can serve as the
// "before" side. formats and text run LibreOffice on a result and cache what it read by path, so a
// file compared several times is converted only once. The corpus test runs the same change over
// real .doc files found through an environment variable.
constexpr std::int32_t red = 0x0000FF; // Word's colours are 0x00BBGGRR

std::string run(const std::string& text, const std::string& properties = {})
{
    // xml:space="preserve" keeps leading and trailing spaces in the run text; the rPr element is
    // always written, even when empty.
    return "<w:r><w:rPr>" + properties + "</w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

std::string paragraph(const std::string& runs, const std::string& properties = {})
{
    return "<w:p><w:pPr>" + properties + "</w:pPr>" + runs + "</w:p>";
}

// Word sizes are in half-points: size(22) gives 11 pt, size(28) gives 14 pt.
std::string size(int halfPoints)
{
    return "<w:sz w:val=\"" + std::to_string(halfPoints) + "\"/>";
}

// Defaults are Liberation Sans at 20 half-points (10 pt); the paragraph style Eleven and the
// character style ElevenChars both set 22 half-points. The size-rule test depends on these three
// ways of reaching 11 pt.
const std::string kStyles =
    "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Liberation Sans\" w:hAnsi=\"Liberation Sans\"/>"
    "<w:sz w:val=\"20\"/></w:rPr></w:rPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Eleven\"><w:name w:val=\"Eleven\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:rPr><w:sz w:val=\"22\"/></w:rPr></w:style>"
    "<w:style w:type=\"character\" w:styleId=\"ElevenChars\"><w:name w:val=\"Eleven Chars\"/>"
    "<w:rPr><w:sz w:val=\"22\"/></w:rPr></w:style>";

// Body, first-page and default headers and footers, a table, a character style, a
// paragraph style, a symbol face, East Asian and Arabic text.
np::Document storiesDocument()
{
    np::Document document;
    document.styles = kStyles;
    // Every run text here is unique, because formats maps runs by their text. The two header and
    // footer pairs only have a first-page variant because of w:titlePg.
    document.body = paragraph(run("Body ten")) + paragraph(run("Body eleven", size(22))) +
                    paragraph(run("Body styled", "<w:rStyle w:val=\"ElevenChars\"/>")) +
                    paragraph(run("Paragraph styled"), "<w:pStyle w:val=\"Eleven\"/>") +
                    paragraph(run("Body fourteen", size(28)) + run("Symbol face", "<w:rFonts w:ascii=\"Wingdings\" "
                                                                                  "w:hAnsi=\"Wingdings\"/>")) +
                    paragraph(run("\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE6\x9C\xAC", size(22))) +
                    paragraph(run("\xD9\x86\xD8\xB5 \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", "<w:rtl/>" + size(22))) +
                    "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:tc>" +
                    paragraph(run("Cell eleven", size(22))) + "</w:tc></w:tr></w:tbl>" + paragraph(run("Last body")) +
                    "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH1\"/>"
                    "<w:headerReference w:type=\"first\" r:id=\"rIdH2\"/>"
                    "<w:footerReference w:type=\"default\" r:id=\"rIdF1\"/>"
                    "<w:footerReference w:type=\"first\" r:id=\"rIdF2\"/><w:titlePg/></w:sectPr>";
    // Header first is 12 pt and Footer first has no size, so it takes the 10 pt default; the
    // size-rule rows count on both.
    document.headers = {paragraph(run("Header default", size(22))), paragraph(run("Header first", size(24)))};
    document.footers = {paragraph(run("Footer default", size(22))), paragraph(run("Footer first"))};
    return document;
}

// Enough differently formatted runs for several property pages, which outgrow their
// pages when every run takes a new face and colour.
np::Document manyRunsDocument()
{
    np::Document document;
    document.styles = kStyles;
    std::string body;
    // 600 runs, each a paragraph of its own, with texts "Run 0" to "Run 599". For i = 37 the
    // colour is 25, 03, E1, giving "2503E1", and the size is 16 + 2 * 7 = 30 half-points.
    for (int i = 0; i < 600; ++i) {
        // Six hex digits plus the terminating null.
        char color[7];
        std::snprintf(color, sizeof color, "%02X%02X%02X", i % 256, (i * 7) % 256, (i * 13) % 256);
        body +=
            paragraph(run("Run " + std::to_string(i), size(16 + 2 * (i % 10)) + "<w:color w:val=\"" + color + "\"/>"));
    }
    document.body = body + "<w:sectPr/>";
    return document;
}

np::Document textBoxDocument()
{
    np::Document document;
    // The frame's width, height and offsets are in twentieths of a point; LibreOffice turns this
    // frame into a text box in the .doc.
    document.body = paragraph(run("In a frame"), "<w:framePr w:w=\"2000\" w:h=\"500\" w:hAnchor=\"page\" "
                                                 "w:x=\"1000\" w:y=\"1000\"/>") +
                    paragraph(run("Outside")) + "<w:sectPr/>";
    return document;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

cfb::Bytes bytesOf(const QString& path)
{
    const QByteArray bytes = readAll(path);
    return cfb::Bytes(bytes.begin(), bytes.end());
}

// Every stream but the two the engine owns, by path.
std::map<std::string, cfb::Bytes> otherStreams(const QString& path)
{
    // Both streams and storages appear in entryPaths; only streams are kept. A stream that cannot
    // be read is stored as empty bytes, and a file that is not a compound file gives an empty map.
    std::map<std::string, cfb::Bytes> streams;
    auto file = cfb::CompoundFile::open(bytesOf(path));
    if (!file) {
        return streams;
    }
    for (const std::string& entry : file->entryPaths()) {
        if (file->hasStream(entry) && entry != "WordDocument" && entry != "0Table" && entry != "1Table") {
            streams[entry] = file->readStream(entry).value_or(cfb::Bytes());
        }
    }
    return streams;
}

// Counts the character property pages of a .doc by reading its Fib and then the table stream that
// the Fib names. Any file that fails to open or parse counts as 0 pages.
std::size_t characterPages(const QString& path)
{
    auto file = cfb::CompoundFile::open(bytesOf(path));
    if (!file) {
        return 0;
    }
    auto wordDocument = file->readStream("WordDocument");
    auto fib = doc::Fib::read(wordDocument.value_or(cfb::Bytes()));
    if (!fib) {
        return 0;
    }
    auto binary = doc::WordBinary::read(*wordDocument, file->readStream(fib->tableStreamName()).value_or(cfb::Bytes()),
                                        fib->tableStreamName());
    return binary ? binary->runs.pageNumbers().size() : 0;
}

} // namespace

// Each result file is converted by LibreOffice at most once per run, through the caches below.
class TestDocEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fixedMode_changesEveryRunOfBodyHeadersAndFooters();
    void sizeRule_changesOnlyRunsOfThatEffectiveSize_data();
    void sizeRule_changesOnlyRunsOfThatEffectiveSize();
    void overflowingPages_areAppendedAndRead();
    void textBox_changedAsItsOwnStory();
    void positionedParagraph_isHandedOver();
    void picker_sendsWord97ToTheNativeEngine_data();
    void picker_sendsWord97ToTheNativeEngine();
    void corpus_everyWord97FileChangedInPlace();

private:
    void convert(const QStringList& files, const QString& format, const QString& folder);
    // Fixtures are the .doc files that initTestCase converted from the packages of the same name.
    QString fixture(const QString& name) const { return m_dir.filePath("fixtures/" + name + ".doc"); }
    QString changeWholeStories(const QString& name, bool headersAndFooters);
    // The run formats LibreOffice reads from a .doc, main text and headers/footers together.
    QMap<QString, RunFormat> formats(const QString& doc);
    QString text(const QString& doc);

    // Holds the fixtures, the results, the conversion folders and LibreOffice's own profile, all
    // removed at the end.
    QTemporaryDir m_dir;
    QString m_office;
    // Numbers the read and text folders together, so no two conversions write into the same
    // folder.
    int m_conversions = 0;
    // What LibreOffice read, by file: each result is written once, under its own name.
    QMap<QString, QMap<QString, RunFormat>> m_formats;
    QMap<QString, QString> m_texts;
};

void TestDocEngine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Without soffice no fixture can be made and no result read, so the whole class is skipped.
    m_office = QStandardPaths::findExecutable("soffice");
    if (m_office.isEmpty()) {
        QSKIP("LibreOffice makes the fixtures and reads the results");
    }
    QDir(m_dir.path()).mkpath("fixtures");
    std::string error;
    const std::pair<const char*, np::Document> documents[] = {
        {"stories", storiesDocument()}, {"manyruns", manyRunsDocument()}, {"textbox", textBoxDocument()}};
    QStringList packages;
    // All three packages are written first, so one LibreOffice run converts them together.
    for (const auto& [name, document] : documents) {
        const QString path = m_dir.filePath(QString("fixtures/%1.docx").arg(name));
        // writeZip reports its failure through error, which then becomes the failure message.
        QVERIFY2(np::writeZip(path.toStdString(), np::entriesOf(document), &error), error.c_str());
        packages << path;
    }
    convert(packages, "doc:MS Word 97", m_dir.filePath("fixtures"));
    for (const auto& [name, document] : documents) {
        // LibreOffice can exit with 0 without writing a file, so each expected .doc is checked.
        QVERIFY2(QFile::exists(fixture(name)), name);
    }
}

void TestDocEngine::convert(const QStringList& files, const QString& format, const QString& folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A private profile and temporary folder inside m_dir keep the conversion off the user's own
    // LibreOffice settings.
    environment.insert("TMPDIR", m_dir.path());
    process.setProcessEnvironment(environment);
    process.start(m_office, QStringList{"-env:UserInstallation=file://" + m_dir.filePath("profile"), "--headless",
                                        "--norestore", "--convert-to", format, "--outdir", folder} +
                                files);
    // Allows up to three minutes for one conversion of any number of files.
    QVERIFY(process.waitForFinished(180000));
    QCOMPARE(process.exitCode(), 0);
}

QMap<QString, RunFormat> TestDocEngine::formats(const QString& doc)
{
    // Cached by path, so results must be written under distinct names, as the field comment
    // requires.
    if (const auto known = m_formats.constFind(doc); known != m_formats.constEnd()) {
        return *known;
    }
    const QString folder = m_dir.filePath(QString("read%1").arg(++m_conversions));
    QDir(m_dir.path()).mkpath(folder);
    convert({doc}, "docx", folder);
    // LibreOffice names its output after the input's base name in the chosen folder.
    const QString package = folder + "/" + QFileInfo(doc).completeBaseName() + ".docx";
    QMap<QString, RunFormat> all = testsupport::runFormats(package, "word/document.xml");
    // All parts go into one map keyed by run text, so a text found in several parts keeps the
    // format from the part read last.
    for (const char* part : {"header1", "header2", "header3", "footer1", "footer2", "footer3"}) {
        all.insert(testsupport::runFormats(package, QStringLiteral("word/%1.xml").arg(part)));
    }
    // LibreOffice adds a face's alternative name ("Liberation Serif;Times New Roman").
    for (RunFormat& format : all) {
        format.font = format.font.section(';', 0, 0);
    }
    m_formats.insert(doc, all);
    return all;
}

QString TestDocEngine::text(const QString& doc)
{
    if (const auto known = m_texts.constFind(doc); known != m_texts.constEnd()) {
        return *known;
    }
    // Shares the counter with formats, so text folders never clash with read folders.
    const QString folder = m_dir.filePath(QString("text%1").arg(++m_conversions));
    QDir(m_dir.path()).mkpath(folder);
    // Plain UTF-8 text lets a test check that the characters survived a change that should only
    // touch formatting.
    convert({doc}, "txt:Text (encoded):UTF8", folder);
    const QString text = QString::fromUtf8(readAll(folder + "/" + QFileInfo(doc).completeBaseName() + ".txt"));
    m_texts.insert(doc, text);
    return text;
}

// Through the Word operations as the pass drives them: the whole body, then the
// headers and the footers, named Liberation Serif, 14 pt, red.
QString TestDocEngine::changeWholeStories(const QString& name, bool headersAndFooters)
{
    // QFile::copy will not overwrite an existing file, so any earlier result is removed first.
    const QString result = m_dir.filePath("result-" + name + ".doc");
    QFile::remove(result);
    QFile::copy(fixture(name), result);
    doc::BinaryAutomation automation;
    const std::unique_ptr<word::Application> app = automation.start();
    word::Document& document = app->open(result.toStdString());
    const auto changeSelection = [&] {
        app->selection().wholeStory();
        app->selection().setFontName("Liberation Serif");
        // 28 half-points is 14 pt.
        app->selection().setFontSize(*word::FontSize::fromHalfPoints(28));
        // red is 0x0000FF in Word's BBGGRR order, which LibreOffice reports as "FF0000".
        app->selection().setFontColor(red);
    };
    // The first pass covers the main story.
    changeSelection();
    if (headersAndFooters) {
        // The header and footer seek views are set in print view.
        app->setViewType(word::wdPrintView);
        app->setSeekView(word::wdSeekCurrentPageHeader);
        changeSelection();
        app->setSeekView(word::wdSeekCurrentPageFooter);
        changeSelection();
        // The main document view is restored before the save.
        app->setSeekView(word::wdSeekMainDocument);
    }
    document.saveAs(result.toStdString());
    app->quit();
    return result;
}

void TestDocEngine::fixedMode_changesEveryRunOfBodyHeadersAndFooters()
{
    // Every listed run should end at Liberation Serif, 14 pt, red, whatever size or style it
    // started from.
    const QString result = changeWholeStories("stories", true);
    const QMap<QString, RunFormat> after = formats(result);
    for (const char* runText :
         {"Body ten", "Body eleven", "Body styled", "Paragraph styled", "Body fourteen", "Cell eleven", "Last body",
          "Header default", "Header first", "Footer default", "Footer first", "Symbol face"}) {
        RunFormat expected{"Liberation Serif", 28, "FF0000"};
        if (QLatin1String(runText) == QLatin1String("Symbol face")) {
            expected.font = "Wingdings"; // a symbol face keeps its pictures
        }
        QVERIFY2(after.contains(runText), runText);
        QCOMPARE(after[runText], expected);
    }
    // Text and every stream the engine does not own must be exactly as they were in the fixture.
    QCOMPARE(text(result), text(fixture("stories")));
    QCOMPARE(otherStreams(result), otherStreams(fixture("stories")));
}

void TestDocEngine::sizeRule_changesOnlyRunsOfThatEffectiveSize_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("changed");
    // Runs at 22 half-points, however they got there: directly, through ElevenChars or Eleven,
    // inside the table, or in the default header and footer. Header first, at 24, and the 10 pt
    // runs stay as they were.
    QTest::newRow("11 to 12: direct, character style, paragraph style, table, header, footer")
        << 22 << 24 << QStringList{"Body eleven", "Body styled",    "Paragraph styled",
                                   "Cell eleven", "Header default", "Footer default"};
    // Runs with no size of their own take the 20 half-point default; Paragraph styled is absent
    // because its style gives it 22.
    QTest::newRow("the 10 pt default to 9")
        << 20 << 18 << QStringList{"Body ten", "Last body", "Symbol face", "Footer first"};
}

void TestDocEngine::sizeRule_changesOnlyRunsOfThatEffectiveSize()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, changed);
    const QString result = m_dir.filePath(QString("result-rule-%1.doc").arg(from));
    QFile::remove(result);
    QFile::copy(fixture("stories"), result);
    auto document = doc::DocDocument::open(result.toStdString());
    // The rule is applied to the header and footer stories, then to the main story, with an empty
    // selector. As this test uses it, the second argument is the effective size to match, and
    // nullopt in the replacement leaves that property alone.
    for (const bool footer : {false, true}) {
        document->replaceFormatting({footer ? word::StoryKind::Footer : word::StoryKind::Header, {}, 0}, from,
                                    {std::nullopt, to, std::nullopt});
    }
    document->replaceFormatting({}, from, {std::nullopt, to, std::nullopt});
    QVERIFY2(document->saveAs(result.toStdString()), "saved");

    const QMap<QString, RunFormat> before = formats(fixture("stories"));
    const QMap<QString, RunFormat> after = formats(result);
    for (const char* runText :
         {"Body ten", "Body eleven", "Body styled", "Paragraph styled", "Body fourteen", "Cell eleven", "Last body",
          "Header default", "Header first", "Footer default", "Footer first", "Symbol face"}) {
        QVERIFY2(after.contains(runText), runText);
        // Only the size is checked on changed runs. Unchanged runs must match their earlier format
        // in full.
        if (changed.contains(runText)) {
            QCOMPARE(after[runText].halfPoints, to);
        } else {
            QCOMPARE(after[runText], before[runText]);
        }
    }
    QCOMPARE(text(result), text(fixture("stories")));
}

// A new face on runs that keep their own sizes and colours: the runs no longer fit their
// pages, and the extra pages go to the end of the stream.
void TestDocEngine::overflowingPages_areAppendedAndRead()
{
    const QString result = m_dir.filePath("result-manyruns.doc");
    QFile::remove(result);
    QFile::copy(fixture("manyruns"), result);
    auto document = doc::DocDocument::open(result.toStdString());
    // No size filter: every run gets the new face and keeps its own size and colour.
    document->replaceFormatting({}, std::nullopt, {"Liberation Serif", std::nullopt, std::nullopt});
    QVERIFY2(document->saveAs(result.toStdString()), "saved");

    // More property pages after the save shows that the overflow was written as added pages.
    QVERIFY(characterPages(result) > characterPages(fixture("manyruns")));
    const QMap<QString, RunFormat> before = formats(fixture("manyruns"));
    const QMap<QString, RunFormat> after = formats(result);
    // All 600 run texts must still be read after the pages are split.
    QCOMPARE(after.size(), 600);
    for (const QString& runText : before.keys()) {
        RunFormat expected = before[runText];
        expected.font = "Liberation Serif";
        QCOMPARE(after[runText], expected);
    }
    QCOMPARE(otherStreams(result), otherStreams(fixture("manyruns")));
}

// LibreOffice stores a frame as a text box: the pass reaches it as a shape.
void TestDocEngine::textBox_changedAsItsOwnStory()
{
    const QString result = m_dir.filePath("result-textbox.doc");
    QFile::remove(result);
    QFile::copy(fixture("textbox"), result);
    auto document = doc::DocDocument::open(result.toStdString());
    // The fixture must hold exactly one shape, a text box.
    QCOMPARE(document->shapeTypes(), std::vector<int>{word::msoTextBox});
    // Only the text box story is selected, so Outside in the main text must stay as it was.
    document->replaceFormatting({word::StoryKind::TextBox, {}, 0}, std::nullopt, {"Liberation Serif", 28, "FF0000"});
    QVERIFY2(document->saveAs(result.toStdString()), "saved");
    const QMap<QString, RunFormat> before = formats(fixture("textbox"));
    const QMap<QString, RunFormat> after = formats(result);
    QCOMPARE(after["In a frame"], (RunFormat{"Liberation Serif", 28, "FF0000"}));
    QCOMPARE(after["Outside"], before["Outside"]);
}

// A paragraph positioned by its own properties (sprmPPc) is a frame, which the pass
// removes and this engine leaves to the office.
void TestDocEngine::positionedParagraph_isHandedOver()
{
    auto file = cfb::CompoundFile::open(bytesOf(fixture("stories")));
    QVERIFY(file);
    // value() throws if the stream is missing, which fails the test.
    cfb::Bytes stream = file->readStream("WordDocument").value();
    // A paragraph's justification (sprmPJc80, 0x2403) becomes its position (sprmPPc, 0x261B).
    const cfb::Bytes justification{0x03, 0x24};
    const auto at = std::search(stream.begin() + 5 * 512, stream.end(), justification.begin(), justification.end());
    QVERIFY(at != stream.end());
    // at points into the local copy of the stream; only that copy is patched, not the fixture.
    at[0] = 0x1B;
    at[1] = 0x26;
    // Builds a new compound file image with WordDocument replaced and the other streams kept.
    auto patched = file->withStreams({{"WordDocument", stream}});
    QVERIFY(patched);
    // Opening must refuse the positioned paragraph with word::Unsupported rather than change it.
    QVERIFY_THROWS_EXCEPTION(word::Unsupported, doc::DocDocument::openBytes("framed.doc", *patched));
}

void TestDocEngine::picker_sendsWord97ToTheNativeEngine_data()
{
    using backends::BackEndPick;
    using backends::EngineChoice;
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("backEnd");
    // Auto and Native both choose the native engine for a Word 97 file; only an explicit Office
    // choice sends it to the office.
    QTest::newRow("auto") << int(EngineChoice::Auto) << int(BackEndPick::BackEnd::NativeWordBinary);
    QTest::newRow("native") << int(EngineChoice::Native) << int(BackEndPick::BackEnd::NativeWordBinary);
    QTest::newRow("office: a second opinion") << int(EngineChoice::Office) << int(BackEndPick::BackEnd::Office);
}

void TestDocEngine::picker_sendsWord97ToTheNativeEngine()
{
    QFETCH(int, choice);
    QFETCH(int, backEnd);
    const auto pick = backends::pickBackEndForFile(fixture("stories").toStdString(), backends::EngineChoice(choice));
    QCOMPARE(int(pick.backEnd), backEnd);
}

// Real documents nobody here made: each Word 97+ one changed natively, with every
// other stream as it was; the encrypted ones refused with the protection message.
void TestDocEngine::corpus_everyWord97FileChangedInPlace()
{
    const QString corpus = qEnvironmentVariable("MARROWBY_CORPUS");
    if (corpus.isEmpty() || !QDir(corpus).exists()) {
        QSKIP("MARROWBY_CORPUS does not name the document corpus");
    }
    int changedFiles = 0;
    // Subfolders are searched, and .dot templates are included.
    for (QDirIterator files(corpus, {"*.doc", "*.dot"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString path = files.next();
        const QByteArray bytes = readAll(path);
        const doc::WordBinaryKind kind = doc::sniffWordBinary(std::string_view(bytes.constData(), bytes.size()));
        // An encrypted file must be refused by the picker with the encrypted flag set, never
        // opened.
        if (kind == doc::WordBinaryKind::Encrypted) {
            const auto pick = backends::pickBackEndForFile(path.toStdString(), backends::EngineChoice::Auto);
            QVERIFY2(pick.backEnd == backends::BackEndPick::BackEnd::Refused && pick.encrypted, qPrintable(path));
            continue;
        }
        // Other binary kinds are skipped without any check.
        if (kind != doc::WordBinaryKind::Word97) {
            continue;
        }
        std::unique_ptr<doc::DocDocument> document;
        try {
            document = doc::DocDocument::openBytes(path.toStdString(), cfb::Bytes(bytes.begin(), bytes.end()));
        } catch (const word::Unsupported& unsupported) {
            QFAIL(qPrintable(path + ": " + unsupported.what()));
        } catch (const word::Error& error) {
            // Fuzzed files are damaged on purpose: they fail, cleanly.
            QVERIFY2(QFileInfo(path).fileName().contains("fuzz"), qPrintable(path + ": " + error.what()));
            continue;
        }
        // The same fixed change as the other tests: every story to Liberation Serif, 28
        // half-points, red.
        document->replaceFormatting({}, std::nullopt, {"Liberation Serif", 28, "FF0000"});
        // result gives the saved bytes without writing to the corpus, so corpus files are never
        // modified.
        const auto result = document->result();
        QVERIFY2(result, qPrintable(path + ": " + QString::fromStdString(result.description())));
        const QString saved = m_dir.filePath("corpus-" + QFileInfo(path).fileName());
        QFile out(saved);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(result->data()), qint64(result->size()));
        out.close();
        // The saved copy must keep every stream except WordDocument and the table streams exactly
        // as the corpus file had it.
        QCOMPARE(otherStreams(saved), otherStreams(path));
        ++changedFiles;
    }
    // Fails when no file was changed at all, so a corpus with no Word 97 files does not pass
    // silently.
    QVERIFY(changedFiles > 0);
}

QTEST_GUILESS_MAIN(TestDocEngine)
#include "tst_docengine.moc"
