// Effective sizes through the style chain, and Find/Replace of formatting by size in the
// main story and in a text box written twice.

#include "PackageFixture.h"
#include "engine/docx/automation/NativeAutomation.h"
#include "engine/docx/document/DocxDocument.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sizes are in half-points for each level of the chain. The defaults are 22, Base is 28, Derived
// inherits from Base and Own is 32, and LoopA and LoopB form a cycle. The character style Big is
// 40 and BigChild inherits it. The table style Grid inherits 18 from GridBase, while the default
// table style TableNormal has no size.
const QString styles =
    "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Base\"><w:rPr><w:sz w:val=\"28\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Derived\"><w:basedOn w:val=\"Base\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Own\"><w:basedOn w:val=\"Base\"/><w:rPr><w:sz w:val=\"32\"/></w:rPr>"
    "</w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"LoopA\"><w:basedOn w:val=\"LoopB\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"LoopB\"><w:basedOn w:val=\"LoopA\"/></w:style>"
    "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\"/>"
    "<w:style w:type=\"character\" w:styleId=\"Big\"><w:rPr><w:sz w:val=\"40\"/></w:rPr></w:style>"
    "<w:style w:type=\"character\" w:styleId=\"BigChild\"><w:basedOn w:val=\"Big\"/></w:style>"
    "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"/>"
    "<w:style w:type=\"table\" w:styleId=\"GridBase\"><w:rPr><w:sz w:val=\"18\"/></w:rPr></w:style>"
    "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:basedOn w:val=\"GridBase\"/></w:style>";

using fixture::paragraph;
using fixture::run;

// One table of one row and one cell holding cell; a non-empty style adds w:tblStyle.
QString table(const QString& cell, const QString& style = {})
{
    return "<w:tbl>" + (style.isEmpty() ? QString() : "<w:tblPr><w:tblStyle w:val=\"" + style + "\"/></w:tblPr>") +
           "<w:tr><w:tc>" + cell + "</w:tc></w:tr></w:tbl>";
}

// The text of each run names its case, since effectiveSizes keys sizes by text. The last paragraph
// sets sz 26 only in the properties of its mark, so the run mark stays at 22 while ¶mark reads 26.
const QString body = paragraph(run("defaults")) + paragraph(run("direct", "<w:sz w:val=\"30\"/>")) +
                     paragraph(run("paragraph style chain"), "Derived") + paragraph(run("paragraph style"), "Own") +
                     paragraph(run("character style chain", "<w:rStyle w:val=\"BigChild\"/>"), "Own") +
                     paragraph(run("basedOn loop"), "LoopA") + table(paragraph(run("table style chain")), "Grid") +
                     table(paragraph(run("paragraph style over table style"), "Own"), "Grid") +
                     table(table(paragraph(run("innermost table"))) + paragraph(run("outer table")), "Grid") +
                     "<w:p><w:pPr><w:rPr><w:sz w:val=\"26\"/></w:rPr></w:pPr>" + run("mark") + "</w:p>";

// Table styles with conditional formatting, and a default paragraph style of its own
// size; table cells name "Plain" (no size) so that the table style shows.
const QString conditionalStyles =
    "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Body\"><w:rPr><w:sz w:val=\"20\"/></w:rPr>"
    "</w:style><w:style w:type=\"paragraph\" w:styleId=\"Plain\"/>"
    "<w:style w:type=\"table\" w:styleId=\"Banded\"><w:tblPr><w:tblStyleRowBandSize w:val=\"1\"/></w:tblPr>"
    "<w:rPr><w:sz w:val=\"18\"/></w:rPr>"
    "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:sz w:val=\"36\"/></w:rPr></w:tblStylePr>"
    "<w:tblStylePr w:type=\"lastRow\"><w:rPr><w:sz w:val=\"34\"/></w:rPr></w:tblStylePr>"
    "<w:tblStylePr w:type=\"firstCol\"><w:rPr><w:sz w:val=\"30\"/></w:rPr></w:tblStylePr>"
    "<w:tblStylePr w:type=\"band1Horz\"><w:rPr><w:sz w:val=\"24\"/></w:rPr></w:tblStylePr>"
    "<w:tblStylePr w:type=\"band2Horz\"><w:rPr><w:sz w:val=\"26\"/></w:rPr></w:tblStylePr>"
    "<w:tblStylePr w:type=\"band1Vert\"><w:rPr><w:sz w:val=\"28\"/></w:rPr></w:tblStylePr>"
    "<w:tblStylePr w:type=\"band2Vert\"><w:rPr><w:sz w:val=\"32\"/></w:rPr></w:tblStylePr>"
    "<w:tblStylePr w:type=\"nwCell\"><w:rPr><w:sz w:val=\"38\"/></w:rPr></w:tblStylePr></w:style>"
    "<w:style w:type=\"table\" w:styleId=\"BandedChild\"><w:basedOn w:val=\"Banded\"/>"
    "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:sz w:val=\"40\"/></w:rPr></w:tblStylePr></w:style>";

