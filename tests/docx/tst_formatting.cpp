// Whole-story font changes: which runs and paragraph marks a story reaches, and the
// exact XML the change leaves (so unasked-for changes show too).

#include "PackageFixture.h"
#include "engine/docx/automation/NativeApplication.h"
#include "engine/docx/automation/NativeAutomation.h"
#include "engine/docx/document/DocxDocument.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <string>

namespace {

// Run and paragraph mark properties after setting Arial, 12 pt and 0x0000FF (red).
const QString changedRun = "<w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
                           "<w:color w:val=\"FF0000\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr>";
const QString changedMark = "<w:pPr>" + changedRun + "</w:pPr>";
// What the same change sets in an equation's w:rPr: no face.
const QString changedEquation = "<w:color w:val=\"FF0000\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>";

// The properties setting Arial leaves, with these prefixes on elements and attributes.
QByteArray arialFonts(const QByteArray& element, const QByteArray& attribute)
{
    return "<" + element + "rPr><" + element + "rFonts " + attribute + "ascii=\"Arial\" " + attribute +
           "hAnsi=\"Arial\" " + attribute + "cs=\"Arial\"/></" + element + "rPr>";
}

void setFonts(word::Selection& selection)
{
    selection.wholeStory();
    selection.setFontName("Arial");
    selection.setFontSize(*word::FontSize::nearest(12));
    selection.setFontColor(0x0000FF);
}

QByteArray savedPart(const QString& source, const QString& part, const std::function<void(word::Application&)>& work)
{
    docx::NativeAutomation automation;
    auto application = automation.start();
    application->open(source.toStdString());
    work(*application);
    const QString target = source + ".out.docx";
    application->activeDocument().saveAs(target.toStdString());
    application->quit();
    return fixture::readEntry(target, part);
}

// Switches the numeric locale to one that writes "10,5", as the application's start-up
// does for such users, and restores the previous one.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() : m_previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
            if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
                m_active = true;
                return;
            }
        }
        std::setlocale(LC_NUMERIC, m_previous.c_str());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

} // namespace

class TestFormatting : public QObject {
    Q_OBJECT

private slots:
    void mainStory_data();
    void mainStory();
    void fontTableSymbolFonts_keepTheirNames_data();
    void fontTableSymbolFonts_keepTheirNames();
    void newFace_eastAsianSlotAndFontTable_data();
    void newFace_eastAsianSlotAndFontTable();
    void newFontTable_takesAFreeName_data();
    void newFontTable_takesAFreeName();
    void eastAsianFace_hintsAndParagraphMarks_data();
    void eastAsianFace_hintsAndParagraphMarks();
    void symbolFontsThroughStyles_keepTheirNames_data();
    void symbolFontsThroughStyles_keepTheirNames();
    void prefixesAndEncodings_data();
    void prefixesAndEncodings();
    void defaultNamespace_equationTakesDeclaredPrefix();
    void headerAndFooterPasses_data();
    void headerAndFooterPasses();
    void collapsedSelection_changesNothing();
    void decimalCommaLocale_sizesStillRead();
    void invalidValues_fail_data();
    void invalidValues_fail();
    void colorText_data();
    void colorText();
    void color_replacesTextFills_data();
    void color_replacesTextFills();
    void trackedChanges_recordOldProperties_data();
    void trackedChanges_recordOldProperties();
    void trackedChanges_dateIsNow();

private:
    QTemporaryDir m_dir;
};

