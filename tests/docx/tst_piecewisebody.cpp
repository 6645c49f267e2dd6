// A large main part's body read piece by piece must give the document the whole tree
// gives: the markup reading that finds the body and its pieces, then the saved bytes of
// both ways compared on fixtures and on the corpus.

#include "PackageFixture.h"
#include "engine/docx/document/DocxDocument.h"
#include "engine/docx/xml/BodyMarkup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <limits>

namespace {

// Passed to DocxDocument as the point from which the body is read in pieces: zero lets every
// opened file take the pieces' way, and the largest size_t lets none take it, which compareWays
// checks through !whole.streamed.
constexpr std::size_t alwaysStream = 0;
constexpr std::size_t neverStream = std::numeric_limits<std::size_t>::max();

// Each size marks one source, so an edit that searches by size hits just that source. Defaults are
// 22, Big is 30, Banded is 18 with 36 on the first row and 22 on the last, and Rows is 24 with 36
// on the header row, 28 on the first column, 20 on odd bands and 22 on even bands. The 22 of
// Banded's last row and of the even bands equals the default, so those runs also match a search
// for 22.
const QString styles =
    "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"/>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Big\"><w:rPr><w:sz w:val=\"30\"/></w:rPr></w:style>"
    "<w:style w:type=\"table\" w:styleId=\"Banded\"><w:rPr><w:sz w:val=\"18\"/></w:rPr>"
    "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:sz w:val=\"36\"/></w:rPr></w:tblStylePr>"
    "<w:tblStylePr w:type=\"lastRow\"><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:tblStylePr></w:style>"
    "<w:style w:type=\"table\" w:styleId=\"Rows\"><w:rPr><w:sz w:val=\"24\"/></w:rPr>"
    "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:sz w:val=\"36\"/></w:rPr></w:tblStylePr>"
    "<w:tblStylePr w:type=\"firstCol\"><w:rPr><w:sz w:val=\"28\"/></w:rPr></w:tblStylePr>"
    "<w:tblStylePr w:type=\"band1Horz\"><w:rPr><w:sz w:val=\"20\"/></w:rPr></w:tblStylePr>"
    "<w:tblStylePr w:type=\"band2Horz\"><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:tblStylePr></w:style>";

using fixture::paragraph;
using fixture::run;

// Three rows, so that the first and last rows' conditions both show.
QString bandedTable()
{
    QString rows;
    // The tblLook below turns on both the firstRow and lastRow conditions, so the middle row of
    // the three keeps the table's base size of 18.
    for (int row = 0; row < 3; ++row) {
        rows += "<w:tr><w:tc>" + paragraph(run(QString("row %1").arg(row))) + "</w:tc></w:tr>";
    }
    return "<w:tbl><w:tblPr><w:tblStyle w:val=\"Banded\"/><w:tblLook w:firstRow=\"1\" w:lastRow=\"1\"/></w:tblPr>" +
           rows + "</w:tbl>";
}

// Tables of 2 to 7 rows and two columns, with a header row, a first column and row
// bands: a row's conditions depend on its table's height, so a table mistaken for
// another shows in the sizes found.
QString tablesOfVaryingHeights(int count)
{
    QString all;
    for (int table = 0; table < count; ++table) {
        QString rows;
        // Height cycles through 2 to 7: table 0 has 2 rows, table 5 has 7, and table 6 has 2
        // again, so neighbouring tables never share a height.
        for (int row = 0, height = 2 + table % 6; row < height; ++row) {
            rows +=
                "<w:tr><w:tc>" + paragraph(run("name")) + "</w:tc><w:tc>" + paragraph(run("value")) + "</w:tc></w:tr>";
        }
        // noHBand="0" keeps row banding on next to the header row and first column. The paragraph
        // after each table carries the table's index, so no two follow-on paragraphs have the same
        // text.
        all += "<w:tbl><w:tblPr><w:tblStyle w:val=\"Rows\"/><w:tblLook w:firstRow=\"1\" w:firstColumn=\"1\" "
               "w:noHBand=\"0\"/></w:tblPr>" +
               rows + "</w:tbl>" + paragraph(run(QString("after table %1 with some text").arg(table)));
    }
    return all;
}

// The paragraph-level sectPr ends the first section and refers to a first-page header.
// finalSection is the sectPr that closes the body, with default header and footer references, so
// the body has two sections.
const QString sectionBreak = "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"first\" r:id=\"rIdH1\"/>"
                             "</w:sectPr></w:pPr></w:p>";
const QString finalSection = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH1\"/>"
                             "<w:footerReference w:type=\"default\" r:id=\"rIdF1\"/></w:sectPr>";

// Ordinary content, repeated past several pieces' worth.
QString ordinaryContent()
{
    // Mixes a run with a direct size of 30, a Big-styled paragraph, a banded table, bare
    // whitespace text between top-level nodes and a bookmark whose name holds an escaped '>'. Both
    // ways must write each of these back to the same bytes.
    return paragraph(run("plain") + run("direct", "<w:sz w:val=\"30\"/>")) + paragraph(run("styled"), "Big") +
           bandedTable() + "\n  " + paragraph(run("mark") + "<w:bookmarkStart w:id=\"1\" w:name=\"a&gt;b\"/>");
}

QString repeated(const QString& content, int times)
{
    QString all;
    for (int i = 0; i < times; ++i) {
        all += content;
    }
    return all;
}

using Edit = std::function<void(docx::DocxDocument&)>;

} // namespace