// A table of the style whose cells hold their row and column ("t:r1c0"); look is the
// inside of w:tblLook's tag, cell properties the inside of every cell's w:tcPr; the
// paragraphs take paragraphStyle (none when empty).
QString conditionalTable(const QString& name, const QString& style, const QString& look, int rows, int columns,
                         const QString& cellProperties = {}, const QString& paragraphStyle = "Plain")
{
    // w:tblLook is written only when look is given. For conditionalTable("look", ..., 4, 2) the
    // cells read look:r0c0 to look:r3c1, row by row.
    QString xml = "<w:tbl><w:tblPr><w:tblStyle w:val=\"" + style + "\"/>" +
                  (look.isEmpty() ? QString() : "<w:tblLook " + look + "/>") + "</w:tblPr>";
    for (int row = 0; row < rows; ++row) {
        xml += "<w:tr>";
        for (int column = 0; column < columns; ++column) {
            // An empty cellProperties leaves out w:tcPr, and an empty paragraphStyle leaves out
            // w:pStyle through paragraph().
            xml += "<w:tc>" + (cellProperties.isEmpty() ? QString() : "<w:tcPr>" + cellProperties + "</w:tcPr>") +
                   paragraph(run(QString("%1:r%2c%3").arg(name).arg(row).arg(column)), paragraphStyle) + "</w:tc>";
        }
        xml += "</w:tr>";
    }
    return xml + "</w:tbl>";
}

// Every run's and paragraph mark's effective size, by its text (marks as "¶text").
QMap<QString, int> effectiveSizes(const QString& path, QMap<QString, QString>* fonts = nullptr)
{
    QMap<QString, int> sizes;
    docx::DocxDocument document;
    // A package that fails to open gives an empty map, so the contains check of a test fails
    // rather than comparing zero.
    if (!document.open(path.toStdString())) {
        return sizes;
    }
    for (const docx::FormatTarget& target : docx::collectFormatTargets(document.mainStory())) {
        QString text;
        // The key is the text of every w:t under the owner of the target, so the key of a mark
        // carries the whole text of its paragraph, as the ¶paragraph style row relies on. Two
        // targets with the same key keep the later size.
        for (pugi::xpath_node node : target.owner.select_nodes(".//w:t")) {
            text += QString::fromUtf8(node.node().text().get());
        }
        const QString key = target.paragraphMark ? "\u00B6" + text : text;
        sizes[key] = document.effectiveHalfPoints(target);
        if (fonts) {
            const docx::Names& names = *target.names;
            const pugi::xml_node rPr = target.paragraphMark ? docx::paragraphMarkProperties(target.owner, names, false)
                                                            : docx::runProperties(target.owner, names, false);
            (*fonts)[key] = QString::fromUtf8(names.attribute(names.child(rPr, "rFonts"), "ascii").value());
        }
    }
    return sizes;
}