void TestFormatting::mainStory_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");

    QTest::newRow("bare run gets properties, mark gets pPr/rPr")
        << "<w:p><w:r><w:t>a</w:t></w:r></w:p>"
        << "<w:p>" + changedMark + "<w:r>" + changedRun + "<w:t>a</w:t></w:r></w:p>";
    QTest::newRow("Latin and cs theme fonts and theme colours go; East Asian theme, hint stay")
        << "<w:p><w:r><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" w:hAnsiTheme=\"minorHAnsi\" "
           "w:eastAsiaTheme=\"minorEastAsia\" w:cstheme=\"minorBidi\" w:hint=\"eastAsia\"/>"
           "<w:color w:val=\"1F3864\" w:themeColor=\"accent1\" w:themeShade=\"80\" w:themeTint=\"99\"/>"
           "</w:rPr><w:t>a</w:t></w:r></w:p>"
        << "<w:p>" + changedMark +
               "<w:r><w:rPr><w:rFonts w:eastAsiaTheme=\"minorEastAsia\" w:hint=\"eastAsia\" w:ascii=\"Arial\" "
               "w:hAnsi=\"Arial\" w:cs=\"Arial\"/><w:color w:val=\"FF0000\"/><w:sz w:val=\"24\"/>"
               "<w:szCs w:val=\"24\"/></w:rPr><w:t>a</w:t></w:r></w:p>";
    QTest::newRow("Chinese text keeps its East Asian face")
        << "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Calibri\" w:eastAsia=\"MS Mincho\" w:cs=\"Arial Unicode\"/>"
           "<w:sz w:val=\"40\"/><w:szCs w:val=\"18\"/></w:rPr><w:t>\xE6\x97\xA5</w:t></w:r></w:p>"
        << "<w:p>" + changedMark +
               "<w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:eastAsia=\"MS Mincho\" w:cs=\"Arial\" "
               "w:hAnsi=\"Arial\"/><w:color w:val=\"FF0000\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"
               "</w:rPr><w:t>\xE6\x97\xA5</w:t></w:r></w:p>";
    QTest::newRow("right-to-left run keeps its complex-script font and theme")
        << "<w:p><w:r><w:rPr><w:rFonts w:cs=\"Traditional Arabic\" w:cstheme=\"minorBidi\"/><w:rtl/></w:rPr>"
           "<w:t>a</w:t></w:r></w:p>"
        << "<w:p>" + changedMark +
               "<w:r><w:rPr><w:rFonts w:cs=\"Traditional Arabic\" w:cstheme=\"minorBidi\" w:ascii=\"Arial\" "
               "w:hAnsi=\"Arial\"/><w:color w:val=\"FF0000\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"
               "<w:rtl/></w:rPr><w:t>a</w:t></w:r></w:p>";
    QTest::newRow("w:cs switched off is no complex script")
        << "<w:p><w:r><w:rPr><w:rFonts w:cs=\"David\"/><w:cs w:val=\"0\"/></w:rPr><w:t>a</w:t></w:r></w:p>"
        << "<w:p>" + changedMark +
               "<w:r><w:rPr><w:rFonts w:cs=\"Arial\" w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>"
               "<w:color w:val=\"FF0000\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:cs w:val=\"0\"/>"
               "</w:rPr><w:t>a</w:t></w:r></w:p>";
    QTest::newRow("Arabic letters without w:rtl keep the cs slot")
        << "<w:p><w:r><w:t>\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85</w:t></w:r></w:p>"
        << "<w:p>" + changedMark +
               "<w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:color w:val=\"FF0000\"/>"
               "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr>"
               "<w:t>\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85</w:t></w:r></w:p>";
    QTest::newRow("symbol font keeps its name, w:sym its font; size and colour apply")
        << "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Wingdings\" w:hAnsi=\"wingdings\"/></w:rPr><w:t>\xEF\x81\xB6</w:t>"
           "</w:r><w:r><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r></w:p>"
        << "<w:p>" + changedMark +
               "<w:r><w:rPr><w:rFonts w:ascii=\"Wingdings\" w:hAnsi=\"wingdings\"/><w:color w:val=\"FF0000\"/>"
               "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr><w:t>\xEF\x81\xB6</w:t></w:r><w:r>" +
               changedRun + "<w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r></w:p>";
    QTest::newRow("new children take their schema places; extensions and rPrChange stay behind")
        << "<w:p><w:r><w:rPr><w:rStyle w:val=\"E\"/><w:b/><w:spacing w:val=\"2\"/><w:u w:val=\"single\"/>"
           "<w:lang w:val=\"de-DE\"/><w14:glow w14:rad=\"1\"/><w:rPrChange w:id=\"1\"><w:rPr><w:i/></w:rPr>"
           "</w:rPrChange></w:rPr><w:t>a</w:t></w:r></w:p>"
        << "<w:p>" + changedMark +
               "<w:r><w:rPr><w:rStyle w:val=\"E\"/><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" "
               "w:cs=\"Arial\"/><w:b/><w:color w:val=\"FF0000\"/><w:spacing w:val=\"2\"/><w:sz w:val=\"24\"/>"
               "<w:szCs w:val=\"24\"/><w:u w:val=\"single\"/><w:lang w:val=\"de-DE\"/><w14:glow w14:rad=\"1\"/>"
               "<w:rPrChange w:id=\"1\"><w:rPr><w:i/></w:rPr></w:rPrChange></w:rPr><w:t>a</w:t></w:r></w:p>";
    QTest::newRow("paragraph mark properties go before sectPr, after revision marks")
        << "<w:p><w:pPr><w:pStyle w:val=\"H\"/><w:jc w:val=\"center\"/><w:rPr><w:ins w:id=\"3\"/></w:rPr>"
           "</w:pPr></w:p><w:p><w:pPr><w:jc w:val=\"left\"/><w:sectPr/></w:pPr></w:p>"
        << "<w:p><w:pPr><w:pStyle w:val=\"H\"/><w:jc w:val=\"center\"/><w:rPr><w:ins w:id=\"3\"/>"
           "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
           "<w:color w:val=\"FF0000\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr></w:pPr></w:p>"
           "<w:p><w:pPr><w:jc w:val=\"left\"/>" +
               changedRun + "<w:sectPr/></w:pPr></w:p>";
    QTest::newRow("runs in wrappers, revisions, fields and nested tables")
        << "<w:p><w:hyperlink r:id=\"x\"><w:r><w:t>1</w:t></w:r></w:hyperlink><w:smartTag><w:r><w:t>2</w:t></w:r>"
           "</w:smartTag><w:customXml><w:r><w:t>3</w:t></w:r></w:customXml><w:ins><w:r><w:t>4</w:t></w:r></w:ins>"
           "<w:del><w:r><w:delText>5</w:delText></w:r></w:del><w:fldSimple><w:r><w:t>6</w:t></w:r></w:fldSimple>"
           "</w:p><w:sdt><w:sdtPr><w:rPr><w:b/></w:rPr></w:sdtPr><w:sdtContent><w:tbl><w:tr><w:tc><w:tbl><w:tr>"
           "<w:tc><w:p><w:r><w:t>7</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl></w:sdtContent></w:sdt>"
        << "<w:p>" + changedMark + "<w:hyperlink r:id=\"x\"><w:r>" + changedRun + "<w:t>1</w:t></w:r></w:hyperlink>" +
               "<w:smartTag><w:r>" + changedRun + "<w:t>2</w:t></w:r></w:smartTag><w:customXml><w:r>" + changedRun +
               "<w:t>3</w:t></w:r></w:customXml><w:ins><w:r>" + changedRun + "<w:t>4</w:t></w:r></w:ins><w:del><w:r>" +
               changedRun + "<w:delText>5</w:delText></w:r></w:del><w:fldSimple><w:r>" + changedRun +
               "<w:t>6</w:t></w:r></w:fldSimple></w:p><w:sdt><w:sdtPr><w:rPr><w:b/></w:rPr></w:sdtPr><w:sdtContent>"
               "<w:tbl><w:tr><w:tc><w:tbl><w:tr><w:tc><w:p>" +
               changedMark + "<w:r>" + changedRun +
               "<w:t>7</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl></w:sdtContent></w:sdt>";
    // Equations keep their math face; size and colour apply.
    QTest::newRow("equation runs: w:rPr after m:rPr, made where missing; the math face stays")
        << "<w:p><m:oMathPara><m:oMath><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><w:rPr><w:rFonts "
           "w:ascii=\"Cambria Math\" w:hAnsi=\"Cambria Math\"/><w:sz w:val=\"28\"/></w:rPr><m:t>x</m:t></m:r>"
           "<m:sSup><m:e><m:r><m:rPr><m:sty m:val=\"i\"/></m:rPr><m:t>y</m:t></m:r></m:e><m:sup><m:r><m:t>2</m:t>"
           "</m:r></m:sup></m:sSup></m:oMath></m:oMathPara></w:p>"
        << "<w:p>" + changedMark +
               "<m:oMathPara><m:oMath><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><w:rPr><w:rFonts "
               "w:ascii=\"Cambria Math\" w:hAnsi=\"Cambria Math\"/>" +
               changedEquation +
               "</w:rPr><m:t>x</m:t></m:r><m:sSup><m:e><m:r><m:rPr><m:sty m:val=\"i\"/></m:rPr><w:rPr>" +
               changedEquation + "</w:rPr><m:t>y</m:t></m:r></m:e><m:sup><m:r><w:rPr>" + changedEquation +
               "</w:rPr><m:t>2</m:t></m:r></m:sup></m:sSup></m:oMath></m:oMathPara></w:p>";
    QTest::newRow("whitespace-only text and whitespace between elements survive")
        << "<w:p>\r\n  <w:r><w:t xml:space=\"preserve\">   </w:t></w:r>\r\n</w:p>"
        << "<w:p>" + changedMark + "\r\n  <w:r>" + changedRun + "<w:t xml:space=\"preserve\">   </w:t></w:r>\r\n</w:p>";
    // The references make the part's line ends read as readers read them: CR LF is LF.
    QTest::newRow("carriage returns written as references stay carriage returns")
        << "<w:p><w:r><w:t xml:space=\"preserve\">a&#xD;b&#x000d;c&#13;&#10;d\r\ne</w:t></w:r></w:p>"
        << "<w:p>" + changedMark + "<w:r>" + changedRun +
               "<w:t xml:space=\"preserve\">a&#13;b&#13;c&#13;\nd\ne</w:t></w:r></w:p>";
    QTest::newRow("text box content is not part of the main story")
        << "<w:p><w:r><w:pict><v:shape style=\"position:absolute\"><v:textbox><w:txbxContent><w:p><w:r>"
           "<w:t>box</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>"
        << "<w:p>" + changedMark + "<w:r>" + changedRun +
               "<w:pict><v:shape style=\"position:absolute\"><v:textbox><w:txbxContent><w:p><w:r>"
               "<w:t>box</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>";
}