// Registering Edit lets a std::function serve as a QTest data column. The macro has to stand at
// global scope, which is why it sits between the two anonymous namespaces.
Q_DECLARE_METATYPE(Edit)

namespace {

void fixedChange(docx::DocxDocument& document)
{
    // In FontChange the fields are font, size in half-points and colour as hex text. std::nullopt
    // as the search size means runs of any size, so all text in the main story and in the two
    // header-footer stories, picked by false and true, gets Arial 24 in red.
    const docx::FontChange change{"Arial", 24, "FF0000"};
    document.replaceFormattingInMainStory(std::nullopt, change);
    document.replaceFormatting(document.headerFooterStory({false, {}}), std::nullopt, change);
    document.replaceFormatting(document.headerFooterStory({true, {}}), std::nullopt, change);
}

// Two searches, the second finding what the first made: their order must hold.
void sizeConditions(docx::DocxDocument& document)
{
    // The second call also finds the runs the first one just set to 26. A run that began at 22
    // therefore ends as Arial at 40. In the reverse order it would stop at 26.
    document.replaceFormattingInMainStory(22, {std::nullopt, 26, std::nullopt});
    document.replaceFormattingInMainStory(26, {"Arial", 40, std::nullopt});
    document.replaceFormattingInMainStory(36, {std::nullopt, std::nullopt, "00FF00"});
}

// Each condition of the row-banded tables: header row, first column, both bands.
void tableConditions(docx::DocxDocument& document)
{
    // Aims at one Rows condition per call: 36 for the header row, 28 for the first column, 20 for
    // odd bands and 22 for even bands. A table mistaken for one of another height gives a row the
    // wrong condition, and the saved sizes then differ.
    document.replaceFormattingInMainStory(36, {std::nullopt, 40, std::nullopt});
    document.replaceFormattingInMainStory(28, {std::nullopt, std::nullopt, "0000FF"});
    document.replaceFormattingInMainStory(20, {"Arial", std::nullopt, std::nullopt});
    document.replaceFormattingInMainStory(22, {std::nullopt, std::nullopt, "00FF00"});
}

// As the pass does it: frames first, then the change; text boxes after a change.
void framesAndTextBoxes(docx::DocxDocument& document)
{
    // Always removes the front frame and asks for the list again, because each removal changes
    // what frames() returns.
    while (!document.frames().empty()) {
        document.removeFrame(document.frames().front());
    }
    fixedChange(document);
    // Runs of size 48 in any shape's text box story become size 20. The shapes are read after the
    // change, so the change has already reached them.
    for (const docx::ShapeInfo& shape : document.shapes()) {
        document.replaceFormatting(document.textBoxStory(shape), 48, {std::nullopt, 20, std::nullopt});
    }
}

// failure is empty on success and holds the open or save error otherwise. streamed records whether
// the body was still held in pieces once the edit had run.
struct Outcome {
    QString failure;
    QByteArray bytes;
    QList<int> shapeTypes;
    bool streamed = false;
};

Outcome changeAndSave(const QString& path, std::size_t streamFrom, const Edit& edit)
{
    docx::DocxDocument document({}, streamFrom);
    if (docx::Status opened = document.open(path.toStdString()); !opened) {
        // When open fails, the outcome has only the description. compareWays then requires both
        // ways to fail with the same text.
        return {QString::fromStdString(opened.description()), {}, {}, false};
    }
    // A fixed revision date makes both saves stamp tracked changes alike, so their bytes can
    // match.
    document.setRevisionDate("2026-01-02T03:04:05Z");
    Outcome outcome;
    edit(document);
    // Read after the edit, because some edits switch the document to the whole tree. The data rows
    // whose streams column is false show this.
    outcome.streamed = document.bodyIsPiecewise();
    for (const docx::ShapeInfo& shape : document.shapes()) {
        outcome.shapeTypes << shape.type;
    }
    if (const docx::Result<std::vector<char>> saved = document.saveToMemory(); saved) {
        outcome.bytes = QByteArray(saved->data(), static_cast<qsizetype>(saved->size()));
    } else {
        outcome.failure = "not saved: " + QString::fromStdString(saved.description());
    }
    return outcome;
}

// Both ways fail alike, or save the same bytes.
void compareWays(const QString& path, const Edit& edit, bool& streamed)
{
    // A failed QCOMPARE or QVERIFY returns from this helper only, so callers must check
    // QTest::currentTestFailed. On such a return streamed keeps the caller's value.
    const Outcome whole = changeAndSave(path, neverStream, edit);
    const Outcome pieces = changeAndSave(path, alwaysStream, edit);
    QCOMPARE(pieces.failure, whole.failure);
    QCOMPARE(pieces.shapeTypes, whole.shapeTypes);
    QVERIFY(!whole.streamed);
    QVERIFY(pieces.bytes == whole.bytes);
    streamed = pieces.streamed;
}

} // namespace