void replaceBlock(word::Selection& selection, int findSize, bool format = true)
{
    word::Find& find = selection.find();
    // Both sides are cleared first so that no formatting from an earlier search on the same Find
    // carries over.
    find.clearFormatting();
    find.replacement().clearFormatting();
    // The replacement font Found marks every changed run, so tests can tell which ones were
    // replaced.
    find.replacement().setFontName("Found");
    if (findSize > 0) {
        find.setFontSize(*word::FontSize::nearest(findSize));
        // A search for 11 pt replaces with 14 pt, which the checks read back as (11 + 3) * 2 = 28
        // half-points. A findSize of 0 adds no size on either side.
        find.replacement().setFontSize(*word::FontSize::nearest(findSize + 3));
    }
    // Empty search and replacement text make formatting the only condition; with format false
    // nothing is replaced.
    find.setText("");
    find.replacement().setText("");
    find.setForward(true);
    // wdFindContinue wraps, so the whole story is searched wherever the selection starts.
    find.setWrap(word::wdFindContinue);
    find.setFormat(format);
    find.execute(word::wdReplaceAll);
}

} // namespace

class TestFind : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void effectiveSize_data();
    void effectiveSize();
    void effectiveSize_tableConditionsAndMissingStyles_data();
    void effectiveSize_tableConditionsAndMissingStyles();
    void effectiveSize_defaultParagraphStyleInTables_data();
    void effectiveSize_defaultParagraphStyleInTables();
    void replaceAll_bySize_data();
    void replaceAll_bySize();
    void sizeSearch_reachesEquationsSkipsHiddenText_data();
    void sizeSearch_reachesEquationsSkipsHiddenText();
    void textBoxWrittenTwice_isOneShapeWithBothCopiesChanged();
    void sizeSearch_fieldCodesAndAlternateContent_data();
    void sizeSearch_fieldCodesAndAlternateContent();

private:
    // m_dir holds every package of the run; m_source is the shared body-and-styles fixture written
    // once in initTestCase.
    QTemporaryDir m_dir;
    QString m_source;
};

void TestFind::initTestCase()
{
    fixture::Document document;
    document.body = body;
    document.styles = styles;
    // Written once as fixture.docx. The other tests write their own file names in the same folder,
    // and replaceAll_bySize saves to replaced.docx, so m_source itself is never overwritten.
    m_source = fixture::write(m_dir.path(), document);
    QVERIFY(!m_source.isEmpty());
}

void TestFind::effectiveSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("halfPoints");
    // The loop row falls back to the 22 of the defaults, and the 40 that BigChild takes from Big
    // beats the 32 of Own. The unstyled nested table takes TableNormal, which has no size, so
    // innermost gets 22 rather than the 18 of the outer Grid. The outer paragraph after it gets 18
    // again.
    QTest::newRow("document defaults") << "defaults" << 22;
    QTest::newRow("direct") << "direct" << 30;
    QTest::newRow("paragraph style basedOn") << "paragraph style chain" << 28;
    QTest::newRow("paragraph style's own size") << "paragraph style" << 32;
    QTest::newRow("character style basedOn beats paragraph style") << "character style chain" << 40;
    QTest::newRow("basedOn loop ends at the defaults") << "basedOn loop" << 22;
    QTest::newRow("table style basedOn") << "table style chain" << 18;
    QTest::newRow("paragraph style beats table style") << "paragraph style over table style" << 32;
    QTest::newRow("innermost table's (default) style counts") << "innermost table" << 22;
    QTest::newRow("outer table after a nested one") << "outer table" << 18;
    QTest::newRow("paragraph mark's own properties") << "\u00B6mark" << 26;
    QTest::newRow("mark of a styled paragraph") << "\u00B6paragraph style" << 32;
}

void TestFind::effectiveSize()
{
    QFETCH(QString, text);
    QFETCH(int, halfPoints);
    // The fixture is reopened and measured on each row.
    const QMap<QString, int> sizes = effectiveSizes(m_source);
    QVERIFY2(sizes.contains(text), qPrintable(text));
    QCOMPARE(sizes.value(text), halfPoints);
}