void TestFormatting::mainStory()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    const QString source = fixture::writeBody(m_dir.path(), body);
    const QByteArray saved = savedPart(source, "word/document.xml",
                                       [](word::Application& application) { setFonts(application.selection()); });
    QCOMPARE(QString::fromUtf8(saved), QString::fromUtf8(fixture::documentXml(expected)));
}

void TestFormatting::fontTableSymbolFonts_keepTheirNames_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("savedFonts");
    QTest::newRow("symbol character set") << "02"
                                          << "<w:rFonts w:ascii=\"Fancy Dingbats\"/>";
    QTest::newRow("ANSI character set") << "00"
                                        << "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>";
}

void TestFormatting::fontTableSymbolFonts_keepTheirNames()
{
    QFETCH(QString, charset);
    QFETCH(QString, savedFonts);
    fixture::Document document;
    document.body = "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Fancy Dingbats\"/></w:rPr><w:t>a</w:t></w:r></w:p>";
    document.fontTable = "<w:font w:name=\"Fancy Dingbats\"><w:charset w:val=\"" + charset + "\"/></w:font>";
    const QString source = fixture::write(m_dir.path(), document, "symbols.docx");
    const QByteArray saved = savedPart(source, "word/document.xml",
                                       [](word::Application& application) { setFonts(application.selection()); });
    QCOMPARE(QString::fromUtf8(saved),
             QString::fromUtf8(fixture::documentXml("<w:p>" + changedMark + "<w:r><w:rPr>" + savedFonts +
                                                    "<w:color w:val=\"FF0000\"/><w:sz w:val=\"24\"/>"
                                                    "<w:szCs w:val=\"24\"/></w:rPr><w:t>a</w:t></w:r></w:p>")));
}

void TestFormatting::newFace_eastAsianSlotAndFontTable_data()
{
    QTest::addColumn<QString>("fontTable"); // "-": the document has none
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("eastAsia"); // the run's w:eastAsia afterwards
    QTest::addColumn<QStringList>("tableNames");

    const QString calibri = "<w:font w:name=\"Calibri\"><w:charset w:val=\"00\"/></w:font>";
    const QString sun = "\xE6\x97\xA5";
    const QString simSun = "<w:font w:name=\"SimSun\"><w:charset w:val=\"86\"/></w:font>";
    QTest::newRow("an East Asian face by the table's character set: the East Asian slot too")
        << calibri + simSun << "simsun" << sun << "simsun" << QStringList{"Calibri", "SimSun"};
    QTest::newRow("Latin text only: an East Asian face leaves the East Asian slot")
        << calibri + simSun << "SimSun"
        << "a"
        << "MS Mincho" << QStringList{"Calibri", "SimSun"};
    QTest::newRow("a Latin face in the table: the East Asian face stays")
        << calibri + simSun << "calibri" << sun << "MS Mincho" << QStringList{"Calibri", "SimSun"};
    QTest::newRow("a face the table lacks gets its entry")
        << calibri << "No Such Face" << sun << "MS Mincho" << QStringList{"Calibri", "No Such Face"};
    QTest::newRow("an installed Latin face, as fontconfig knows it")
        << calibri << "DejaVu Sans" << sun << "MS Mincho" << QStringList{"Calibri", "DejaVu Sans"};
    QTest::newRow("no font table: one is made, naming the face")
        << "-"
        << "No Such Face" << sun << "MS Mincho" << QStringList{"No Such Face"};
}