// Each data row writes its fixture into m_dir. QTemporaryDir deletes the folder when the test
// object is destroyed.
class TestPiecewiseBody : public QObject {
    Q_OBJECT

private slots:
    void findBodyContent_data();
    void findBodyContent();
    void pieces_areWholeTopLevelNodesInOrder();
    void pieceByPiece_savesWhatTheWholeTreeSaves_data();
    void pieceByPiece_savesWhatTheWholeTreeSaves();
    void corpus_savesWhatTheWholeTreeSaves();

private:
    QTemporaryDir m_dir;
};

void TestPiecewiseBody::findBodyContent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("content"); // "-" for none

    const QString root = "<?xml version=\"1.0\"?>\n<w:document xmlns:w=\"u\">";
    QTest::newRow("plain") << root + "<w:body><w:p/></w:body></w:document>"
                           << "<w:p/>";
    // Any prefix for document and body is accepted, and children of the root that come before body
    // are skipped. The content runs from the end of the body's start tag to the start of its end
    // tag, text included.
    QTest::newRow("other prefix, other children first")
        << "<x:document><x:background x:a=\"1\"/><x:body>A<x:p>b</x:p></x:body></x:document>"
        << "A<x:p>b</x:p>";
    // A "</w:body>" inside a comment, a processing instruction, a quoted attribute value in either
    // quote style, or CDATA must not end the body.
    QTest::newRow("markup that looks like the end of the body")
        << root + "<w:body><!-- </w:body> --><?pi </w:body>?><w:t a=\"x>y\" b='</w:body>'><![CDATA[</w:body>]]></w:t>"
                  "</w:body></w:document>"
        << "<!-- </w:body> --><?pi </w:body>?><w:t a=\"x>y\" b='</w:body>'><![CDATA[</w:body>]]></w:t>";
    // Only a body that is a direct child of the root counts, so the nested one is skipped.
    QTest::newRow("a body nested deeper is not the body")
        << "<w:document><w:x><w:body>no</w:body></w:x><w:body>yes</w:body></w:document>"
        << "yes";
    QTest::newRow("empty body element") << "<w:document><w:body/></w:document>"
                                        << "-";
    QTest::newRow("no body") << "<w:document><w:p/></w:document>"
                             << "-";
    // A document type declaration yields nothing, so the entity is expanded by the full parser,
    // not by the finder.
    QTest::newRow("document type: left to the parser")
        << "<!DOCTYPE d [<!ENTITY e \"x\">]><w:document><w:body>&e;</w:body></w:document>"
        << "-";
    QTest::newRow("unterminated comment") << "<w:document><w:body><!-- </w:body></w:document>"
                                          << "-";
    QTest::newRow("unterminated tag") << "<w:document><w:body><w:p a=\"></w:body></w:document>"
                                      << "-";
}

