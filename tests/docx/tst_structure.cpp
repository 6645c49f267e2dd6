// Frames and their removal, and document protection.

#include "PackageFixture.h"
#include "engine/docx/automation/NativeAutomation.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The two frames differ only in width. Consecutive paragraphs with the same framePr form one
// frame, and a change of framePr starts another.
const QString frameA = "<w:framePr w:w=\"2000\" w:hAnchor=\"page\"/>";
const QString frameB = "<w:framePr w:w=\"3000\" w:hAnchor=\"page\"/>";

QString framed(const QString& text, const QString& frame)
{
    return "<w:p><w:pPr>" + frame + "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// Keeps an empty pPr, because that is what is left of a paragraph once its frame is removed.
QString unframed(const QString& text)
{
    return "<w:p><w:pPr/><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// The same table with and without tblpPr. inlineTable is the expected result after a frame inside
// a floating table is dealt with.
QString floatingTable(const QString& cell)
{
    return "<w:tbl><w:tblPr><w:tblpPr w:leftFromText=\"180\"/><w:tblW w:w=\"0\"/></w:tblPr><w:tr><w:tc>" + cell +
           "</w:tc></w:tr></w:tbl>";
}

QString inlineTable(const QString& cell)
{
    return "<w:tbl><w:tblPr><w:tblW w:w=\"0\"/></w:tblPr><w:tr><w:tc>" + cell + "</w:tc></w:tr></w:tbl>";
}

} // namespace

class TestStructure : public QObject {
    Q_OBJECT

private slots:
    void removeFrames_data();
    void removeFrames();
    void protection_data();
    void protection();

private:
    QTemporaryDir m_dir;
};

void TestStructure::removeFrames_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QList<bool>>("inTable"); // Information(wdWithInTable) of each frame before removal
    QTest::addColumn<QString>("expected");

    QTest::newRow("no frames") << "<w:p><w:r><w:t>a</w:t></w:r></w:p>" << QList<bool>{}
                               << "<w:p><w:r><w:t>a</w:t></w:r></w:p>";
    // Three frames in all: a and b share frameA, c has frameB, and d's frameA is a new frame
    // because it does not follow b.
    QTest::newRow("consecutive identical frames are one, a different one is another")
        << framed("a", frameA) + framed("b", frameA) + framed("c", frameB) + framed("d", frameA)
        << QList<bool>{false, false, false} << unframed("a") + unframed("b") + unframed("c") + unframed("d");
    QTest::newRow("a paragraph between splits frames")
        << framed("a", frameA) + "<w:p/>" + framed("b", frameA) << QList<bool>{false, false}
        << unframed("a") + "<w:p/>" + unframed("b");
    // Each cell frame counts on its own and reports being in a table. Turning off row wrapping
    // makes the table inline and takes its frames out of the count, while c is deleted.
    QTest::newRow("frame in a floating table: the table becomes inline")
        << floatingTable(framed("a", frameA) + framed("b", frameB)) + framed("c", frameA)
        << QList<bool>{true, true, false} << inlineTable(unframed("a") + unframed("b")) + unframed("c");
    QTest::newRow("frame formatting in a text box is not a frame of the document")
        << "<w:p><w:r><w:pict><v:shape style=\"position:absolute\"><v:textbox><w:txbxContent>" + framed("t", frameA) +
               "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>"
        << QList<bool>{}
        << "<w:p><w:r><w:pict><v:shape style=\"position:absolute\"><v:textbox><w:txbxContent>" + framed("t", frameA) +
               "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>";
}