void TestFormatting::newFace_eastAsianSlotAndFontTable()
{
    QFETCH(QString, fontTable);
    QFETCH(QString, face);
    QFETCH(QString, text);
    QFETCH(QString, eastAsia);
    QFETCH(QStringList, tableNames);
    fixture::Document fixtureDocument = fixture::withBody(
        "<w:p><w:r><w:rPr><w:rFonts w:eastAsiaTheme=\"minorEastAsia\" w:eastAsia=\"MS Mincho\"/></w:rPr>"
        "<w:t>" +
        text + "</w:t></w:r></w:p>");
    fixtureDocument.fontTable = fontTable == "-" ? QString() : fontTable;
    const QString source = fixture::write(m_dir.path(), fixtureDocument, "faces.docx");
    docx::DocxDocument document;
    QVERIFY(document.open(source.toStdString()));
    document.replaceFormattingInMainStory(std::nullopt, {face.toStdString(), std::nullopt, std::nullopt});
    const QString target = source + ".out.docx";
    QVERIFY(document.saveAs(target.toStdString()));

    pugi::xml_document body;
    const QByteArray bodyXml = fixture::readEntry(target, "word/document.xml");
    QVERIFY(body.load_buffer(bodyXml.constData(), static_cast<std::size_t>(bodyXml.size())));
    const pugi::xml_node fonts = body.select_node("//w:r/w:rPr/w:rFonts").node();
    QCOMPARE(QString::fromUtf8(fonts.attribute("w:eastAsia").value()), eastAsia);
    QCOMPARE(fonts.attribute("w:eastAsiaTheme").empty(), eastAsia == face);

    const QByteArray tableXml = fixture::readEntry(target, "word/fontTable.xml");
    QVERIFY(!tableXml.isNull());
    if (fontTable == "-") {
        // A part of its own: linked from the main part and typed, as the word processor writes it.
        QVERIFY(tableXml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:fonts "
                                    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"));
        QVERIFY(fixture::readEntry(target, "word/_rels/document.xml.rels")
                    .contains("Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable\" "
                              "Target=\"fontTable.xml\"/>"));
        QVERIFY(fixture::readEntry(target, "[Content_Types].xml")
                    .contains("<Override PartName=\"/word/fontTable.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml\"/>"));
        docx::DocxDocument reopened;
        QVERIFY(reopened.open(target.toStdString()));
    }
    pugi::xml_document table;
    table.load_buffer(tableXml.constData(), static_cast<std::size_t>(tableXml.size()));
    QStringList names;
    for (pugi::xpath_node font : table.select_nodes("//w:font")) {
        names << QString::fromUtf8(font.node().attribute("w:name").value());
        // what this machine knows of a new face: a Latin character set if anything
        const pugi::xml_node characterSet = font.node().child("w:charset");
        QVERIFY(!characterSet || names.last() == "SimSun" ||
                QByteArray(characterSet.attribute("w:val").value()) == "00");
    }
    QCOMPARE(names, tableNames);
}

void TestFormatting::newFontTable_takesAFreeName_data()
{
    QTest::addColumn<QString>("entry");    // an entry added to a package without a font table
    QTest::addColumn<QString>("override"); // a content type added for a part of this name
    QTest::newRow("an unlinked entry named fontTable.xml") << "word/fontTable.xml" << QString();
    QTest::newRow("a content type for a missing fontTable.xml") << QString() << "/word/FontTable.xml";
}

// A second entry or Override of one name would make the package unreadable.
void TestFormatting::newFontTable_takesAFreeName()
{
    QFETCH(QString, entry);
    QFETCH(QString, override);
    fixture::Entries entries = fixture::entriesOf(fixture::withBody(fixture::paragraph(fixture::run("a"))));
    QCOMPARE(entries[0].first, QString("[Content_Types].xml"));
    if (!override.isEmpty()) {
        entries[0].second.replace("</Types>", "<Override PartName=\"" + override.toUtf8() +
                                                  "\" ContentType=\"application/xml\"/></Types>");
    }
    if (!entry.isEmpty()) {
        entries.append({entry, "<unrelated/>"});
    }
    const QString source = m_dir.filePath("taken.docx");
    QVERIFY(fixture::writeZip(source, entries));
    docx::DocxDocument document;
    QVERIFY(document.open(source.toStdString()));
    document.replaceFormattingInMainStory(std::nullopt, {std::string("Arial"), std::nullopt, std::nullopt});
    const QString target = source + ".out.docx";
    QVERIFY(document.saveAs(target.toStdString()));

    QVERIFY(fixture::readEntry(target, "word/fontTable1.xml").contains("w:name=\"Arial\""));
    if (!entry.isEmpty()) {
        QCOMPARE(fixture::readEntry(target, entry), QByteArray("<unrelated/>"));
    }
    QVERIFY(fixture::readEntry(target, "word/_rels/document.xml.rels").contains("Target=\"fontTable1.xml\""));
    const QByteArray types = fixture::readEntry(target, "[Content_Types].xml");
    QVERIFY(types.contains("<Override PartName=\"/word/fontTable1.xml\""));
    QCOMPARE(types.count("PartName=\"/word/fontTable.xml\"") + types.count("PartName=\"/word/FontTable.xml\""),
             override.isEmpty() ? 0 : 1);
}

void TestFormatting::eastAsianFace_hintsAndParagraphMarks_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("expected"); // after setting SimSun, an East Asian face

    const QString latinSlots = "w:ascii=\"SimSun\" w:hAnsi=\"SimSun\" w:cs=\"SimSun\"";
    const QString allSlots = latinSlots + " w:eastAsia=\"SimSun\"";
    const QString sun = "\xE6\x97\xA5";
    QTest::newRow("a run marked East Asian by its hint")
        << "<w:p><w:r><w:rPr><w:rFonts w:hint=\"eastAsia\"/></w:rPr><w:t>a</w:t></w:r></w:p>"
        << "<w:p><w:pPr><w:rPr><w:rFonts " + latinSlots +
               "/></w:rPr></w:pPr><w:r><w:rPr><w:rFonts w:hint=\"eastAsia\" " + allSlots +
               "/></w:rPr><w:t>a</w:t></w:r></w:p>";
    QTest::newRow("the mark of a paragraph with Chinese text")
        << "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:t>" + sun + "</w:t></w:r></w:p>"
        << "<w:p><w:pPr><w:rPr><w:rFonts " + allSlots + "/></w:rPr></w:pPr><w:r><w:rPr><w:rFonts " + latinSlots +
               "/></w:rPr><w:t>a</w:t></w:r><w:r><w:rPr><w:rFonts " + allSlots + "/></w:rPr><w:t>" + sun +
               "</w:t></w:r></w:p>";
    QTest::newRow("the mark of a Latin paragraph")
        << "<w:p><w:r><w:t>a</w:t></w:r></w:p>"
        << "<w:p><w:pPr><w:rPr><w:rFonts " + latinSlots + "/></w:rPr></w:pPr><w:r><w:rPr><w:rFonts " + latinSlots +
               "/></w:rPr><w:t>a</w:t></w:r></w:p>";
}

void TestFormatting::eastAsianFace_hintsAndParagraphMarks()
{
    QFETCH(QString, paragraph);
    QFETCH(QString, expected);
    fixture::Document fixtureDocument = fixture::withBody(paragraph);
    fixtureDocument.fontTable = "<w:font w:name=\"SimSun\"><w:charset w:val=\"86\"/></w:font>";
    const QString source = fixture::write(m_dir.path(), fixtureDocument, "hints.docx");
    docx::DocxDocument document;
    QVERIFY(document.open(source.toStdString()));
    document.replaceFormattingInMainStory(std::nullopt, {std::string("SimSun"), std::nullopt, std::nullopt});
    const QString target = source + ".out.docx";
    QVERIFY(document.saveAs(target.toStdString()));
    QCOMPARE(QString::fromUtf8(fixture::readEntry(target, "word/document.xml")),
             QString::fromUtf8(fixture::documentXml(expected)));
}