void TestPiecewiseBody::findBodyContent()
{
    QFETCH(QString, text);
    QFETCH(QString, content);
    const std::string bytes = text.toStdString();
    // begin and end are byte offsets into bytes, with end exclusive, as the substr below shows.
    const std::optional<docx::BodyContent> found = docx::findBodyContent(bytes);
    if (content == "-") {
        QVERIFY(!found);
        return;
    }
    QVERIFY(found);
    QCOMPARE(QString::fromStdString(bytes.substr(found->begin, found->end - found->begin)), content);
}

void TestPiecewiseBody::pieces_areWholeTopLevelNodesInOrder()
{
    const std::string content = " <w:p><w:r/></w:p>\n<!-- c --><w:tbl><w:tr/></w:tbl><w:p/>text";
    // Collects the pieces forEachPiece hands over, with the callback returning true for each. It
    // replaces the whole list with "unbalanced" when forEachPiece returns false.
    const auto pieces = [&](std::size_t pieceBytes, std::string_view text) {
        QStringList all;
        const bool balanced = docx::forEachPiece(text, pieceBytes, [&](std::string_view piece) {
            all << QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
            return true;
        });
        return balanced ? all : QStringList{"unbalanced"};
    };
    // With a piece size of 0, each top-level node is its own piece and takes the text before it:
    // the leading space goes with the first paragraph, the newline with the comment, and the
    // trailing "text" stands alone.
    QCOMPARE(pieces(0, content),
             (QStringList{" <w:p><w:r/></w:p>", "\n<!-- c -->", "<w:tbl><w:tr/></w:tbl>", "<w:p/>", "text"}));
    // Nodes are added until a piece reaches 20 bytes. The first paragraph is 18 bytes, so the
    // 11-byte comment joins it to make 29. The table is 22 bytes, so it stands alone. "<w:p/>" and
    // "text" total 10 bytes and end the input together.
    QCOMPARE(pieces(20, content),
             (QStringList{" <w:p><w:r/></w:p>\n<!-- c -->", "<w:tbl><w:tr/></w:tbl>", "<w:p/>text"}));
    QCOMPARE(pieces(1000, content), QStringList{QString::fromStdString(content)});
    // An unclosed run and an extra end tag both make forEachPiece report an unbalanced body.
    QCOMPARE(pieces(0, "<w:p><w:r></w:p>"), QStringList{"unbalanced"});
    QCOMPARE(pieces(0, "<w:p></w:p></w:p>"), QStringList{"unbalanced"});
}

