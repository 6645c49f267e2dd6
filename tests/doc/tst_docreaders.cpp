// The independent readers the engine's tests check .doc results with: fixtures written
// here, converted to .doc by LibreOffice, must read back through Apache POI's HWPF and
// through LibreOffice's own .docx export with the fonts, sizes and colours they were
// written with, each in its story.

#include "DocxRuns.h"
#include "OfficeConversion.h"
#include "PackageFixture.h"
#include "PoiRuns.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks that the two readers later used to judge .doc results agree with known input.
// writeFixtures makes a .docx with two body runs, a default header and a default footer, plus a
// flat ODT with a styled span and a footnote. initTestCase converts both to .doc with LibreOffice,
// converts those back to .docx, and reads the .doc files through POI once if POI is available. The
// poi and libreOffice tests run the same rows from cases, each using its own reader's story names.
// Each test compares font, size and colour of the first run in the story whose text contains the
// row's text.
QString docxRun(const QString& text, const QString& font, int halfPoints, const QString& color)
{
    return fixture::run(text, QStringLiteral("<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\"/><w:color w:val=\"%2\"/>"
                                             "<w:sz w:val=\"%3\"/>")
                                  .arg(font, color)
                                  .arg(halfPoints));
}

bool writeFixtures(const QString& folder)
{
    fixture::Document document;
    document.body =
        fixture::paragraph(
            docxRun(QStringLiteral("Body text"), QStringLiteral("Liberation Serif"), 24, QStringLiteral("C00000")) +
            docxRun(QStringLiteral(" second run"), QStringLiteral("DejaVu Sans"), 18, QStringLiteral("00B050"))) +
        QStringLiteral("<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH1\"/>"
                       "<w:footerReference w:type=\"default\" r:id=\"rIdF1\"/></w:sectPr>");
    document.headers << fixture::paragraph(
        docxRun(QStringLiteral("Header text"), QStringLiteral("Liberation Sans"), 20, QStringLiteral("0070C0")));
    document.footers << fixture::paragraph(
        docxRun(QStringLiteral("Footer text"), QStringLiteral("Liberation Mono"), 16, QStringLiteral("7030A0")));
    // An empty path from fixture::write is taken as failure.
    if (fixture::write(folder, document, QStringLiteral("fromdocx.docx")).isEmpty()) {
        return false;
    }
    officeconversion::FlatOdt flat;
    // The face is declared so that the span's style:font-name resolves to DejaVu Serif.
    flat.fontFaces =
        QStringLiteral("<style:font-face style:name=\"DejaVu Serif\" svg:font-family=\"'DejaVu Serif'\"/>");
    // 14 pt, which both readers should report as 28 half-points, with the colour FF0000.
    flat.automaticStyles =
        QStringLiteral("<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
                       "style:font-name=\"DejaVu Serif\" fo:font-size=\"14pt\" fo:color=\"#FF0000\"/>"
                       "</style:style>");
    // The footnote body reuses T1, so it is expected with the same format as the body span.
    flat.text =
        QStringLiteral("<text:p><text:span text:style-name=\"T1\">Flat text</text:span><text:note text:id=\"n1\" "
                       "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
                       "<text:p><text:span text:style-name=\"T1\">Note text</text:span></text:p>"
                       "</text:note-body></text:note></text:p>");
    return fixture::writeFile(folder + QStringLiteral("/fromodt.fodt"), officeconversion::flatOdt(flat));
}

} // namespace

class TestDocReaders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void poi_data() { cases(); }
    void poi();
    void libreOffice_data() { cases(); }
    void libreOffice();

private:
    void cases();

    QTemporaryDir m_dir;
    QString m_failure;
    // In the order of sources: index 0 comes from the .docx and index 1 from the flat ODT,
    // matching the file column.
    QStringList m_docs;
    // POI's reading of each .doc, keyed by the .doc's path.
    QMap<QString, poiruns::Document> m_poi;
};