void TestFormatting::symbolFontsThroughStyles_keepTheirNames_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<bool>("named"); // the run gets the new name

    QTest::newRow("a character style's symbol font")
        << "<w:p><w:r><w:rPr><w:rStyle w:val=\"Bullets\"/></w:rPr><w:t>a</w:t></w:r></w:p>" << false;
    QTest::newRow("through the character style's base")
        << "<w:p><w:r><w:rPr><w:rStyle w:val=\"BulletsChild\"/></w:rPr><w:t>a</w:t></w:r></w:p>" << false;
    QTest::newRow("a paragraph style's symbol font")
        << "<w:p><w:pPr><w:pStyle w:val=\"Dingbats\"/></w:pPr><w:r><w:t>a</w:t></w:r></w:p>" << false;
    QTest::newRow("a direct face wins over the style's")
        << "<w:p><w:r><w:rPr><w:rStyle w:val=\"Bullets\"/><w:rFonts w:ascii=\"Calibri\"/></w:rPr><w:t>a</w:t>"
           "</w:r></w:p>"
        << true;
    QTest::newRow("a character style's theme face wins over the paragraph style's")
        << "<w:p><w:pPr><w:pStyle w:val=\"Dingbats\"/></w:pPr><w:r><w:rPr><w:rStyle w:val=\"Themed\"/></w:rPr>"
           "<w:t>a</w:t></w:r></w:p>"
        << true;
    QTest::newRow("a style of letters") << "<w:p><w:pPr><w:pStyle w:val=\"Letters\"/></w:pPr><w:r><w:t>a</w:t></w:r>"
                                           "</w:p>"
                                        << true;
}

void TestFormatting::symbolFontsThroughStyles_keepTheirNames()
{
    QFETCH(QString, paragraph);
    QFETCH(bool, named);
    fixture::Document document = fixture::withBody(paragraph);
    document.styles =
        "<w:style w:type=\"character\" w:styleId=\"Bullets\"><w:rPr><w:rFonts w:ascii=\"Wingdings\" "
        "w:hAnsi=\"Wingdings\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"BulletsChild\"><w:basedOn w:val=\"Bullets\"/></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Themed\"><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\"/>"
        "</w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Dingbats\"><w:rPr><w:rFonts w:ascii=\"Fancy Dingbats\"/></w:rPr>"
        "</w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Letters\"><w:rPr><w:rFonts w:ascii=\"Georgia\"/></w:rPr>"
        "</w:style>";
    document.fontTable = "<w:font w:name=\"Fancy Dingbats\"><w:charset w:val=\"02\"/></w:font>";
    const QString source = fixture::write(m_dir.path(), document, "style-symbols.docx");
    const QByteArray saved = savedPart(source, "word/document.xml",
                                       [](word::Application& application) { setFonts(application.selection()); });
    pugi::xml_document tree;
    QVERIFY(tree.load_buffer(saved.constData(), static_cast<std::size_t>(saved.size())));
    const pugi::xml_node fonts = tree.select_node("//w:r/w:rPr/w:rFonts").node();
    QCOMPARE(QString::fromUtf8(fonts.attribute("w:ascii").value()) == "Arial", named);
}

void TestFormatting::prefixesAndEncodings_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray transitional = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    QTest::newRow("ns0 prefix")
        << "<?xml version=\"1.0\"?>\n<ns0:document xmlns:ns0=\"" + transitional +
               "\"><ns0:body><ns0:p><ns0:r><ns0:t>a</ns0:t></ns0:r></ns0:p></ns0:body></ns0:document>\n"
        << "<?xml version=\"1.0\"?>\n<ns0:document xmlns:ns0=\"" + transitional +
               "\"><ns0:body><ns0:p><ns0:pPr><ns0:rPr><ns0:rFonts ns0:ascii=\"Arial\" ns0:hAnsi=\"Arial\" "
               "ns0:cs=\"Arial\"/></ns0:rPr></ns0:pPr><ns0:r><ns0:rPr><ns0:rFonts "
               "ns0:ascii=\"Arial\" ns0:hAnsi=\"Arial\" ns0:cs=\"Arial\"/></ns0:rPr>"
               "<ns0:t>a</ns0:t></ns0:r></ns0:p></ns0:body></ns0:document>\n";
    QTest::newRow("two prefixes bound to WordprocessingML: new elements take their parent's; unprefixed attributes are "
                  "in no namespace")
        << "<w:document xmlns:w=\"" + transitional + "\" xmlns:ns0=\"" + transitional +
               "\"><w:body><ns0:p><w:r><ns0:rPr><ns0:rFonts ns0:asciiTheme=\"minorHAnsi\" w:hAnsi=\"Old\" "
               "ascii=\"Kept\"/></ns0:rPr><ns0:t>a</ns0:t></w:r></ns0:p></w:body></w:document>"
        << "<w:document xmlns:w=\"" + transitional + "\" xmlns:ns0=\"" + transitional +
               "\"><w:body><ns0:p><ns0:pPr><ns0:rPr><ns0:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" "
               "w:cs=\"Arial\"/></ns0:rPr></ns0:pPr><w:r><ns0:rPr><ns0:rFonts w:hAnsi=\"Arial\" ascii=\"Kept\" "
               "w:ascii=\"Arial\" w:cs=\"Arial\"/></ns0:rPr><ns0:t>a</ns0:t></w:r></ns0:p>"
               "</w:body></w:document>";
    QTest::newRow("Strict namespace, byte-order mark, single quotes")
        << QByteArray("\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\r\n<w:document "
                      "xmlns:w='http://purl.oclc.org/ooxml/wordprocessingml/main' w:conformance='strict'><w:body>"
                      "<w:p><w:r><w:t>a</w:t></w:r></w:p></w:body></w:document>")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<w:document "
                      "xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\" "
                      "w:conformance=\"strict\"><w:body><w:p><w:pPr>"
                      "<w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" "
                      "w:cs=\"Arial\"/></w:rPr></w:pPr>"
                      "<w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/></w:rPr>"
                      "<w:t>a</w:t></w:r></w:p></w:body></w:document>");
    QTest::newRow("WordprocessingML bound on an inner element only")
        << "<x:document xmlns:x=\"" + transitional + "\"><x:body><w:p xmlns:w=\"" + transitional +
               "\"><w:r><w:t>a</w:t></w:r></w:p></x:body></x:document>"
        << "<x:document xmlns:x=\"" + transitional + "\"><x:body><w:p xmlns:w=\"" + transitional + "\"><w:pPr>" +
               arialFonts("w:", "x:") + "</w:pPr><w:r>" + arialFonts("w:", "x:") +
               "<w:t>a</w:t></w:r></w:p></x:body>"
               "</x:document>";
    QTest::newRow("default namespace WordprocessingML, w bound elsewhere: a free prefix is declared")
        << "<document xmlns=\"" + transitional +
               "\" xmlns:w=\"urn:other\"><body><p><r><w:t>x</w:t><t>a</t></r>"
               "</p></body></document>"
        << "<document xmlns=\"" + transitional + "\" xmlns:w=\"urn:other\" xmlns:w1=\"" + transitional +
               "\"><body><p><pPr>" + arialFonts("", "w1:") + "</pPr><r>" + arialFonts("", "w1:") +
               "<w:t>x</w:t><t>a</t></r></p></body></document>";
    QTest::newRow("w rebound to another namespace inside: that paragraph is not WordprocessingML")
        << "<w:document xmlns:w=\"" + transitional +
               "\"><w:body><w:p><w:r><w:t>a</w:t></w:r></w:p>"
               "<v:x xmlns:v=\"urn:v\"><w:p xmlns:w=\"urn:other\"><w:r><w:t>b</w:t></w:r></w:p></v:x>"
               "</w:body></w:document>"
        << "<w:document xmlns:w=\"" + transitional + "\"><w:body><w:p><w:pPr>" + arialFonts("w:", "w:") +
               "</w:pPr><w:r>" + arialFonts("w:", "w:") +
               "<w:t>a</w:t></w:r></w:p><v:x xmlns:v=\"urn:v\">"
               "<w:p xmlns:w=\"urn:other\"><w:r><w:t>b</w:t></w:r></w:p></v:x></w:body></w:document>";
    QTest::newRow("default namespace declared below the root where w means another: a free prefix on the root")
        << "<w:document xmlns:w=\"" + transitional +
               "\"><w:body><v:x xmlns:v=\"urn:v\" xmlns:w=\"urn:other\">"
               "<p xmlns=\"" +
               transitional + "\"><r><t>a</t></r></p></v:x></w:body></w:document>"
        << "<w:document xmlns:w=\"" + transitional + "\" xmlns:w1=\"" + transitional +
               "\"><w:body><v:x xmlns:v=\"urn:v\" xmlns:w=\"urn:other\"><p xmlns=\"" + transitional + "\"><pPr>" +
               arialFonts("", "w1:") + "</pPr><r>" + arialFonts("", "w1:") +
               "<t>a</t></r></p></v:x></w:body></w:document>";
    QTest::newRow("a prefix XML does not allow binds nothing: the result stays readable")
        << "<w:document xmlns:-=\"" + transitional +
               "\"><w:body><w:p><w:r><w:t>a</w:t></w:r></w:p></w:body></w:document>"
        << "<w:document xmlns:-=\"" + transitional + "\" xmlns:w=\"" + transitional + "\"><w:body><w:p><w:pPr>" +
               arialFonts("w:", "w:") + "</w:pPr><w:r>" + arialFonts("w:", "w:") +
               "<w:t>a</w:t></w:r></w:p></w:body></w:document>";
    QTest::newRow("default namespace: attributes get a declared prefix")
        << "<document xmlns=\"" + transitional + "\"><body><p><r><t>a</t></r></p></body></document>"
        << "<document xmlns=\"" + transitional + "\" xmlns:w=\"" + transitional +
               "\"><body><p><pPr><rPr><rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" "
               "w:cs=\"Arial\"/></rPr></pPr><r><rPr><rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" "
               "w:cs=\"Arial\"/></rPr><t>a</t></r></p></body></document>";
}