void TestPiecewiseBody::pieceByPiece_savesWhatTheWholeTreeSaves_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("streams"); // still after the edit
    QTest::addColumn<QString>("settings");

    // 300 copies on each side of the section break, so the body spans many pieces in both
    // sections.
    const QString ordinary = repeated(ordinaryContent(), 300) + sectionBreak + repeated(ordinaryContent(), 300);
    QTest::newRow("whole-story change, sections with headers")
        << ordinary + finalSection << Edit(fixedChange) << true << QString();
    QTest::newRow("size conditions in order, table conditions")
        << ordinary + finalSection << Edit(sizeConditions) << true << QString();
    QTest::newRow("tables of varying heights with header rows, first columns and bands")
        << paragraph(run("start")) + tablesOfVaryingHeights(1500) + finalSection << Edit(tableConditions) << true
        << QString();
    // The body already holds an insertion with id 41, and trackRevisions makes every search add
    // revisions. Both ways must give the new revisions the same ids in document order.
    QTest::newRow("tracked changes: revision ids in document order after several searches")
        << "<w:p><w:ins w:id=\"41\" w:author=\"A\">" + run("inserted") + "</w:ins></w:p>" + ordinary + finalSection
        << Edit(sizeConditions) << true << "<w:trackRevisions/>";
    QTest::newRow("markup between and inside the pieces")
        << "<!-- <w:p> --><?keep this?>" + ordinary + "<w:p><w:r><w:t><![CDATA[</w:body> & <]]></w:t></w:r></w:p>" +
               finalSection
        << Edit(fixedChange) << true << QString();
    QTest::newRow("drawings declaring their own namespaces")
        << ordinary +
               "<w:p><w:r><w:drawing><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
               "<a:graphicData/></a:graphic></w:drawing></w:r></w:p>" +
               finalSection
        << Edit(fixedChange) << true << QString();
    // A piece that binds the WordprocessingML namespace to a new prefix makes the document use the
    // whole tree, so streams is false.
    QTest::newRow("a piece binding WordprocessingML anew: the whole tree")
        << ordinary +
               "<x:p xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><x:r><x:t>x</x:t>"
               "</x:r></x:p>" +
               finalSection
        << Edit(fixedChange) << false << QString();
    QTest::newRow("floating pictures without text: counted piece by piece")
        << ordinary +
               "<w:p><w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><pic:pic/></a:graphicData></a:graphic>"
               "</wp:anchor></w:drawing></w:r></w:p>" +
               finalSection
        << Edit(framesAndTextBoxes) << true << QString();
    QTest::newRow("frames and text boxes parse the body whole, after the change")
        << ordinary + "<w:p><w:pPr><w:framePr w:w=\"2000\"/></w:pPr>" + run("framed") + "</w:p>" +
               "<w:p><w:r><w:pict><v:shape><v:textbox><w:txbxContent>" + paragraph(run("boxed")) +
               "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>" + finalSection
        << Edit(framesAndTextBoxes) << false << QString();
    // The unclosed run makes both opens fail. Since a failed open leaves streamed false, the row
    // expects false.
    QTest::newRow("a damaged piece fails the open alike")
        << ordinary + "<w:p><w:r></w:p>" + finalSection << Edit(fixedChange) << false << QString();
    // The null character sits just before the damaged paragraph. Both ways must still end alike,
    // in failure text and bytes.
    QTest::newRow("a null character ends the part for the parser")
        << ordinary + QChar(0) + "<w:p><w:r></w:p>" + finalSection << Edit(fixedChange) << false << QString();
}

void TestPiecewiseBody::pieceByPiece_savesWhatTheWholeTreeSaves()
{
    QFETCH(QString, body);
    QFETCH(Edit, edit);
    QFETCH(bool, streams);
    QFETCH(QString, settings);
    // The header and footer each get one paragraph, which gives fixedChange's header-footer
    // stories something to change.
    fixture::Document document = fixture::withBody(body);
    document.settings = settings;
    document.styles = styles;
    document.headers = QStringList{paragraph(run("header"))};
    document.footers = QStringList{paragraph(run("footer"))};
    // The file is named after the first 20 characters of the row's tag, and these differ between
    // all the rows above.
    const QString path = fixture::write(m_dir.path(), document, QString(QTest::currentDataTag()).left(20) + ".docx");

    bool streamed = false;
    compareWays(path, edit, streamed);
    QCOMPARE(streamed, streams);
}

void TestPiecewiseBody::corpus_savesWhatTheWholeTreeSaves()
{
    const QString corpus = qEnvironmentVariable("MARROWBY_CORPUS");
    if (corpus.isEmpty()) {
        QSKIP("MARROWBY_CORPUS is not set");
    }
    int streamedCount = 0;
    const QDir folder(corpus + "/docx");
    // Only these three extensions are compared, in name order. The count of files used in the
    // final check takes in every file in the folder.
    for (const QString& name : folder.entryList({"*.docx", "*.docm", "*.dotx"}, QDir::Files, QDir::Name)) {
        bool streamed = false;
        // Each file is compared under both edits. streamed ends with the value from the last edit,
        // sizeConditions.
        for (const Edit& edit : {Edit(fixedChange), Edit(sizeConditions)}) {
            compareWays(folder.filePath(name), edit, streamed);
            // Stops at the first file that differs and names it, since compareWays cannot end this
            // test by itself.
            if (QTest::currentTestFailed()) {
                qWarning().noquote() << "differs:" << name;
                return;
            }
        }
        streamedCount += streamed ? 1 : 0;
    }
    // Most documents must take the pieces' way, or this compares nothing.
    QVERIFY2(streamedCount > folder.entryList(QDir::Files).size() / 2, qPrintable(QString::number(streamedCount)));
}

// The test needs no GUI application object. The moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestPiecewiseBody)
#include "tst_piecewisebody.moc"