void TestFind::effectiveSize_tableConditionsAndMissingStyles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("halfPoints");
    // "look": first and last row, first column, row bands; four rows of two cells.
    QTest::newRow("first row, first column: the corner cell") << "look:r0c0" << 38;
    QTest::newRow("header row") << "look:r0c1" << 36;
    QTest::newRow("first column beats the row band") << "look:r1c0" << 30;
    QTest::newRow("first band after the header row") << "look:r1c1" << 24;
    QTest::newRow("second band") << "look:r2c1" << 26;
    QTest::newRow("last row beats the first column") << "look:r3c0" << 34;
    QTest::newRow("last row") << "look:r3c1" << 34;
    QTest::newRow("Word 2007 look as bits (0620: first row, no bands)") << "bits:r0c1" << 36;
    QTest::newRow("bits: no row bands") << "bits:r1c1" << 18;
    QTest::newRow("no look: nothing conditional") << "none:r0c0" << 18;
    QTest::newRow("no look: the cell's recorded header row") << "recorded:r1c1" << 36;
    // BandedChild overrides firstRow with 40 and takes the 24 of band1Horz from Banded.
    QTest::newRow("condition of the style itself beats its base") << "child:r0c1" << 40;
    QTest::newRow("condition from the base style") << "child:r1c1" << 24;
    // The style Gone does not exist. A paragraph falls back to the 20 of Body, and a table falls
    // back to no table style, leaving the cells of Plain at the 22 of the defaults.
    QTest::newRow("missing paragraph style: the default paragraph style") << "missing paragraph style" << 20;
    QTest::newRow("missing table style: the paragraph style") << "missing:r0c0" << 22;
    // "bands": row and column bands only; column banding is applied after row banding.
    QTest::newRow("first row band and first column band: the column band") << "bands:r0c0" << 28;
    QTest::newRow("second row band and second column band: the column band") << "bands:r1c1" << 32;
}

void TestFind::effectiveSize_tableConditionsAndMissingStyles()
{
    QFETCH(QString, text);
    QFETCH(int, halfPoints);
    // First and last row and first column are on; noHBand 0 turns row bands on and noVBand 1 turns
    // column bands off.
    const QString look = "w:firstRow=\"1\" w:lastRow=\"1\" w:firstColumn=\"1\" w:noHBand=\"0\" w:noVBand=\"1\"";
    fixture::Document document;
    document.styles = conditionalStyles;
    // All tables share one conditions.docx, rewritten on every row; the name prefix of each table
    // keeps its cell keys apart.
    document.body =
        conditionalTable("look", "Banded", look, 4, 2) + conditionalTable("bits", "Banded", "w:val=\"0620\"", 2, 2) +
        conditionalTable("none", "Banded", {}, 2, 2) +
        conditionalTable("recorded", "Banded", {}, 2, 2, "<w:cnfStyle w:val=\"100000000000\"/>") +
        conditionalTable("child", "BandedChild", look, 3, 2) + conditionalTable("missing", "Gone", look, 1, 1) +
        paragraph(run("missing paragraph style"), "Gone") +
        conditionalTable("bands", "Banded", "w:noHBand=\"0\" w:noVBand=\"0\"", 2, 2);
    const QString source = fixture::write(m_dir.path(), document, "conditions.docx");
    const QMap<QString, int> sizes = effectiveSizes(source);
    QVERIFY2(sizes.contains(text), qPrintable(text));
    QCOMPARE(sizes.value(text), halfPoints);
}

void TestFind::effectiveSize_defaultParagraphStyleInTables_data()
{
    QTest::addColumn<int>("normalSize"); // half-points of the default paragraph style
    QTest::addColumn<bool>("overrides"); // overrideTableStyleFontSizeAndJustification
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("halfPoints");
    // Table Sized sets 20 and its first row 28, with docDefaults at 18. A Normal of 24 or 22
    // yields to either, while 28 holds in both rows, and the other style Own at 24 still beats the
    // 20 of the table.
    QTest::newRow("12 pt Normal yields to the header row") << 24 << false << "sized:r0c0" << 28;
    QTest::newRow("12 pt Normal yields to the table") << 24 << false << "sized:r1c0" << 20;
    QTest::newRow("11 pt Normal yields too") << 22 << false << "sized:r1c0" << 20;
    QTest::newRow("14 pt Normal wins") << 28 << false << "sized:r0c0" << 28;
    QTest::newRow("14 pt Normal wins over the table") << 28 << false << "sized:r1c0" << 28;
    QTest::newRow("a style based on Normal inherits its size, and yields") << 24 << false << "child:r1c0" << 20;
    QTest::newRow("another paragraph style of 12 pt wins") << 24 << false << "own:r1c0" << 24;
    QTest::newRow("a table style without a size: Normal") << 24 << false << "plain:r0c0" << 24;
    QTest::newRow("outside tables: Normal") << 24 << false << "outside" << 24;
    // With the compatibility setting on, a Normal of 24 beats even the 28 of the first row.
    QTest::newRow("the compatibility setting: Normal wins") << 24 << true << "sized:r0c0" << 24;
}