void TestFormatting::prefixesAndEncodings()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, expected);
    fixture::Entries entries = fixture::entriesOf({});
    entries[2].second = document;
    const QString source = m_dir.filePath("prefixes.docx");
    QVERIFY(fixture::writeZip(source, entries));
    const QByteArray saved = savedPart(source, "word/document.xml", [](word::Application& application) {
        application.selection().wholeStory();
        application.selection().setFontName("Arial");
    });
    QCOMPARE(saved, expected);
}

// An equation keeps its face, so a colour is what gives its run a new w:rPr.
void TestFormatting::defaultNamespace_equationTakesDeclaredPrefix()
{
    const QByteArray transitional = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    const QByteArray math = "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\"";
    fixture::Entries entries = fixture::entriesOf({});
    entries[2].second = "<document xmlns=\"" + transitional + "\" " + math +
                        "><body><p><m:oMath><m:r><m:t>a</m:t></m:r></m:oMath></p></body></document>";
    const QString source = m_dir.filePath("equation.docx");
    QVERIFY(fixture::writeZip(source, entries));
    const QByteArray saved = savedPart(source, "word/document.xml", [](word::Application& application) {
        application.selection().wholeStory();
        application.selection().setFontName("Arial");
        application.selection().setFontColor(0x0000FF);
    });
    QCOMPARE(saved, "<document xmlns=\"" + transitional + "\" " + math + " xmlns:w=\"" + transitional +
                        "\"><body><p><pPr><rPr><rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
                        "<color w:val=\"FF0000\"/></rPr></pPr><m:oMath><m:r><w:rPr><w:color w:val=\"FF0000\"/>"
                        "</w:rPr><m:t>a</m:t></m:r></m:oMath></p></body></document>");
}

void TestFormatting::headerAndFooterPasses_data()
{
    QTest::addColumn<int>("seekView");
    QTest::addColumn<QStringList>("changedParts");

    // Two sections: the first references header1 (default) and header2 (first page), the
    // last references header2 again (default), header3 (even) and footer1.
    QTest::newRow("current page header reaches every header")
        << word::wdSeekCurrentPageHeader << QStringList{"header1", "header2", "header3"};
    QTest::newRow("current page footer reaches every footer")
        << word::wdSeekCurrentPageFooter << QStringList{"footer1"};
    QTest::newRow("first page header") << 2 << QStringList{"header2"};
    QTest::newRow("even pages header") << 3 << QStringList{"header3"};
    QTest::newRow("back to the main document") << word::wdSeekMainDocument << QStringList{"document"};
}

void TestFormatting::headerAndFooterPasses()
{
    QFETCH(int, seekView);
    QFETCH(QStringList, changedParts);
    const QString text = "<w:p><w:r><w:t>x</w:t></w:r></w:p>";
    fixture::Document document;
    document.body = text +
                    "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH1\"/>"
                    "<w:headerReference w:type=\"first\" r:id=\"rIdH2\"/><w:titlePg/></w:sectPr></w:pPr></w:p>" +
                    text +
                    "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH2\"/>"
                    "<w:headerReference w:type=\"even\" r:id=\"rIdH3\"/>"
                    "<w:footerReference w:type=\"default\" r:id=\"rIdF1\"/></w:sectPr>";
    document.headers = QStringList{text, text, text};
    document.footers = QStringList{text};
    const QString source = fixture::write(m_dir.path(), document);

    docx::NativeAutomation automation;
    auto application = automation.start();
    application->open(source.toStdString());
    QCOMPARE(application->viewType(), std::string("3"));
    application->setSeekView(seekView);
    setFonts(application->selection());
    const QString target = m_dir.filePath("passes-out.docx");
    application->activeDocument().saveAs(target.toStdString());
    application->quit();

    for (const char* part : {"document", "header1", "header2", "header3", "footer1"}) {
        const QString name = QStringLiteral("word/%1.xml").arg(part);
        const bool changed = fixture::readEntry(target, name) != fixture::readEntry(source, name);
        QVERIFY2(changed == changedParts.contains(part), qPrintable(name));
    }
}

