// Every third-party document either takes a whole-story font change in body, headers
// and footers and keeps every character of its text, or fails to open with a clear
// description; broken files fail clearly and stay untouched.

#include "PackageFixture.h"
#include "engine/docx/automation/NativeAutomation.h"
#include "engine/docx/document/DocxDocument.h"
#include "engine/shared/FontSlots.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <pugixml.hpp>

namespace {

// The new face applied by the whole-story change; firstUnchangedRun and the font-table check look
// for this exact name.
const char* const newFont = "Liberation Serif";
// FontSize::nearest(13.5) must hold a value; 13.5 pt is 27 half-points, which is what w:sz must
// read after saving.
const word::FontSize newSize = *word::FontSize::nearest(13.5);
const char* const newSizeHalfPoints = "27";
// In 0x336699 the low byte 0x99 is red, then 0x66 green and 0x33 blue, so the saved RGB text is
// 996633.
const std::int32_t newColorBgr = 0x336699;
const char* const newColorText = "996633";

QString corpusFolder()
{
    // Empty when the variable is unset, which makes both data functions skip.
    return qEnvironmentVariable("MARROWBY_CORPUS");
}

// The corpus's manifest says which files are sound packages ("ok"); those must open.
QSet<QString> soundFiles()
{
    QSet<QString> sound;
    QFile manifest(corpusFolder() + "/MANIFEST.tsv");
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return sound;
    }
    // File names are in the first column and the status in the seventh; shorter lines are skipped.
    // A missing manifest gives an empty set, so then no file is required to open.
    const int fileColumn = 0;
    const int statusColumn = 6;
    while (!manifest.atEnd()) {
        const QList<QByteArray> fields = manifest.readLine().split('\t');
        if (fields.size() > statusColumn && fields[statusColumn] == "ok") {
            sound.insert(QString::fromUtf8(fields[fileColumn]));
        }
    }
    return sound;
}

QByteArray hashOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // A file that cannot be read hashes to an empty array.
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The text of a part in document order: w:t, w:delText and field instructions.
QString textOf(const QByteArray& xml)
{
    pugi::xml_document document;
    // parse_ws_pcdata keeps whitespace-only text, so a lost space changes the result. An
    // unparsable part becomes its base64 bytes, so two such parts match only if they are
    // byte-identical.
    if (!document.load_buffer(xml.constData(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata)) {
        return QStringLiteral("<unparsed:%1>").arg(QString::fromLatin1(xml.toBase64()));
    }
    QString text;
    for (pugi::xpath_node node : document.select_nodes("//*[local-name()='t' or local-name()='delText' or "
                                                       "local-name()='instrText']")) {
        // Each text ends with U+001F, so moved boundaries show: "ab" followed by "c" differs from
        // "a" followed by "bc".
        text += QString::fromUtf8(node.node().text().get()) + QChar(0x1F);
    }
    return text;
}

void changeStory(word::Selection& selection)
{
    selection.wholeStory();
    selection.setFontName(newFont);
    selection.setFontSize(newSize);
    selection.setFontColor(newColorBgr);
}

// The body is changed first. For header and footer the view type is saved and print view is set,
// since seeking them needs print layout; the saved view is restored afterwards. Alerts are turned
// off before saveAs.
void changeEverything(word::Application& application, const QString& source, const QString& target)
{
    application.open(source.toStdString());
    changeStory(application.selection());
    for (int seekView : {word::wdSeekCurrentPageHeader, word::wdSeekCurrentPageFooter}) {
        const std::string saved = application.viewType();
        application.setViewType(word::wdPrintView);
        application.setSeekView(seekView);
        changeStory(application.selection());
        application.setViewType(saved);
    }
    application.setDisplayAlerts(false);
    application.activeDocument().saveAs(target.toStdString());
}

// Every run and paragraph mark of body, headers and footers carries the new font (an
// equation its new size and colour).
QString firstUnchangedRun(const QString& path)
{
    docx::DocxDocument document;
    if (docx::Status opened = document.open(path.toStdString()); !opened) {
        return QString::fromStdString(opened.description());
    }
    const docx::SymbolFonts& symbolFonts = document.symbolFonts();
    // The main story and the two headerFooterStory selections are checked; a document that fails
    // to open returns its status description instead.
    std::vector<docx::Story> stories{document.mainStory(), document.headerFooterStory({false, {}}),
                                     document.headerFooterStory({true, {}})};
    for (const docx::Story& story : stories) {
        for (const docx::FormatTarget& target : docx::collectFormatTargets(story)) {
            const docx::Names& names = *target.names;
            const pugi::xml_node rPr = target.paragraphMark ? docx::paragraphMarkProperties(target.owner, names, false)
                                                            : docx::runProperties(target.owner, names, false);
            const pugi::xml_node fonts = names.child(rPr, "rFonts");
            const auto slot = [&](const char* local) {
                return std::string_view(names.attribute(fonts, local).value());
            };
            // Symbol fonts keep their name; complex-script text keeps its cs face; an
            // equation keeps its math face.
            const bool equation = names.is(target.owner, docx::Ns::M, "r");
            // For an equation, named means its ascii face is not the new font. Otherwise a symbol
            // font in ascii or hAnsi passes by itself. The new font in ascii and hAnsi passes if
            // cs has it too or the run is complex-script, and paragraph marks pass a null run to
            // that check.
            const bool named =
                equation ? slot("ascii") != newFont
                         : (symbolFonts.contains(slot("ascii")) || symbolFonts.contains(slot("hAnsi"))) ||
                               (slot("ascii") == newFont && slot("hAnsi") == newFont &&
                                (slot("cs") == newFont ||
                                 docx::isComplexScriptRun(target.paragraphMark ? pugi::xml_node() : target.owner, rPr,
                                                          names)));
            // Size and colour must match as text, so a run left at w:sz 24 or with no w:color
            // fails.
            const bool changed =
                named &&
                std::string_view(names.attribute(names.child(rPr, "sz"), "val").value()) == newSizeHalfPoints &&
                std::string_view(names.attribute(names.child(rPr, "color"), "val").value()) == newColorText;
            if (!changed) {
                // The first failure is reported as its element name and the name of its part.
                return QStringLiteral("%1 in %2").arg(target.owner.name(), QString::fromStdString(target.part->name()));
            }
        }
    }
    return {};
}

} // namespace