void TestFind::effectiveSize_defaultParagraphStyleInTables()
{
    QFETCH(int, normalSize);
    QFETCH(bool, overrides);
    QFETCH(QString, text);
    QFETCH(int, halfPoints);
    fixture::Document document;
    // The Normal size is spliced in for each row. Child only inherits from Normal, Own sets 24
    // itself, and Unsized is a table style with no size.
    document.styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"18\"/></w:rPr></w:rPrDefault></w:docDefaults>"
                      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:rPr><w:sz w:val=\"" +
                      QString::number(normalSize) +
                      "\"/></w:rPr></w:style>"
                      "<w:style w:type=\"paragraph\" w:styleId=\"Child\"><w:basedOn w:val=\"Normal\"/></w:style>"
                      "<w:style w:type=\"paragraph\" w:styleId=\"Own\"><w:rPr><w:sz w:val=\"24\"/></w:rPr></w:style>"
                      "<w:style w:type=\"table\" w:styleId=\"Sized\"><w:rPr><w:sz w:val=\"20\"/></w:rPr>"
                      "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:sz w:val=\"28\"/></w:rPr></w:tblStylePr></w:style>"
                      "<w:style w:type=\"table\" w:styleId=\"Unsized\"/>";
    if (overrides) {
        // Only the overrides row writes settings; the other rows leave them empty, so the settings
        // part is left out.
        document.settings = "<w:compat><w:compatSetting w:name=\"overrideTableStyleFontSizeAndJustification\" "
                            "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"1\"/></w:compat>";
    }
    const QString look = "w:firstRow=\"1\" w:noHBand=\"1\" w:noVBand=\"1\"";
    // The cells of the plain table get an empty paragraph style, so they carry no w:pStyle and
    // take the default Normal; look turns on only the first row.
    document.body = conditionalTable("sized", "Sized", look, 2, 1, {}, "Normal") +
                    conditionalTable("child", "Sized", look, 2, 1, {}, "Child") +
                    conditionalTable("own", "Sized", look, 2, 1, {}, "Own") +
                    conditionalTable("plain", "Unsized", look, 1, 1, {}, {}) + paragraph(run("outside"));
    const QString source = fixture::write(m_dir.path(), document, "normal-in-tables.docx");
    const QMap<QString, int> sizes = effectiveSizes(source);
    QVERIFY2(sizes.contains(text), qPrintable(text));
    QCOMPARE(sizes.value(text), halfPoints);
}

void TestFind::replaceAll_bySize_data()
{
    QTest::addColumn<int>("findSize"); // 0: no size in the search
    QTest::addColumn<bool>("format");
    QTest::addColumn<QStringList>("found"); // "*": all

    // 11 pt is 22 half-points: the defaults, the loop and the nested-table paragraphs, plus the
    // run in the mark paragraph. ¶direct is found because only its run has sz 30, while ¶mark is
    // 26 and is not found.
    QTest::newRow("11 pt") << 11 << true << QStringList{"defaults",           "basedOn loop",
                                                        "innermost table",    "mark",
                                                        "\u00B6defaults",     "\u00B6direct",
                                                        "\u00B6basedOn loop", "\u00B6innermost table"};
    // 9 pt is the 18 half-points that Grid takes from GridBase.
    QTest::newRow("9 pt through the table style")
        << 9 << true << QStringList{"table style chain", "outer table", "\u00B6table style chain", "\u00B6outer table"};
    QTest::newRow("no size in the search: every run and mark") << 0 << true << QStringList{"*"};
    QTest::newRow("a size nothing has") << 72 << true << QStringList{};
    // Format false must change nothing, even though the size matches.
    QTest::newRow("without Format nothing is replaced") << 11 << false << QStringList{};
}