void TestFormatting::collapsedSelection_changesNothing()
{
    const QString source = fixture::writeBody(m_dir.path(), "<w:p><w:r><w:t>a</w:t></w:r></w:p>");
    const QByteArray saved = savedPart(source, "word/document.xml", [](word::Application& application) {
        // Right after opening the selection is an insertion point at the start.
        application.selection().setFontName("Arial");
        application.selection().setFontSize(*word::FontSize::nearest(12));
        application.setSeekView(word::wdSeekCurrentPageHeader);
        application.selection().wholeStory(); // the header story: the body is not selected
        application.selection().setFontName("Arial");
    });
    QCOMPARE(saved, fixture::readEntry(source, "word/document.xml"));
}

void TestFormatting::decimalCommaLocale_sizesStillRead()
{
    const DecimalCommaLocale locale;
    if (!locale.active()) {
        QSKIP("no locale with a decimal comma is installed");
    }
    fixture::Document document = fixture::withBody("<w:p><w:r><w:t>a</w:t></w:r></w:p>"
                                                   "<w:p><w:pPr><w:pStyle w:val=\"Measure\"/></w:pPr>"
                                                   "<w:r><w:t>b</w:t></w:r></w:p>");
    document.styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"21\"/></w:rPr></w:rPrDefault>"
                      "</w:docDefaults><w:style w:type=\"paragraph\" w:styleId=\"Measure\"><w:rPr>"
                      "<w:sz w:val=\"7.5pt\"/></w:rPr></w:style>";
    const QString source = fixture::write(m_dir.path(), document, "comma.docx");

    // Sizes in the XML are read the same in every locale.
    docx::DocxDocument opened;
    QVERIFY(opened.open(source.toStdString()));
    QList<int> sizes;
    for (const docx::FormatTarget& target : docx::collectFormatTargets(opened.mainStory())) {
        if (!target.paragraphMark) {
            sizes << opened.effectiveHalfPoints(target);
        }
    }
    QCOMPARE(sizes, (QList<int>{21, 15}));
}

void TestFormatting::invalidValues_fail_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("description");
    QTest::newRow("empty name") << 1 << "The font name is empty.";
    QTest::newRow("colour beyond RGB") << 2 << "The colour 16777216 is not an RGB colour.";
    QTest::newRow("replace one") << 5 << "Find.Execute supports only Replace:=wdReplaceAll (2).";
}

void TestFormatting::invalidValues_fail()
{
    QFETCH(int, operation);
    QFETCH(QString, description);
    const QString source = fixture::writeBody(m_dir.path(), "<w:p><w:r><w:t>a</w:t></w:r></w:p>");
    docx::NativeAutomation automation;
    auto application = automation.start();
    application->open(source.toStdString());
    word::Selection& selection = application->selection();
    selection.wholeStory();
    try {
        switch (operation) {
        case 1:
            selection.setFontName("");
            break;
        case 2:
            selection.setFontColor(0x1000000);
            break;
        default:
            selection.find().execute(1);
        }
        QFAIL("no failure");
    } catch (const word::Error& error) {
        QCOMPARE(QString::fromStdString(error.what()), description);
    }
}

void TestFormatting::colorText_data()
{
    QTest::addColumn<int>("bgr");
    QTest::addColumn<QString>("text");
    QTest::newRow("red") << 0x0000FF << "FF0000";
    QTest::newRow("blue") << 0xFF0000 << "0000FF";
    QTest::newRow("mixed") << 0x123456 << "563412";
    QTest::newRow("automatic") << -16777216 << "auto";
}

void TestFormatting::colorText()
{
    QFETCH(int, bgr);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(docx::colorText(bgr)), text);
}

void TestFormatting::color_replacesTextFills_data()
{
    QTest::addColumn<QString>("styles");
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("expected");

    const QString gradient = "<w14:textFill><w14:gradFill/></w14:textFill>";
    const QString filling = "<w:style w:type=\"character\" w:styleId=\"Filled\"><w:rPr>" + gradient +
                            "</w:rPr></w:style><w:style w:type=\"paragraph\" w:styleId=\"FilledBase\"><w:rPr>" +
                            gradient +
                            "</w:rPr></w:style><w:style w:type=\"paragraph\" w:styleId=\"FilledChild\">"
                            "<w:basedOn w:val=\"FilledBase\"/></w:style>";
    const QString red = "<w:color w:val=\"FF0000\"/>";
    const QString solidRed = "<w14:textFill><w14:solidFill><w14:srgbClr w14:val=\"FF0000\"/></w14:solidFill>"
                             "</w14:textFill>";
    const QString redMark = "<w:pPr><w:rPr>" + red + "</w:rPr></w:pPr>";
    QTest::newRow("a direct fill goes; outline, glow and ligatures stay")
        << filling
        << "<w:p><w:r><w:rPr><w14:glow w14:rad=\"1\"/><w14:textOutline w14:w=\"9525\"/>" + gradient +
               "<w14:ligatures w14:val=\"all\"/></w:rPr><w:t>a</w:t></w:r></w:p>"
        << "<w:p>" + redMark + "<w:r><w:rPr>" + red +
               "<w14:glow w14:rad=\"1\"/><w14:textOutline w14:w=\"9525\"/><w14:ligatures w14:val=\"all\"/>"
               "</w:rPr><w:t>a</w:t></w:r></w:p>";
    QTest::newRow("a character style's fill: a solid fill over it")
        << filling << "<w:p><w:r><w:rPr><w:rStyle w:val=\"Filled\"/></w:rPr><w:t>a</w:t></w:r></w:p>"
        << "<w:p>" + redMark + "<w:r><w:rPr><w:rStyle w:val=\"Filled\"/>" + red + solidRed +
               "</w:rPr><w:t>a</w:t></w:r></w:p>";
    QTest::newRow("a paragraph style's base fills: run and mark, before later extensions and rPrChange")
        << filling
        << "<w:p><w:pPr><w:pStyle w:val=\"FilledChild\"/></w:pPr><w:r><w:rPr>" + gradient +
               "<w14:ligatures w14:val=\"all\"/><w:rPrChange w:id=\"1\"><w:rPr/></w:rPrChange></w:rPr>"
               "<w:t>a</w:t></w:r></w:p>"
        << "<w:p><w:pPr><w:pStyle w:val=\"FilledChild\"/><w:rPr>" + red + solidRed + "</w:rPr></w:pPr><w:r><w:rPr>" +
               red + solidRed +
               "<w14:ligatures w14:val=\"all\"/><w:rPrChange w:id=\"1\"><w:rPr/></w:rPrChange>"
               "</w:rPr><w:t>a</w:t></w:r></w:p>";
    QTest::newRow("no fills anywhere: the colour alone")
        << QString() << "<w:p><w:r><w:t>a</w:t></w:r></w:p>"
        << "<w:p>" + redMark + "<w:r><w:rPr>" + red + "</w:rPr><w:t>a</w:t></w:r></w:p>";
}