// The removal loop as the font change pass runs it.
void TestStructure::removeFrames()
{
    QFETCH(QString, body);
    QFETCH(QList<bool>, inTable);
    QFETCH(QString, expected);
    const QString source = fixture::writeBody(m_dir.path(), body);

    docx::NativeAutomation automation;
    auto application = automation.start();
    word::Document& document = application->open(source.toStdString());
    QList<bool> seen;
    // Frames are numbered from 1, and the index is narrowed to the int16 that frame() takes.
    for (int i = 1; i <= document.framesCount(); ++i) {
        seen << document.frame(static_cast<std::int16_t>(i))->information(word::wdWithInTable);
    }
    QCOMPARE(seen, inTable);
    // Each handled frame leaves the collection, so the loop keeps taking frame 1. The pass limit
    // fails the test if the count never reaches zero, instead of looping forever.
    for (int pass = 0; document.framesCount() != 0; ++pass) {
        QVERIFY(pass < 100);
        const std::unique_ptr<word::Frame> frame = document.frame(1);
        if (frame->information(word::wdWithInTable)) {
            frame->setFirstTableRowsWrapAroundText(false);
        } else {
            frame->remove();
        }
    }
    const QString target = m_dir.filePath("frames-out.docx");
    document.saveAs(target.toStdString());
    application->quit();
    // The whole saved main part must equal the fixture's document XML built around the expected
    // body.
    QCOMPARE(QString::fromUtf8(fixture::readEntry(target, "word/document.xml")),
             QString::fromUtf8(fixture::documentXml(expected)));
}

void TestStructure::protection_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("unprotectFails");

    const QString reservation = "<w:writeProtection w:recommended=\"1\" w:hashValue=\"x\"/>";
    // By the rows, the types are -1 for none, 0 for trackedChanges, 1 for comments, 2 for forms
    // and 3 for readOnly. Enforcement counts when it is "1", "true" or "on" and not when it is
    // "0". writeProtection on its own never counts as protection.
    QTest::newRow("none") << "<w:zoom w:percent=\"100\"/>" << -1 << false;
    QTest::newRow("read only without a password")
        << reservation + "<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\"/>" << 3 << false;
    QTest::newRow("comments") << "<w:documentProtection w:edit=\"comments\" w:enforcement=\"true\"/>" << 1 << false;
    QTest::newRow("form without a password stays a form")
        << "<w:documentProtection w:edit=\"forms\" w:enforcement=\"1\"/>" << 2 << false;
    // A legacy hash and salt, or the newer hashValue and saltValue, means a password, so unprotect
    // must throw.
    QTest::newRow("forms with a legacy hash")
        << "<w:documentProtection w:edit=\"forms\" w:enforcement=\"1\" w:hash=\"h\" w:salt=\"s\"/>" << 2 << true;
    QTest::newRow("tracked changes with a Word 2013 hash")
        << "<w:documentProtection w:edit=\"trackedChanges\" w:enforcement=\"on\" w:hashValue=\"h\" w:saltValue=\"s\"/>"
        << 0 << true;
    QTest::newRow("enforcement off") << "<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"0\"/>" << -1
                                     << false;
    QTest::newRow("write-reservation alone is no protection") << reservation << -1 << false;
}

void TestStructure::protection()
{
    QFETCH(QString, settings);
    QFETCH(int, type);
    QFETCH(bool, unprotectFails);
    fixture::Document fixtureDocument;
    fixtureDocument.body = "<w:p/>";
    fixtureDocument.settings = settings;
    const QString source = fixture::write(m_dir.path(), fixtureDocument);

    docx::NativeAutomation automation;
    auto application = automation.start();
    word::Document& document = application->open(source.toStdString());
    QCOMPARE(document.protectionType(), type);
    if (type != -1) {
        try {
            // The error names the source file, written here without a name of its own.
            document.unprotect();
            QVERIFY(!unprotectFails);
        } catch (const word::Error& error) {
            QVERIFY(unprotectFails);
            QCOMPARE(QString::fromStdString(error.what()),
                     "\"fixture.docx\" is protected with a password and cannot be unprotected without it.");
        }
    }
    // Without a password the protection is lifted in the open document. With one, the type stays
    // as it was.
    QCOMPARE(document.protectionType(), unprotectFails ? type : -1);
    const QString target = m_dir.filePath("protection-out.docx");
    document.saveAs(target.toStdString());
    application->quit();
    // Lifting protection without a password lasts while the document is open: the saved
    // settings are the source's, protection included.
    QCOMPARE(fixture::readEntry(target, "word/settings.xml"), fixture::readEntry(source, "word/settings.xml"));
}

QTEST_GUILESS_MAIN(TestStructure)
#include "tst_structure.moc"