void TestFind::replaceAll_bySize()
{
    QFETCH(int, findSize);
    QFETCH(bool, format);
    QFETCH(QStringList, found);
    // The sizes before the change give the full key set that the loop walks.
    const QMap<QString, int> before = effectiveSizes(m_source);

    docx::NativeAutomation automation;
    auto application = automation.start();
    application->open(m_source.toStdString());
    replaceBlock(application->selection(), findSize, format);
    // Every row saves to the same replaced.docx, overwriting the result of the previous row.
    const QString target = m_dir.filePath("replaced.docx");
    application->activeDocument().saveAs(target.toStdString());
    application->quit();

    QMap<QString, QString> fonts;
    const QMap<QString, int> after = effectiveSizes(target, &fonts);
    for (auto it = before.begin(); it != before.end(); ++it) {
        // A key counts as found only with format on and either "*" or its own text listed.
        const bool expected = format && (found.contains("*") || found.contains(it.key()));
        QVERIFY2((fonts.value(it.key()) == "Found") == expected, qPrintable(it.key()));
        // Found runs get (findSize + 3) * 2 half-points, which is 28 for 11 pt. With no size in
        // the search they keep their size, as do all others.
        QCOMPARE(after.value(it.key()), expected && findSize > 0 ? (findSize + 3) * 2 : it.value());
    }
}

void TestFind::sizeSearch_reachesEquationsSkipsHiddenText_data()
{
    QTest::addColumn<QString>("styles");
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<int>("foundBySize"); // of the run and its paragraph's mark

    const QString hiding = "<w:style w:type=\"character\" w:styleId=\"Secret\"><w:rPr><w:vanish/></w:rPr></w:style>"
                           "<w:style w:type=\"paragraph\" w:styleId=\"Note\"><w:rPr><w:vanish/></w:rPr></w:style>"
                           "<w:style w:type=\"paragraph\" w:styleId=\"NoteChild\"><w:basedOn w:val=\"Note\"/>"
                           "</w:style>";
    // With nothing sized, both run and mark match the searched 20 half-points, so shown text
    // counts 2.
    QTest::newRow("shown") << QString() << paragraph(run("x")) << 2;
    // Hiding the run leaves only the mark found; vanish with val 0 or false turns hiding back off.
    QTest::newRow("hidden directly") << QString() << paragraph(run("x", "<w:vanish/>")) << 1;
    QTest::newRow("hidden turned off") << QString() << paragraph(run("x", "<w:vanish w:val=\"0\"/>")) << 2;
    QTest::newRow("hidden by a character style") << hiding << paragraph(run("x", "<w:rStyle w:val=\"Secret\"/>")) << 1;
    // A paragraph style hides both run and mark, so nothing is found. In the hidden Note with a
    // run shown directly, only that run is found.
    QTest::newRow("hidden by a paragraph style's base") << hiding << paragraph(run("x"), "NoteChild") << 0;
    QTest::newRow("shown directly in a hidden paragraph style")
        << hiding << paragraph(run("x", "<w:vanish w:val=\"false\"/>"), "Note") << 1;
    // Equation runs count like ordinary runs, and a w:rPr inside m:r hides them too.
    QTest::newRow("an equation's run") << QString()
                                       << "<w:p><m:oMath><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>x</m:t></m:r>"
                                          "</m:oMath></w:p>"
                                       << 2;
    QTest::newRow("a hidden equation's run")
        << QString() << "<w:p><m:oMath><m:r><w:rPr><w:vanish/></w:rPr><m:t>x</m:t></m:r></m:oMath></w:p>" << 1;
    // Hidden in docDefaults hides everything.
    QTest::newRow("hidden by default")
        << "<w:docDefaults><w:rPrDefault><w:rPr><w:vanish/></w:rPr></w:rPrDefault></w:docDefaults>"
        << paragraph(run("x")) << 0;
}

// Size conditions reach equations and skip hidden text; a whole-story change covers both.
void TestFind::sizeSearch_reachesEquationsSkipsHiddenText()
{
    QFETCH(QString, styles);
    QFETCH(QString, paragraph);
    QFETCH(int, foundBySize);
    fixture::Document fixtureDocument;
    fixtureDocument.styles = styles;
    fixtureDocument.body = paragraph;
    const QString source = fixture::write(m_dir.path(), fixtureDocument, "hidden.docx");
    // The first pass searches 20 half-points. The second has no size and must change both targets
    // whatever is hidden. The package is reopened on each pass, so the first replacement does not
    // carry into the second.
    for (const std::optional<int> findSize : {std::optional<int>(20), std::optional<int>()}) {
        docx::DocxDocument document;
        QVERIFY(document.open(source.toStdString()));
        const docx::Story story = document.mainStory();
        // Only the font name is set in the replacement; the returned count is the number of
        // targets changed.
        const std::size_t changed = document.replaceFormatting(story, findSize, {"Found", std::nullopt, std::nullopt});
        QCOMPARE(changed, findSize ? std::size_t(foundBySize) : std::size_t(2));
    }
}