void TestDocReaders::initTestCase()
{
    if (officeconversion::officeProgram().isEmpty()) {
        QSKIP("LibreOffice is not installed: no .doc fixtures");
    }
    QVERIFY(m_dir.isValid() && writeFixtures(m_dir.path()));
    const QStringList sources{m_dir.filePath(QStringLiteral("fromdocx.docx")),
                              m_dir.filePath(QStringLiteral("fromodt.fodt"))};
    // convert returns an empty string on success and an error message otherwise.
    QCOMPARE(officeconversion::convert(sources, QStringLiteral("doc:MS Word 97"), m_dir.path()), QString());
    for (const QString& source : sources) {
        m_docs << officeconversion::convertedPath(source, QStringLiteral("doc"), m_dir.path());
    }
    const QString back = m_dir.filePath(QStringLiteral("back"));
    QVERIFY(QDir().mkpath(back));
    // The .doc files go back to .docx in their own folder, where libreOffice looks for them.
    QCOMPARE(officeconversion::convert(m_docs, QStringLiteral("docx:MS Word 2007 XML"), back), QString());
    if (poiruns::available()) {
        m_poi = poiruns::read(m_docs);
    }
}

void TestDocReaders::cases()
{
    QTest::addColumn<int>("file"); // 0: from the .docx, 1: from the flat ODT
    QTest::addColumn<QString>("poiStory");
    QTest::addColumn<QString>("officeStory");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("halfPoints");
    QTest::addColumn<QString>("rgb");
    // POI and LibreOffice name stories differently: main, 0:odd-header, 0:odd-footer and footnotes
    // for POI; body, header:default, footer:default and footnote for LibreOffice.
    QTest::newRow("body run") << 0 << "main"
                              << "body"
                              << "Body text"
                              << "Liberation Serif" << 24 << "C00000";
    // Matching uses contains, so "second run" finds the run " second run" with its leading space.
    QTest::newRow("second body run") << 0 << "main"
                                     << "body"
                                     << "second run"
                                     << "DejaVu Sans" << 18 << "00B050";
    QTest::newRow("default header") << 0 << "0:odd-header"
                                    << "header:default"
                                    << "Header text"
                                    << "Liberation Sans" << 20 << "0070C0";
    QTest::newRow("default footer") << 0 << "0:odd-footer"
                                    << "footer:default"
                                    << "Footer text"
                                    << "Liberation Mono" << 16 << "7030A0";
    QTest::newRow("flat ODT body") << 1 << "main"
                                   << "body"
                                   << "Flat text"
                                   << "DejaVu Serif" << 28 << "FF0000";
    QTest::newRow("footnote") << 1 << "footnotes"
                              << "footnote"
                              << "Note text"
                              << "DejaVu Serif" << 28 << "FF0000";
}

void TestDocReaders::poi()
{
    if (!poiruns::available()) {
        QSKIP("Java or Apache POI was not found at build time");
    }
    QFETCH(int, file);
    QFETCH(QString, poiStory);
    QFETCH(QString, text);
    QFETCH(QString, font);
    QFETCH(int, halfPoints);
    QFETCH(QString, rgb);
    // A failure recorded by POI for this file fails the row before any run is looked at.
    const poiruns::Document document = m_poi.value(m_docs.value(file));
    QVERIFY2(document.failure.isEmpty(), qPrintable(document.failure));
    // The first run containing the text decides the row; a missing run fails it.
    for (const poiruns::Run& run : document.runsOf(poiStory)) {
        if (run.text.contains(text)) {
            QCOMPARE(run.font, font);
            QCOMPARE(run.halfPoints, halfPoints);
            QCOMPARE(run.rgb, rgb);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no run \"%1\" in the story %2").arg(text, poiStory)));
}

void TestDocReaders::libreOffice()
{
    QFETCH(int, file);
    QFETCH(QString, officeStory);
    QFETCH(QString, text);
    QFETCH(QString, font);
    QFETCH(int, halfPoints);
    QFETCH(QString, rgb);
    // The .docx that LibreOffice wrote back for this .doc.
    const QString docx = officeconversion::convertedPath(m_docs.value(file), QStringLiteral("docx"),
                                                         m_dir.filePath(QStringLiteral("back")));
    QString error;
    const QList<docxruns::Run> runs = docxruns::read(docx, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const docxruns::Run& run : runs) {
        if (run.story == officeStory && run.text.contains(text)) {
            QCOMPARE(run.font, font);
            QCOMPARE(run.halfPoints, halfPoints);
            // The colour is compared in upper case, so the case of the hex digits does not matter.
            QCOMPARE(run.color.toUpper(), rgb);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no run \"%1\" in the story %2").arg(text, officeStory)));
}

QTEST_GUILESS_MAIN(TestDocReaders)
#include "tst_docreaders.moc"