void TestFormatting::color_replacesTextFills()
{
    QFETCH(QString, styles);
    QFETCH(QString, paragraph);
    QFETCH(QString, expected);
    fixture::Document document = fixture::withBody(paragraph);
    document.styles = styles;
    const QString source = fixture::write(m_dir.path(), document, "fills.docx");
    const QByteArray saved = savedPart(source, "word/document.xml", [](word::Application& application) {
        application.selection().wholeStory();
        application.selection().setFontColor(0x0000FF);
    });
    QCOMPARE(QString::fromUtf8(saved), QString::fromUtf8(fixture::documentXml(expected)));
}

void TestFormatting::trackedChanges_recordOldProperties_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("expected");

    const QString size = "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>";
    const QString by = "w:author=\"Marrowby\" w:date=\"2026-01-02T03:04:05Z\"";
    const QString tracking = "<w:trackRevisions/>";
    QTest::newRow("old properties kept, ids after the largest in use")
        << tracking
        << "<w:p><w:bookmarkStart w:id=\"9\" w:name=\"b\"/><w:ins w:id=\"4\" w:author=\"A\"><w:r><w:rPr><w:b/>"
           "<w:sz w:val=\"18\"/></w:rPr><w:t>a</w:t></w:r></w:ins></w:p>"
        << "<w:p><w:pPr><w:rPr>" + size + "<w:rPrChange w:id=\"10\" " + by +
               "><w:rPr/></w:rPrChange></w:rPr></w:pPr><w:bookmarkStart w:id=\"9\" w:name=\"b\"/>"
               "<w:ins w:id=\"4\" w:author=\"A\"><w:r><w:rPr><w:b/>" +
               size + "<w:rPrChange w:id=\"11\" " + by +
               "><w:rPr><w:b/><w:sz w:val=\"18\"/></w:rPr></w:rPrChange></w:rPr><w:t>a</w:t></w:r></w:ins></w:p>";
    QTest::newRow("an earlier formatting revision keeps the original; a mark's insertion is no formatting")
        << tracking
        << "<w:p><w:pPr><w:rPr><w:ins w:id=\"1\" w:author=\"A\"/><w:i/></w:rPr></w:pPr><w:r><w:rPr>"
           "<w:sz w:val=\"30\"/><w:rPrChange w:id=\"2\" w:author=\"A\"><w:rPr><w:sz w:val=\"20\"/></w:rPr>"
           "</w:rPrChange></w:rPr><w:t>a</w:t></w:r></w:p>"
        << "<w:p><w:pPr><w:rPr><w:ins w:id=\"1\" w:author=\"A\"/><w:i/>" + size + "<w:rPrChange w:id=\"3\" " + by +
               "><w:rPr><w:i/></w:rPr></w:rPrChange></w:rPr></w:pPr><w:r><w:rPr>" + size +
               "<w:rPrChange w:id=\"2\" w:author=\"A\"><w:rPr><w:sz w:val=\"20\"/></w:rPr>"
               "</w:rPrChange></w:rPr><w:t>a</w:t></w:r></w:p>";
    QTest::newRow("an equation's run")
        << tracking << "<w:p><m:oMath><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>x</m:t></m:r></m:oMath></w:p>"
        << "<w:p><w:pPr><w:rPr>" + size + "<w:rPrChange w:id=\"0\" " + by +
               "><w:rPr/></w:rPrChange></w:rPr></w:pPr><m:oMath><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><w:rPr>" +
               size + "<w:rPrChange w:id=\"1\" " + by +
               "><w:rPr/></w:rPrChange></w:rPr><m:t>x</m:t></m:r>"
               "</m:oMath></w:p>";
    QTest::newRow("tracking turned off: no record")
        << "<w:trackRevisions w:val=\"false\"/>"
        << "<w:p><w:r><w:t>a</w:t></w:r></w:p>"
        << "<w:p><w:pPr><w:rPr>" + size + "</w:rPr></w:pPr><w:r><w:rPr>" + size + "</w:rPr><w:t>a</w:t></w:r></w:p>";
    QTest::newRow("no settings: no record")
        << QString() << "<w:p><w:r><w:t>a</w:t></w:r></w:p>"
        << "<w:p><w:pPr><w:rPr>" + size + "</w:rPr></w:pPr><w:r><w:rPr>" + size + "</w:rPr><w:t>a</w:t></w:r></w:p>";
}

void TestFormatting::trackedChanges_recordOldProperties()
{
    QFETCH(QString, settings);
    QFETCH(QString, paragraph);
    QFETCH(QString, expected);
    fixture::Document fixtureDocument = fixture::withBody(paragraph);
    fixtureDocument.settings = settings;
    const QString source = fixture::write(m_dir.path(), fixtureDocument, "tracked.docx");
    docx::DocxDocument document;
    QVERIFY(document.open(source.toStdString()));
    document.setRevisionDate("2026-01-02T03:04:05Z");
    document.replaceFormattingInMainStory(std::nullopt, {std::nullopt, 24, std::nullopt});
    const QString target = source + ".out.docx";
    QVERIFY(document.saveAs(target.toStdString()));
    QCOMPARE(QString::fromUtf8(fixture::readEntry(target, "word/document.xml")),
             QString::fromUtf8(fixture::documentXml(expected)));
}

void TestFormatting::trackedChanges_dateIsNow()
{
    fixture::Document fixtureDocument = fixture::withBody("<w:p/>");
    fixtureDocument.settings = "<w:trackRevisions/>";
    const QString source = fixture::write(m_dir.path(), fixtureDocument, "tracked-now.docx");
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QByteArray saved = savedPart(source, "word/document.xml", [](word::Application& application) {
        application.selection().wholeStory();
        application.selection().setFontColor(0x0000FF);
    });
    const QRegularExpression dateAttribute("w:date=\"([^\"]+)\"");
    const QRegularExpressionMatch match = dateAttribute.match(QString::fromUtf8(saved));
    QVERIFY2(match.hasMatch(), saved.constData());
    const QDateTime date = QDateTime::fromString(match.captured(1), Qt::ISODate);
    QVERIFY(date.isValid() && date.timeSpec() == Qt::UTC);
    QVERIFY(date >= before && date <= QDateTime::currentDateTimeUtc());
}

QTEST_GUILESS_MAIN(TestFormatting)
#include "tst_formatting.moc"