void TestFind::textBoxWrittenTwice_isOneShapeWithBothCopiesChanged()
{
    const QString box = "<w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p></w:txbxContent>";
    // A DrawingML text box in the Choice and its VML copy in the Fallback hold the same box text.
    const QString anchor = "<wp:anchor><a:graphic><a:graphicData uri=\"x\"><wps:wsp><wps:cNvSpPr txBox=\"1\"/>"
                           "<wps:txbx>" +
                           box + "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor>";
    const QString vml = "<w:pict><v:shape type=\"#_x0000_t202\" style=\"position:absolute;margin-left:0\"><v:textbox>" +
                        box + "</v:textbox></v:shape></w:pict>";
    // Besides the body run come an inline picture, an anchored group, an anchored picture, another
    // VML shape and a VML rectangle with text, each in a run of its own.
    const QString body =
        paragraph(run("body") + "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>" + anchor +
                  "</w:drawing></mc:Choice><mc:Fallback>" + vml + "</mc:Fallback></mc:AlternateContent></w:r>" +
                  "<w:r><w:drawing><wp:inline><a:graphic><a:graphicData><pic:pic xmlns:pic=\"p\"/></a:graphicData>"
                  "</a:graphic></wp:inline></w:drawing></w:r>" +
                  "<w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><wpg:wgp/></a:graphicData></a:graphic>"
                  "</wp:anchor></w:drawing></w:r>" +
                  "<w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><pic:pic xmlns:pic=\"p\"/></a:graphicData>"
                  "</a:graphic></wp:anchor></w:drawing></w:r>" +
                  "<w:r>" + QString(vml).replace("box", "other") + "</w:r>" +
                  "<w:r><w:pict><v:rect style=\"position:absolute\"><v:textbox>" + QString(box).replace("box", "rect") +
                  "</v:textbox></v:rect></w:pict></w:r>");
    const QString source = fixture::writeBody(m_dir.path(), body, "boxes.docx");

    docx::NativeAutomation automation;
    auto application = automation.start();
    word::Document& document = application->open(source.toStdString());
    QList<int> types;
    // Shapes are counted from 1; shape(i) returns an owning pointer, used here only for its type.
    for (int i = 1; i <= document.shapesCount(); ++i) {
        types << document.shape(i)->type();
    }
    // text box (written twice), group, picture, VML text box, a VML rectangle holding text;
    // the inline picture is no shape
    QCOMPARE(types,
             (QList<int>{word::msoTextBox, word::msoGroup, word::msoPicture, word::msoTextBox, word::msoAutoShape}));

    // Selecting shape 1 puts the selection in the text box, so wholeStory covers only its text and
    // replaceBlock with no size changes all of it.
    document.shape(1)->select();
    application->selection().wholeStory();
    replaceBlock(application->selection(), 0);
    const QString target = m_dir.filePath("boxes-out.docx");
    application->activeDocument().saveAs(target.toStdString());
    application->quit();

    pugi::xml_document saved;
    const QByteArray xml = fixture::readEntry(target, "word/document.xml");
    QVERIFY(saved.load_buffer(xml.constData(), xml.size()));
    QStringList changed;
    // Collects the text of each saved run whose ascii face is Found. Exactly the two copies of box
    // must appear, never body, other or rect.
    for (pugi::xpath_node node : saved.select_nodes("//w:r[w:rPr/w:rFonts/@w:ascii='Found']/w:t")) {
        changed << QString::fromUtf8(node.node().text().get());
    }
    QCOMPARE(changed, (QStringList{"box", "box"}));
}