class TestCorpus : public QObject {
    Q_OBJECT

private slots:
    void wholeStoryChange_keepsTextAndSetsFonts_data();
    void wholeStoryChange_keepsTextAndSetsFonts();
    void brokenFiles_failClearlyAndStayUntouched_data();
    void brokenFiles_failClearlyAndStayUntouched();
};

void TestCorpus::wholeStoryChange_keepsTextAndSetsFonts_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("mustOpen");
    if (corpusFolder().isEmpty()) {
        QSKIP("MARROWBY_CORPUS is not set");
    }
    const QSet<QString> sound = soundFiles();
    const QDir folder(corpusFolder() + "/docx");
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        // Rows take the file name; mustOpen holds when the manifest lists docx/<name> as ok.
        QTest::newRow(name.toUtf8().constData()) << folder.filePath(name) << sound.contains("docx/" + name);
    }
}

void TestCorpus::wholeStoryChange_keepsTextAndSetsFonts()
{
    QFETCH(QString, source);
    QFETCH(bool, mustOpen);
    const QByteArray sourceHash = hashOf(source);
    QTemporaryDir out;
    // The result keeps the source extension, so a.docx is saved as result.docx in a temporary
    // folder.
    const QString target = out.filePath("result" + source.mid(source.lastIndexOf('.')));

    docx::NativeAutomation automation;
    const std::unique_ptr<word::Application> application = automation.start();
    try {
        changeEverything(*application, source, target);
    } catch (const word::Error& error) {
        const QString description = QString::fromStdString(error.what());
        // An error is allowed only for files not marked ok. Its text must start with the quoted
        // file name, no result may be written and the source must be unchanged.
        QVERIFY2(!mustOpen, qPrintable(description));
        QVERIFY2(description.startsWith('"' + QFileInfo(source).fileName() + "\" cannot be opened: "),
                 qPrintable(description));
        QVERIFY(!QFile::exists(target));
        QCOMPARE(hashOf(source), sourceHash);
        return;
    }
    application->quit();
    QCOMPARE(hashOf(source), sourceHash);

    // Every entry kept, in its place; a document without a font table gets one, last,
    // which names the new face (its relationship and content type change those parts).
    const QStringList names = fixture::entryNames(source);
    const QStringList targetNames = fixture::entryNames(target);
    QCOMPARE(targetNames.mid(0, names.size()), names);
    const QStringList added = targetNames.mid(names.size());
    QVERIFY2(added.isEmpty() || (added.size() == 1 && added[0].endsWith("fontTable.xml")), qPrintable(added.join(' ')));
    for (const QString& name : added) {
        QVERIFY(fixture::readEntry(target, name).contains(QByteArray("w:name=\"") + newFont + '"'));
    }
    // Entries that differ must be XML or relationship parts, judged by suffix ignoring case, and
    // must keep their sequence of text; every other entry must stay byte-identical.
    for (const QString& name : names) {
        const QByteArray before = fixture::readEntry(source, name);
        const QByteArray after = fixture::readEntry(target, name);
        if (before != after) {
            QVERIFY2(name.endsWith(".xml", Qt::CaseInsensitive) || name.endsWith(".rels", Qt::CaseInsensitive),
                     qPrintable(name));
            QCOMPARE(textOf(after), textOf(before));
        }
    }
    const QString unchanged = firstUnchangedRun(target);
    QVERIFY2(unchanged.isEmpty(), qPrintable(unchanged));
}

void TestCorpus::brokenFiles_failClearlyAndStayUntouched_data()
{
    QTest::addColumn<QString>("source");
    if (corpusFolder().isEmpty()) {
        QSKIP("MARROWBY_CORPUS is not set");
    }
    // Broken files live in docx/bad and need no manifest entry.
    const QDir folder(corpusFolder() + "/docx/bad");
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QTest::newRow(name.toUtf8().constData()) << folder.filePath(name);
    }
}

void TestCorpus::brokenFiles_failClearlyAndStayUntouched()
{
    QFETCH(QString, source);
    const QByteArray sourceHash = hashOf(source);
    docx::NativeAutomation automation;
    const std::unique_ptr<word::Application> application = automation.start();
    try {
        application->open(source.toStdString());
        QFAIL("a broken file opened");
    } catch (const word::Error& error) {
        const QString description = QString::fromStdString(error.what());
        // The description is logged so the reason for each broken file shows in the test output.
        qInfo().noquote() << description;
        QVERIFY2(description.startsWith('"' + QFileInfo(source).fileName() + "\" cannot be opened: "),
                 qPrintable(description));
    }
    application->quit();
    // Quitting after a failed open must leave the source unchanged as well.
    QCOMPARE(hashOf(source), sourceHash);
}

QTEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"