void TestFind::sizeSearch_fieldCodesAndAlternateContent_data()
{
    QTest::addColumn<int>("findHalfPoints"); // 0: the whole story
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected"); // after setting 14 pt

    // sized is 14 pt as both sz and szCs, the form expected for a size of 28; mark carries the
    // same properties on a paragraph mark.
    const QString sized = "<w:rPr><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/></w:rPr>";
    const QString mark = "<w:pPr>" + sized + "</w:pPr>";
    const auto fieldChar = [](const QString& type) { return "<w:r><w:fldChar w:fldCharType=\"" + type + "\"/></w:r>"; };
    // code is a field's begin, its PAGE instruction and separate; each row adds the result run and
    // the end.
    const QString code = fieldChar("begin") + "<w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r>" +
                         fieldChar("separate");
    // Searching 20 half-points finds the unsized result run and the paragraph mark, while begin,
    // instrText and separate stay without properties.
    QTest::newRow("by size: field codes keep theirs, the result changes")
        << 20 << "<w:p>" + code + "<w:r><w:t>1</w:t></w:r>" + fieldChar("end") + "</w:p>"
        << "<w:p>" + mark + code + "<w:r>" + sized + "<w:t>1</w:t></w:r>" + fieldChar("end") + "</w:p>";
    // Without a size every run, including the fldChar and instrText ones, gets the new properties.
    QTest::newRow("whole story: field codes change too")
        << 0
        << "<w:p>" + fieldChar("begin") + "<w:r><w:instrText>PAGE</w:instrText></w:r>" + fieldChar("end") + "</w:p>"
        << "<w:p>" + mark + "<w:r>" + sized + "<w:fldChar w:fldCharType=\"begin\"/></w:r><w:r>" + sized +
               "<w:instrText>PAGE</w:instrText></w:r><w:r>" + sized + "<w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";

    const auto alternate = [](const QString& choice, const QString& fallback) {
        // The Choice and the Fallback each hold one run with the given properties and the text a.
        return "<mc:AlternateContent><mc:Choice Requires=\"w14\"><w:r>" + choice +
               "<w:t>a</w:t></w:r></mc:Choice><mc:Fallback><w:r>" + fallback +
               "<w:t>a</w:t></w:r></mc:Fallback></mc:AlternateContent>";
    };
    const QString twelve = "<w:rPr><w:sz w:val=\"24\"/></w:rPr>";
    // The Choice has no size and is found, so both renderings get 28, replacing the 24 of the
    // Fallback.
    QTest::newRow("a found Choice takes its Fallback along") << 20 << "<w:p>" + alternate({}, twelve) + "</w:p>"
                                                             << "<w:p>" + mark + alternate(sized, sized) + "</w:p>";
    // A 12 pt Choice is not found, so the unsized Fallback stays as it is, even though its own
    // size would match.
    QTest::newRow("a Choice not found leaves its Fallback") << 20 << "<w:p>" + alternate(twelve, {}) + "</w:p>"
                                                            << "<w:p>" + mark + alternate(twelve, {}) + "</w:p>";
}

// The size search decides on what the word processor shows: a field's result, not its
// code; the Choice of two renderings, which the Fallback then follows.
void TestFind::sizeSearch_fieldCodesAndAlternateContent()
{
    QFETCH(int, findHalfPoints);
    QFETCH(QString, body);
    QFETCH(QString, expected);
    const QString source = fixture::writeBody(m_dir.path(), body, "fields.docx");
    docx::DocxDocument document;
    QVERIFY(document.open(source.toStdString()));
    // The second value of the replacement is the size in half-points; the others stay unset.
    document.replaceFormatting(document.mainStory(),
                               findHalfPoints > 0 ? std::optional<int>(findHalfPoints) : std::nullopt,
                               {std::nullopt, 28, std::nullopt});
    const QString target = source + ".out.docx";
    QVERIFY(document.saveAs(target.toStdString()));
    // The saved part is compared byte for byte with documentXml, so the engine must write the same
    // root and namespaces that partXml produced.
    QCOMPARE(QString::fromUtf8(fixture::readEntry(target, "word/document.xml")),
             QString::fromUtf8(fixture::documentXml(expected)));
}

// Runs the slots without a GUI.
QTEST_GUILESS_MAIN(TestFind)
#include "tst_find.moc"
