/*
 * Runs the command-line program as a child process on documents built in a temporary folder. It
 * checks the exit status, the reports on standard error and output, and the fonts left in the
 * written documents. init gives each test a fresh folder with an out/ subfolder. run starts the
 * program there with a controlled environment, feeds it standard input and splits both output
 * streams into lines. writeDocument and writeFile create inputs at relative paths, and formatsOf
 * and runFormats read back the font of every run of text, keyed by its text. Expected results are
 * therefore maps from text to font, size in half points and colour. Some tests start the process
 * themselves, or through bash, to send signals, close a pipe or source the completion script.
 */
#include "DocxFixture.h"
#include "core/Settings.h"
#include "job/JobSettingsStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

using testsupport::DocxFixture;
using testsupport::RunFormat;

namespace {

using Formats = QMap<QString, RunFormat>;

// The font of every run of text in the sample document.
const QString kTimes = QStringLiteral("Times New Roman");

// The outcome of one run. status stays -1 and both lists stay empty when the process did not
// finish normally.
struct CliRun {
    int status = -1;
    QStringList out; // lines of standard output
    QStringList err; // lines of standard error
};

// Decodes with the local 8-bit encoding and splits at line feeds, dropping the empty piece a
// trailing newline leaves. "a\nb\n" gives two lines and empty output gives none; a carriage return
// stays part of its line.
QStringList linesOf(const QByteArray& bytes)
{
    QStringList lines = QString::fromLocal8Bit(bytes).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// "alpha" 11 pt and "beta" 12 pt in the body, "head" 11 pt, "foot" 12 pt, all in Times.
DocxFixture sampleDocument(const QString& settings = {})
{
    DocxFixture fixture;
    // Sizes passed to paragraph are half points: 22 is 11 pt and 24 is 12 pt.
    fixture.body = testsupport::paragraph("alpha", kTimes, 22) + testsupport::paragraph("beta", kTimes, 24);
    fixture.header = testsupport::paragraph("head", kTimes, 22);
    fixture.footer = testsupport::paragraph("foot", kTimes, 24);
    // Extra settings markup, such as kPasswordProtection; empty by default.
    fixture.settings = settings;
    return fixture;
}

// Read-only editing protection with a password, which the pass cannot lift.
const QString kPasswordProtection =
    R"(<w:documentProtection w:edit="readOnly" w:enforcement="1" w:cryptProviderType="rsaAES" )"
    R"(w:cryptAlgorithmClass="hash" w:cryptAlgorithmType="typeAny" w:cryptAlgorithmSid="14" )"
    R"(w:cryptSpinCount="100000" w:hash="fz3l1yzWxNQ9dLY1qN5N0Nsw0kMk7fHzC4mMmK7b6Rz/EF1nz8Y1V8OqPSR4JxYh1XzAjZ08DZ6aG8QeT3jH9g==" )"
    R"(w:salt="Kj0y2M0mRVPuQ6MHrmDrkA=="/>)";

// The formats of every run of body, header and footer, by text.
Formats formatsOf(const QString& path)
{
    Formats all;
    // Header and footer are read from the first header and footer parts. The sample texts all
    // differ, so merging the three maps loses no entry.
    for (const char* part : {"word/document.xml", "word/header1.xml", "word/footer1.xml"}) {
        all.insert(testsupport::runFormats(path, QString::fromLatin1(part)));
    }
    return all;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // An unreadable or absent file gives an empty array, which differs from any real document's
    // contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void init();

    void exitStatusAndReports_data();
    void exitStatusAndReports();
    void changesDocuments_data();
    void changesDocuments();
    void listsInProcessingOrder_data();
    void listsInProcessingOrder();
    void parallelRunGivesSameOutput();
    void fromSettings_data();
    void fromSettings();
    void documentOpenElsewhereStopsUnlessYes();
    void sameNameFromTwoFoldersKeepsTheFirstResult();
    void documentListedTwiceIsChangedOnce_data();
    void documentListedTwiceIsChangedOnce();
    void scripting_data();
    void scripting();
    void jsonLinesParseBack();
    void halfPointsAndLocale_data();
    void halfPointsAndLocale();
    void interruptedRunReportsWhatItDid();
    void keepTree_data();
    void keepTree();
    void closedOutputStopsTheRunCleanly();
    void documentWithoutOfficeBackEndFailsOnce();
    void helpFitsEightyColumns();
    void bashCompletion_data();
    void bashCompletion();

private:
    // Runs the program to completion in the temporary folder with these arguments, this standard
    // input and these environment additions.
    CliRun run(const QStringList& arguments, const QByteArray& input = {},
               const QMap<QString, QString>& environment = {}) const;
    QString writeDocument(const QString& relativePath, const DocxFixture& fixture = sampleDocument()) const;
    QString writeFile(const QString& relativePath, const QByteArray& bytes) const;
    // Every test input and output is addressed relative to the per-test folder.
    QString path(const QString& relativePath) const { return m_dir->filePath(relativePath); }

    std::unique_ptr<QTemporaryDir> m_dir;
    // Passed to the program as XDG_CONFIG_HOME. init does not create it, so the program finds no
    // stored job unless a test writes one.
    QString m_configHome;
    // MARROWBY_CLI is a macro holding the program's path. One test points this at a copy, and init
    // sets it back.
    QString m_program = QStringLiteral(MARROWBY_CLI);
};

void TestCli::init()
{
    // Reset here because a previous test may have pointed m_program at a copy.
    m_program = QStringLiteral(MARROWBY_CLI);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // out/ exists for every test, since the program refuses an --out folder that does not exist.
    QVERIFY(QDir(m_dir->path()).mkpath("out"));
    m_configHome = path("config");
}

CliRun TestCli::run(const QStringList& arguments, const QByteArray& input,
                    const QMap<QString, QString>& environmentChanges) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program reads the window's settings store only with --from-settings; it lives here.
    environment.insert("XDG_CONFIG_HOME", m_configHome);
    // A fixed UTF-8 C locale keeps messages and number parsing the same on every machine.
    // environmentChanges are applied after it and can still replace it, as halfPointsAndLocale
    // does.
    environment.insert("LC_ALL", "C.UTF-8");
    for (auto it = environmentChanges.begin(); it != environmentChanges.end(); ++it) {
        environment.insert(it.key(), it.value());
    }
    process.setProcessEnvironment(environment);
    // Relative paths in the arguments are resolved from the temporary folder, and the program
    // prints them as given.
    process.setWorkingDirectory(m_dir->path());
    process.start(m_program, arguments);
    // All input is written at once and the channel closed, so a program that reads standard input
    // sees its end instead of waiting for more.
    process.write(input);
    process.closeWriteChannel();
    CliRun result;
    // A hang of more than 60 s, a crash or a signal leaves status -1 and no lines, which then
    // fails the caller's checks.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning() << "marrowby-cli did not finish normally:" << process.errorString();
        return result;
    }
    result.status = process.exitCode();
    result.out = linesOf(process.readAllStandardOutput());
    result.err = linesOf(process.readAllStandardError());
    return result;
}

QString TestCli::writeDocument(const QString& relativePath, const DocxFixture& fixture) const
{
    const QString target = path(relativePath);
    // Parent folders are created first, so nested paths such as docs/sample.docx work.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QString error;
    // A failed write only warns; the test then fails on what the program reports.
    if (!fixture.write(target, &error)) {
        qWarning() << error;
    }
    return target;
}

QString TestCli::writeFile(const QString& relativePath, const QByteArray& bytes) const
{
    const QString target = path(relativePath);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    // A short write is treated like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qWarning() << "cannot write" << target;
    }
    return target;
}

// Each row names its inputs in the temporary folder: good.docx (a sample), bad.docx (not a
// package), locked.docx (protected with a password), missing.docx (absent), empty/ (a
// folder without documents). Expected lines use {name} for that input's absolute path.
void TestCli::exitStatusAndReports_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expectedLines");

    // Options that make a valid job; each row adds its inputs.
    const QStringList change = {"--yes", "--size", "14", "--out", "out"};
    QTest::newRow("every document changed")
        << (change + QStringList{"good.docx"}) << 0
        << QStringList{"[1/1] changed {good}", "1 changed, 0 failed, 0 protected, 0 skipped (1 document in"};
    QTest::newRow("a damaged document fails, reported once with its path")
        << (change + QStringList{"good.docx", "bad.docx"}) << 1
        << QStringList{"[1/2] changed {good}",
                       "{bad}: step 104 in Word1.ChangeFont: \"bad.docx\" cannot be opened: it is not a "
                       "word-processing document (neither Office Open XML, Word, RTF, OpenDocument text nor Word 2003 "
                       "XML).",
                       "[2/2] failed {bad}", "1 changed, 1 failed, 0 protected, 0 skipped"};
    QTest::newRow("a protected document is left alone")
        << (change + QStringList{"locked.docx"}) << 1
        << QStringList{"{locked}: protected with a password, left unchanged; remove its protection to change it",
                       "[1/1] protected {locked}", "0 changed, 0 failed, 1 protected, 0 skipped"};
    QTest::newRow("a path that is not a file is skipped")
        << (change + QStringList{"missing.docx", "good.docx"}) << 1
        << QStringList{"{missing}: skipped: no such file or folder", "[1/2] skipped {missing}", "[2/2] changed {good}",
                       "1 changed, 0 failed, 0 protected, 1 skipped"};
    // Status 2 goes with usage errors, 1 with a run in which some document was not changed, and 3
    // with this row and with a locked document.
    QTest::newRow("no documents found") << (change + QStringList{"empty"}) << 3
                                        << QStringList{"marrowby-cli: No files added."};

    // Most usage-error rows check only the closing hint, since each expected line need only begin
    // one line of standard error.
    const QStringList usage = {"Run with --help for more information."};
    QTest::newRow("no path") << QStringList{"--size", "14", "--out", "out"} << 2 << usage;
    QTest::newRow("nothing to change") << QStringList{"--out", "out", "good.docx"} << 2 << usage;
    QTest::newRow("no destination") << QStringList{"--size", "14", "good.docx"} << 2 << usage;
    QTest::newRow("both destinations") << QStringList{"--size", "14", "--out", "out", "--in-place", "good.docx"} << 2
                                       << usage;
    QTest::newRow("size and rules") << QStringList{"--size", "14", "--rule", "11:12", "--out", "out", "good.docx"} << 2
                                    << usage;
    QTest::newRow("size not a number") << QStringList{"--size", "big", "--out", "out", "good.docx"} << 2 << usage;
    QTest::newRow("rule without colon") << QStringList{"--rule", "11", "--out", "out", "good.docx"} << 2 << usage;
    // The pass splits a condition at commas: "10,5" would become two sizes.
    QTest::newRow("rule with a comma") << QStringList{"--rule", "10,5:12", "--out", "out", "good.docx"} << 2 << usage;
    QTest::newRow("size zero") << QStringList{"--size", "0", "--out", "out", "good.docx"} << 2 << usage;
    // 1638.5 is the smallest half-point step above the 1638 limit that the row names.
    QTest::newRow("size above 1638") << QStringList{"--size", "1638.5", "--out", "out", "good.docx"} << 2 << usage;
    QTest::newRow("rule from zero") << QStringList{"--rule", "0:16", "--in-place", "good.docx"} << 2 << usage;
    QTest::newRow("rule to 2000") << QStringList{"--rule", "11:2000", "--in-place", "good.docx"} << 2 << usage;
    // Rule sizes must be above zero and whole or half points, so 0, 0.4 and 10.3 are all refused.
    QTest::newRow("rule from 0.4") << QStringList{"--rule", "0.4:16", "--in-place", "good.docx"} << 2 << usage;
    QTest::newRow("rule from neither whole nor half")
        << QStringList{"--rule", "10.3:16", "--in-place", "good.docx"} << 2 << usage;
    QTest::newRow("colour not RRGGBB") << QStringList{"--color", "red", "--out", "out", "good.docx"} << 2 << usage;
    QTest::newRow("unknown part") << QStringList{"--size", "9", "--parts", "body,margin", "--out", "out", "good.docx"}
                                  << 2 << usage;
    QTest::newRow("jobs zero") << QStringList{"--size", "9", "--jobs", "0", "--out", "out", "good.docx"} << 2 << usage;
    QTest::newRow("unknown engine") << QStringList{"--size", "9", "--engine", "word", "--out", "out", "good.docx"} << 2
                                    << usage;
    QTest::newRow("output folder missing")
        << QStringList{"--size", "9", "--out", "nowhere", "good.docx"} << 2
        << QStringList{"marrowby-cli: Folder does not exist. Please select another folder.", usage[0]};
    QTest::newRow("empty font name") << QStringList{"--font", "", "--out", "out", "good.docx"} << 2 << usage;
    QTest::newRow("font name of spaces") << QStringList{"--font", "  ", "--out", "out", "good.docx"} << 2 << usage;
    // With --out ".", the result of good.docx would land on good.docx itself.
    QTest::newRow("results into the sources' own folder")
        << QStringList{"--size", "9", "--out", ".", "good.docx"} << 2
        << QStringList{"marrowby-cli: --out is the folder of {good}: its result would replace it", usage[0]};
    QTest::newRow("nothing stored for --from-settings")
        << QStringList{"--from-settings", "--out", "out", "good.docx"} << 2
        << QStringList{"marrowby-cli: --from-settings: the window has stored no job yet", usage[0]};
    QTest::newRow("office timeout not a number")
        << QStringList{"--office-timeout", "abc", "--size", "9", "--in-place", "good.docx"} << 2
        << QStringList{"marrowby-cli: --office-timeout: abc is not a whole number", usage[0]};
    QTest::newRow("jobs out of range") << QStringList{"--jobs", "2000", "--size", "9", "--in-place", "good.docx"} << 2
                                       << QStringList{"marrowby-cli: --jobs: 2000 lies outside 1 to 1024", usage[0]};
    QTest::newRow("--keep-tree without --out")
        << QStringList{"--keep-tree", "--size", "9", "--in-place", "good.docx"} << 2
        << QStringList{"marrowby-cli: --keep-tree requires --out", usage[0]};
    // A line break in a name is escaped wherever the name is printed, so each report stays one line.
    QTest::newRow("a control character in a name")
        << (change + QStringList{"odd\nname.docx"}) << 1
        << QStringList{"odd\\nname.docx: step 104 in Word1.ChangeFont: \"odd\\nname.docx\" cannot be opened",
                       "[1/1] failed odd\\nname.docx"};
}

void TestCli::exitStatusAndReports()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, expectedLines);

    writeDocument("good.docx");
    writeFile("bad.docx", "not a zip");
    writeDocument("locked.docx", sampleDocument(kPasswordProtection));
    // A name with a line feed in it, for the row that expects it escaped.
    writeFile("odd\nname.docx", "not a zip");
    // Paths are printed as they were given.
    const QMap<QString, QString> inputs = {
        {"{good}", "good.docx"},
        {"{bad}", "bad.docx"},
        {"{locked}", "locked.docx"},
        {"{missing}", "missing.docx"},
    };
    QVERIFY(QDir(m_dir->path()).mkpath("empty"));

    const CliRun result = run(arguments);
    QCOMPARE(result.status, status);
    for (QString expected : std::as_const(expectedLines)) {
        for (auto it = inputs.begin(); it != inputs.end(); ++it) {
            // Placeholders become the relative paths given on the command line, since paths are
            // printed as given.
            expected.replace(it.key(), it.value());
        }
        // Each expected line appears exactly once, at the start of a line.
        const auto matches = std::count_if(result.err.begin(), result.err.end(),
                                           [&](const QString& line) { return line.startsWith(expected); });
        QVERIFY2(matches == 1, qPrintable(QStringLiteral("\"%1\" appears %2 times in:\n%3")
                                              .arg(expected)
                                              .arg(matches)
                                              .arg(result.err.join(u'\n'))));
    }
    // Whenever the run was not a full success, no result may appear for the damaged or protected
    // input.
    if (status != 0) {
        QVERIFY(!QFile::exists(path("out/bad.docx")));
        QVERIFY(!QFile::exists(path("out/locked.docx")));
    }
}

void TestCli::changesDocuments_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<Formats>("expected");

    const RunFormat times11{kTimes, 22, {}};
    const RunFormat times12{kTimes, 24, {}};
    // Colour text is RRGGBB as given: the 0x00BBGGRR value handed to the pass must not swap it.
    const RunFormat changed{"Arial", 33, "123456"};
    // 16.5 pt is 33 half points.
    QTest::newRow("fixed name, size and colour everywhere")
        << QStringList{"--font", "Arial", "--size", "16.5", "--color", "123456", "--out", "out"}
        << Formats{{"alpha", changed}, {"beta", changed}, {"head", changed}, {"foot", changed}};
    // 9 pt is 18 half points; the header and footer keep 11 and 12 pt.
    QTest::newRow("only the size, only in the body")
        << QStringList{"--size", "9", "--parts", "body", "--out", "out"}
        << Formats{{"alpha", {kTimes, 18, {}}}, {"beta", {kTimes, 18, {}}}, {"head", times11}, {"foot", times12}};
    // A leading # is accepted before the six digits.
    QTest::newRow("colour in header and footer")
        << QStringList{"--color", "#00FF00", "--parts", "header,footer", "--out", "out"}
        << Formats{{"alpha", times11},
                   {"beta", times12},
                   {"head", {kTimes, 22, "00FF00"}},
                   {"foot", {kTimes, 24, "00FF00"}}};
    // 11 becomes 12, then the second rule takes all 12 to 14.
    QTest::newRow("rules applied in order")
        << QStringList{"--rule", "11:12", "--rule", "12:14", "--parts", "body", "--out", "out"}
        << Formats{{"alpha", {kTimes, 28, {}}}, {"beta", {kTimes, 28, {}}}, {"head", times11}, {"foot", times12}};
    // Only the footer goes to 10 pt (20 half points), written over the source itself.
    QTest::newRow("in place") << QStringList{"--size", "10", "--parts", "footer", "--in-place"}
                              << Formats{{"alpha", times11},
                                         {"beta", times12},
                                         {"head", times11},
                                         {"foot", {kTimes, 20, {}}}};
}

void TestCli::changesDocuments()
{
    QFETCH(QStringList, options);
    QFETCH(Formats, expected);

    const QString source = writeDocument("docs/sample.docx");
    const QByteArray original = contents(source);
    // In place the target is the source itself; otherwise it is out/ with the same file name.
    const bool inPlace = options.contains("--in-place");

    const CliRun result = run(QStringList{"--yes"} + options + QStringList{source});
    QVERIFY2(result.status == 0, qPrintable(result.err.join(u'\n')));
    const QString target = inPlace ? source : path("out/sample.docx");
    QCOMPARE(formatsOf(target), expected);
    if (!inPlace) {
        // With --out, the source must stay byte for byte as it was.
        QCOMPARE(contents(source), original);
    }
}

void TestCli::listsInProcessingOrder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected"); // relative to the temporary folder

    // The folder first, then each level below it; names by name ignoring case; "~" files never.
    QTest::newRow("folder, default extension")
        << QStringList{"tree"}
        << QStringList{"tree/A.docx", "tree/b.doc", "tree/Sub1/c.docx", "tree/sub2/d.DOCX", "tree/Sub1/deep/e.docx"};
    // Files named directly are taken whatever their extension, and a folder listed after one of
    // its files lists that file a second time.
    QTest::newRow("files as given, then a folder; a path named twice comes twice")
        << QStringList{"tree/Sub1/c.docx", "tree/notes.txt", "tree/Sub1"}
        << QStringList{"tree/Sub1/c.docx", "tree/notes.txt", "tree/Sub1/c.docx", "tree/Sub1/deep/e.docx"};
    // Only folders are filtered by --ext, so notes.txt is the only match in the tree.
    QTest::newRow("another extension") << QStringList{"--ext", "txt", "tree"} << QStringList{"tree/notes.txt"};
    // Given with or without its dot, the extension selects the same files.
    QTest::newRow("an extension with its dot") << QStringList{"--ext", ".txt", "tree"} << QStringList{"tree/notes.txt"};
}

void TestCli::listsInProcessingOrder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    // ~$A.docx checks that names starting with a tilde are skipped. Each file holds just "x",
    // since listing alone reads no contents.
    for (const char* name : {"tree/b.doc", "tree/A.docx", "tree/~$A.docx", "tree/notes.txt", "tree/Sub1/c.docx",
                             "tree/Sub1/deep/e.docx", "tree/sub2/d.DOCX"}) {
        writeFile(QString::fromLatin1(name), "x");
    }
    const CliRun result = run(QStringList{"--list"} + arguments);
    QCOMPARE(result.status, 0);
    // As given: relative paths stay relative.
    QCOMPARE(result.out, expected);
    // --list writes nothing into out/.
    QVERIFY(QDir(path("out")).isEmpty());
}

// Documents finish in any order with several workers, yet what is printed and what is
// written must be what one worker gives, including two sources that go to one target.
void TestCli::parallelRunGivesSameOutput()
{
    QStringList inputs;
    for (int i = 1; i <= 8; ++i) {
        DocxFixture fixture;
        // Sizes cycle with i % 3: i = 1 gives 22 (11 pt, changed by the rule 11:15), i = 2 gives
        // 24 and i = 3 gives 20, which the rule leaves alone.
        fixture.body = testsupport::paragraph(QStringLiteral("text%1").arg(i), kTimes, 20 + 2 * (i % 3));
        inputs << writeDocument(QStringLiteral("docs/d%1.docx").arg(i), fixture);
    }
    // Begins with the zip signature yet is no valid package.
    inputs.insert(2, writeFile("docs/broken.docx", "PK\x03\x04 broken"));
    inputs.insert(5, writeDocument("docs/locked.docx", sampleDocument(kPasswordProtection)));
    DocxFixture first;
    first.body = testsupport::paragraph("first", kTimes, 22);
    DocxFixture second;
    second.body = testsupport::paragraph("second", kTimes, 22);
    // Inserts at 2, 5 and 1, then one append: 8 + 4 = 12 inputs, the count the progress lines are
    // checked against below.
    inputs.insert(1, writeDocument("a/same.docx", first));
    inputs << writeDocument("b/same.docx", second);

    // Index 0 holds the one-worker run and index 1 the four-worker run.
    QStringList errors[2];
    QList<Formats> results[2];
    const QStringList jobs = {"1", "4"};
    for (int k = 0; k < 2; ++k) {
        const QString out = path("out" + jobs[k]);
        QVERIFY(QDir().mkpath(out));
        const CliRun result =
            run(QStringList{"--yes", "--jobs", jobs[k], "--rule", "11:15", "--font", "Arial", "--out", out} + inputs);
        // Status 1 because the broken, the locked and the later same-named input are not changed.
        QCOMPARE(result.status, 1);
        // All but the summary with its time; a refused save names the folder of its run.
        errors[k] = result.err.mid(0, result.err.size() - 1).replaceInStrings(out, "OUT");
        // Results are read in file-name order, so the two lists line up file by file.
        for (const QString& name : QDir(out).entryList(QDir::Files, QDir::Name)) {
            results[k] << testsupport::runFormats(out + "/" + name, "word/document.xml");
        }
    }
    // Each document is reported as it finishes, so only the order may differ.
    errors[0].sort();
    errors[1].sort();
    QCOMPARE(errors[1], errors[0]);
    QCOMPARE(results[1], results[0]);
    // The earlier of the two same-named sources keeps its result; the later is refused.
    QVERIFY(testsupport::runFormats(path("out1/same.docx"), "word/document.xml").contains("first"));
    // Each of the 12 inputs gets exactly one progress line of the form [n/12].
    QCOMPARE(errors[0].filter(QRegularExpression("^\\[\\d+/12\\] ")).size(), 12);
}

void TestCli::fromSettings_data()
{
    QTest::addColumn<QString>("sizeOption");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<Formats>("expected");

    const RunFormat times11{kTimes, 22, {}};
    const RunFormat times12{kTimes, 24, {}};
    // 9 pt is 18 half points.
    const RunFormat courier9{"Courier New", 18, {}};
    // Stored: Courier New at 9 pt, no colour, header off.
    QTest::newRow("the stored job") << "1" << QStringList{} << 0
                                    << Formats{{"alpha", courier9},
                                               {"beta", courier9},
                                               {"head", times11},
                                               {"foot", courier9}};
    // --parts header replaces the stored parts, so only the header changes, to Arial at the stored
    // 9 pt.
    QTest::newRow("options replace their parts of it")
        << "1" << QStringList{"--font", "Arial", "--parts", "header"} << 0
        << Formats{{"alpha", times11}, {"beta", times12}, {"head", {"Arial", 18, {}}}, {"foot", times12}};
    // sizeOption "2" stores the conditions mode. The rule 12:8 then takes beta and foot from 12 to
    // 8 pt (16 half points) in the stored font, and 11 pt text keeps its format.
    QTest::newRow("stored conditions mode takes the rules given") << "2" << QStringList{"--rule", "12:8"} << 0
                                                                  << Formats{{"alpha", times11},
                                                                             {"beta", {"Courier New", 16, {}}},
                                                                             {"head", times11},
                                                                             {"foot", {"Courier New", 16, {}}}};
    // A stored conditions mode with no --rule given is a usage error.
    QTest::newRow("stored conditions mode without rules") << "2" << QStringList{} << 2 << Formats{};
}

void TestCli::fromSettings()
{
    QFETCH(QString, sizeOption);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(Formats, expected);

    {
        // Written as the window writes them, where the program looks for the user's store.
        core::Settings stored(m_configHome + "/Quenby/Marrowby.conf");
        // The inner block ends the store's life before the program is run.
        job::storeFontName(stored, "Courier New");
        job::storeFontSize(stored, "9");
        job::storeCheck(stored, 2, false);
        job::storeCheck(stored, 6, false);
        stored.write(job::key::fontSizeOption, sizeOption);
        job::storeSaveOptions(stored, false, true); // in place: never taken from the store
    }
    const QString source = writeDocument("docs/sample.docx");
    const QByteArray original = contents(source);

    // --out is always given here, since the destination is never taken from the store.
    const CliRun result = run(QStringList{"--yes", "--from-settings", "--out", "out"} + options + QStringList{source});
    QCOMPARE(result.status, status);
    // The source stays untouched in every row, including the refused one.
    QCOMPARE(contents(source), original);
    if (status == 0) {
        QCOMPARE(formatsOf(path("out/sample.docx")), expected);
    }
}

// A running word processor alone stops nothing; a lock file beside a listed document
// stops the run, naming it, unless --yes is given.
void TestCli::documentOpenElsewhereStopsUnlessYes()
{
    // Runs sleep under the file name soffice for 60 s, so a process of that name exists during the
    // first run.
    const QString impostor = path("bin/soffice");
    QVERIFY(QDir().mkpath(path("bin")));
    QVERIFY(QFile::copy("/bin/sleep", impostor));
    QProcess wordProcessor;
    wordProcessor.start(impostor, {"60"});
    QVERIFY(wordProcessor.waitForStarted());

    const QString source = writeDocument("good.docx");
    const QStringList job = {"--size", "9", "--out", "out", source};
    const CliRun unlocked = run(job);
    QVERIFY2(unlocked.status == 0, qPrintable(unlocked.err.join(u'\n')));
    // Removed so that out/ is empty again for the later runs.
    QVERIFY(QFile::remove(path("out/good.docx")));
    wordProcessor.kill();
    wordProcessor.waitForFinished();

    // A lock file beside good.docx, named after it.
    writeFile(".~lock.good.docx#", "someone,host,home,01.01.2026 10:00,file:///home/someone/.config;");
    const CliRun stopped = run(job);
    QCOMPARE(stopped.status, 3);
    // The stop message lists each locked document on its own line, indented by two spaces.
    QVERIFY(stopped.err.contains("  " + source));
    QVERIFY(!QFile::exists(path("out/good.docx")));

    // The same job with --yes goes on despite the lock.
    const CliRun goingOn = run(QStringList{"--yes"} + job);
    QCOMPARE(goingOn.status, 0);
    QVERIFY(QFile::exists(path("out/good.docx")));
}

// Two sources with one file name into one folder: the first result stays, the second is
// reported at its save step and the run counts it failed.
void TestCli::sameNameFromTwoFoldersKeepsTheFirstResult()
{
    const QString first = writeDocument("a/same.docx");
    DocxFixture other;
    other.body = testsupport::paragraph("gamma", kTimes, 22);
    const QString second = writeDocument("b/same.docx", other);
    // Two workers, yet the source listed first must keep the name.
    const CliRun result = run({"--jobs", "2", "--size", "9", "--parts", "body", "--out", "out", first, second});
    QCOMPARE(result.status, 1);
    // The refusal of the second source comes at step 176 and names the first source, whose result
    // holds the name.
    const QStringList refused = result.err.filter(second + ": step 176 in Word1.ChangeFont: Not saved:");
    QCOMPARE(refused.size(), 1);
    QVERIFY(refused[0].contains(first));
    QVERIFY(result.err.contains("[2/2] failed " + second));
    const Formats formats = testsupport::runFormats(path("out/same.docx"), "word/document.xml");
    QVERIFY(formats.contains("alpha"));
    // alpha comes only from the first source and is now 9 pt (18 half points); the second source
    // has gamma instead.
    QCOMPARE(formats.value("alpha").halfPoints, 18);
}

void TestCli::documentListedTwiceIsChangedOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("later");  // the entry reported as skipped
    QTest::addColumn<QString>("result"); // where a.docx's result is

    const QStringList inPlace = {"--in-place"};
    // Listing "." also yields ./a.docx, which is the entry reported as skipped.
    QTest::newRow("a file and its folder") << (inPlace + QStringList{"a.docx", "."}) << "./a.docx"
                                           << "a.docx";
    // The symbolic link comes after its target and is the one skipped.
    QTest::newRow("a link beside its target") << (inPlace + QStringList{"a.docx", "link.docx"}) << "link.docx"
                                              << "a.docx";
    // A file with two hard links is never replaced in place.
    QTest::newRow("a hard link, two at a time")
        << QStringList{"--out", "out", "--jobs", "2", "a.docx", "hard.docx"} << "hard.docx"
        << "out/a.docx";
}

// One pass of "12 to 14, then 11 to 12" leaves alpha (11 pt) at 12; a second pass over
// the result would take it on to 14.
void TestCli::documentListedTwiceIsChangedOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, later);
    QFETCH(QString, result);
    const QString source = writeDocument("a.docx");
    // Every other row makes link.docx as a symbolic link, even where the row does not list it, so
    // all those rows are skipped on Windows.
    if (arguments.contains("hard.docx")) {
#ifdef Q_OS_WIN
        QVERIFY(::CreateHardLinkW(path("hard.docx").toStdWString().c_str(), source.toStdWString().c_str(), nullptr));
#else
        QVERIFY(::link(QFile::encodeName(source), QFile::encodeName(path("hard.docx"))) == 0);
#endif
    } else {
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a shortcut on Windows, not a link");
#endif
        QVERIFY(QFile::link(source, path("link.docx")));
    }

    const CliRun run =
        this->run(QStringList{"--ext", "docx", "--parts", "body", "--rule", "12:14", "--rule", "11:12"} + arguments);
    // Status 1 because the later entry counts as skipped.
    QCOMPARE(run.status, 1);
    const Formats formats = testsupport::runFormats(path(result), "word/document.xml");
    // alpha went 11 to 12 pt (24 half points) and beta 12 to 14 pt (28) in one pass; a second pass
    // would have left alpha at 28 too.
    QCOMPARE(formats.value("alpha").halfPoints, 24);
    QCOMPARE(formats.value("beta").halfPoints, 28);
    QVERIFY2(run.err.contains(later + ": skipped: the same document as a.docx, listed before it; a run changes "
                                      "each document once"),
             qPrintable(run.err.join(u'\n')));
    // No result is written under the hard link's own name.
    QVERIFY(!QFile::exists(path("out/hard.docx")));
}

// What scripts lean on: quiet runs, lists of paths from a file or standard input.
void TestCli::scripting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err"); // exactly these lines, each compared by its start

    const QStringList change = {"--size", "14", "--out", "out"};
    // -q is the short form of --quiet.
    QTest::newRow("quiet: nothing when all is well") << (QStringList{"-q"} + change + QStringList{"good.docx"})
                                                     << QByteArray() << 0 << QStringList() << QStringList();
    QTest::newRow("quiet: only what was not changed")
        << (QStringList{"--quiet"} + change + QStringList{"good.docx", "bad.docx"}) << QByteArray() << 1
        << QStringList()
        << QStringList{"bad.docx: step 104 in Word1.ChangeFont:", "[2/2] failed bad.docx",
                       "1 changed, 1 failed, 0 protected, 0 skipped"};
    // CRLF endings and empty lines are both accepted, and the carriage return is not taken as part
    // of a name.
    QTest::newRow("paths from standard input, one a line")
        << (QStringList{"-q", "--list", "--files-from", "-"}) << QByteArray("good.docx\r\n\nbad.docx\n") << 0
        << QStringList{"good.docx", "bad.docx"} << QStringList();
    // Paths read from input come after the path given on the command line. The expected output is
    // split at line feeds as linesOf splits it, so the name with a line feed spans two lines of
    // out.
    QTest::newRow("paths ended by NUL, with a line break in a name")
        << (QStringList{"--list", "-0", "--files-from", "-", "good.docx"})
        << QByteArray("odd\nname.docx|bad.docx|").replace('|', '\0') << 0
        << QString("good.docx|odd\nname.docx|bad.docx|").replace('|', QChar(0)).split(u'\n') << QStringList();
    QTest::newRow("--list -0 ends each path with NUL")
        << QStringList{"--list", "-0", "good.docx", "odd\nname.docx"} << QByteArray() << 0
        << QString("good.docx|odd\nname.docx|").replace('|', QChar(0)).split(u'\n') << QStringList();
    // JSON escapes the line feed, so each object stays on one line.
    QTest::newRow("--list --json gives an object a path")
        << QStringList{"--list", "--json", "good.docx", "odd\nname.docx"} << QByteArray() << 0
        << QStringList{R"({"position":1,"source":"good.docx"})", R"({"position":2,"source":"odd\nname.docx"})"}
        << QStringList();
    // An unreadable --files-from list is a usage error, status 2.
    QTest::newRow("a list file that cannot be read")
        << (change + QStringList{"--files-from", "nowhere.txt"}) << QByteArray() << 2 << QStringList()
        << QStringList{"marrowby-cli: --files-from nowhere.txt: cannot be read",
                       "Run with --help for more information."};
}

void TestCli::scripting()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
    writeDocument("good.docx");
    writeFile("bad.docx", "not a zip");
    writeFile("odd\nname.docx", "not a zip");

    const CliRun result = run(arguments, input);
    QCOMPARE(result.status, status);
    QCOMPARE(result.out, out);
    // Standard error must have exactly as many lines as expected. Each line is compared only by
    // its start, since messages go on with details.
    QCOMPARE(result.err.size(), err.size());
    for (qsizetype i = 0; i < err.size(); ++i) {
        QVERIFY2(result.err[i].startsWith(err[i]), qPrintable(result.err.join(u'\n')));
    }
}

void TestCli::jsonLinesParseBack()
{
    writeDocument("good.docx");
    writeFile("bad.docx", "not a zip");
    const CliRun result = run({"--json", "--size", "14", "--out", "out", "good.docx", "bad.docx"});
    QCOMPARE(result.status, 1);
    // Two document lines, then one summary line.
    QCOMPARE(result.out.size(), 3);
    QMap<QString, QJsonObject> documents;
    // The document objects are keyed by source, so their order does not matter.
    for (const QString& line : result.out.mid(0, 2)) {
        const QJsonObject document = QJsonDocument::fromJson(line.toUtf8()).object();
        documents.insert(document.value("source").toString(), document);
    }
    const QJsonObject good = documents.value("good.docx");
    QCOMPARE(good.value("outcome").toString(), "changed");
    QCOMPARE(good.value("position").toInt(), 1);
    // target is absolute although the source was given as a relative path.
    QCOMPARE(good.value("target").toString(), path("out/good.docx"));
    QCOMPARE(good.value("backEnd").toString(), "native");
    QVERIFY(good.value("milliseconds").isDouble());
    const QJsonObject bad = documents.value("bad.docx");
    QCOMPARE(bad.value("outcome").toString(), "failed");
    const QJsonObject failure = bad.value("failures").toArray().at(0).toObject();
    QCOMPARE(failure.value("step").toInt(), 104);
    QCOMPARE(failure.value("location").toString(), "Word1.ChangeFont");
    QVERIFY(failure.value("description").toString().contains("cannot be opened"));
    // The summary sits under its own "summary" key.
    const QJsonObject summary = QJsonDocument::fromJson(result.out[2].toUtf8()).object().value("summary").toObject();
    QCOMPARE(summary.value("changed").toInt(), 1);
    QCOMPARE(summary.value("failed").toInt(), 1);
    QCOMPARE(summary.value("interrupted").toBool(), false);
}

// Sizes on the command line mean the same in every locale, half points included.
void TestCli::halfPointsAndLocale_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QList<int>>("halfPoints"); // of "ten", "tenandahalf", "eleven"

    // Only the 21-half-point run matches 10.5 and becomes 26; the 10 and 11 pt runs keep their
    // sizes.
    QTest::newRow("a rule from 10.5 finds 10.5 pt text only")
        << QStringList{"--rule", "10.5:13"} << "C.UTF-8" << QList<int>{20, 26, 22};
    // 12.5 pt is 25 half points.
    QTest::newRow("a rule to 12.5 gives 12.5 pt")
        << QStringList{"--rule", "11:12.5"} << "C.UTF-8" << QList<int>{20, 21, 25};
    // A decimal-comma locale must still read 10.5 with its dot, so every run ends at 21.
    QTest::newRow("--size 10.5 under a decimal-comma locale")
        << QStringList{"--size", "10.5"} << "de_DE.UTF-8" << QList<int>{21, 21, 21};
}

void TestCli::halfPointsAndLocale()
{
    QFETCH(QStringList, options);
    QFETCH(QString, locale);
    QFETCH(QList<int>, halfPoints);
    DocxFixture fixture;
    fixture.body = testsupport::paragraph("ten", kTimes, 20) + testsupport::paragraph("tenandahalf", kTimes, 21) +
                   testsupport::paragraph("eleven", kTimes, 22);
    writeDocument("sizes.docx", fixture);

    // LANG is set as well, and both replace the C.UTF-8 that run sets by default.
    const CliRun result = run(options + QStringList{"--parts", "body", "--out", "out", "sizes.docx"}, {},
                              {{"LC_ALL", locale}, {"LANG", locale}});
    QVERIFY2(result.status == 0, qPrintable(result.err.join(u'\n')));
    const Formats formats = testsupport::runFormats(path("out/sizes.docx"), "word/document.xml");
    QCOMPARE((QList<int>{formats.value("ten").halfPoints, formats.value("tenandahalf").halfPoints,
                         formats.value("eleven").halfPoints}),
             halfPoints);
}

// After SIGINT the documents finished so far are named and a summary ends the output;
// nothing of ours is left in the output folder.
void TestCli::interruptedRunReportsWhatItDid()
{
    QStringList sources;
    // 400 documents, so the run is still going when it is interrupted.
    for (int i = 0; i < 400; ++i) {
        sources << writeDocument(QStringLiteral("docs/d%1.docx").arg(i));
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Started by hand instead of through run, which would wait for the end.
    environment.insert("XDG_CONFIG_HOME", m_configHome);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir->path());
#ifdef Q_OS_WIN
    // A group of its own, so that Ctrl+Break reaches the program and not this test.
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* arguments) { arguments->flags |= CREATE_NEW_PROCESS_GROUP; });
#endif
    process.start(QStringLiteral(MARROWBY_CLI), QStringList{"--jobs", "2", "--size", "9", "--out", "out", "docs"});
    QVERIFY(process.waitForStarted());
    // Interrupt once some documents are done.
    QTRY_VERIFY_WITH_TIMEOUT(QDir(path("out")).entryList(QDir::Files).size() >= 5, 30000);
#ifdef Q_OS_WIN
    QVERIFY(::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, static_cast<DWORD>(process.processId())));
#else
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
#endif
    QVERIFY(process.waitForFinished(30000));
    // 130 is 128 plus 2, the number of SIGINT.
    QCOMPARE(process.exitCode(), 130);
    const QStringList err = linesOf(process.readAllStandardError());
    QVERIFY2(!err.isEmpty() && err.last().startsWith("interrupted: "), qPrintable(err.join(u'\n')));
    // Hidden files are included, so a leftover temporary file whose name starts with a dot would
    // be seen.
    const QStringList written = QDir(path("out")).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(written.size() < sources.size());
    for (const QString& name : written) {
        QVERIFY2(!name.startsWith('.'), qPrintable(name)); // no temporary file of ours
        // Every written file must be reported as changed exactly once.
        QCOMPARE(
            err.filter(QRegularExpression("^\\[\\d+/400\\] changed docs/" + QRegularExpression::escape(name) + "$"))
                .size(),
            1);
    }
}

void TestCli::keepTree_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("results"); // files below out/, sorted

    // Each result keeps its path below the listed folder in/.
    QTest::newRow("each result at its path below the listed folder")
        << QStringList{"--keep-tree", "--out", "out", "in"} << 0
        << QStringList{"2019/Report.docx", "2019/deep/memo.docx", "2020/Report.docx"};
    // A listed file goes straight to out/, and the listed folder in/2020 puts its Report.docx at
    // the top of out/.
    QTest::newRow("a listed file goes straight into the output folder")
        << QStringList{"--keep-tree", "--out", "out", "in/2019/deep/memo.docx", "in/2020"} << 0
        << QStringList{"Report.docx", "memo.docx"};
    // Flat, the two Report.docx meet in out/ and the later one fails, giving status 1 and two
    // files.
    QTest::newRow("without it two of one name meet, and the later fails")
        << QStringList{"--out", "out", "in"} << 1 << QStringList{"Report.docx", "memo.docx"};
    // Flat, in/2019/Report.docx would go to in/Report.docx; kept in its tree, over itself.
    QTest::newRow("the listed folder as --out is refused")
        << QStringList{"--keep-tree", "--out", "in", "in"} << 2 << QStringList();
}

void TestCli::keepTree()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, results);
    writeDocument("in/2019/Report.docx");
    writeDocument("in/2020/Report.docx");
    writeDocument("in/2019/deep/memo.docx");

    const CliRun result = run(QStringList{"--size", "9"} + arguments);
    QCOMPARE(result.status, status);
    QStringList written;
    // Hidden files and subfolders are walked, so anything written anywhere below out/ is counted.
    QDirIterator it(path("out"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        written << QDir(path("out")).relativeFilePath(it.next());
    }
    written.sort();
    QCOMPARE(written, results);
    for (const QString& name : std::as_const(written)) {
        // Every result has alpha at 9 pt (18 half points).
        QCOMPARE(testsupport::runFormats(path("out/" + name), "word/document.xml").value("alpha").halfPoints, 18);
    }
}

// `--json | head -1`: the reader goes away; the run stops as at a signal and leaves no
// temporary file behind.
void TestCli::closedOutputStopsTheRunCleanly()
{
    for (int i = 0; i < 300; ++i) {
        writeDocument(QStringLiteral("docs/d%1.docx").arg(i));
    }
    QProcess shell;
    shell.setWorkingDirectory(m_dir->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", m_configHome);
    // The program's path reaches the shell through the environment, so the command needs no
    // quoting of it.
    environment.insert("CLI", m_program);
    shell.setProcessEnvironment(environment);
    shell.start("bash",
                {"-c", R"("$CLI" --json --size 9 --out out docs | head -1 >/dev/null; echo "${PIPESTATUS[0]}")"});
    QVERIFY(shell.waitForFinished(60000));
    // 141 is 128 plus 13, the number of SIGPIPE.
    QCOMPARE(shell.readAllStandardOutput().trimmed(), QByteArray("141"));
    const QStringList err = linesOf(shell.readAllStandardError());
    // Standard error is not piped, so the closing line still arrives there.
    QVERIFY2(!err.isEmpty() && err.last().startsWith("interrupted: "), qPrintable(err.join(u'\n')));
    const QStringList written = QDir(path("out")).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(written.size() < 300);
    for (const QString& name : written) {
        QVERIFY2(!name.startsWith('.'), qPrintable(name));
    }
}

// Without the office module beside the program, a document it would take fails with the
// one line that says so, and no word processor "has quit" after it.
void TestCli::documentWithoutOfficeBackEndFailsOnce()
{
    QVERIFY(QDir().mkpath(path("bin")));
    // A copy in a fresh folder has nothing beside it.
    m_program = path("bin/marrowby-cli");
    QVERIFY(QFile::copy(QStringLiteral(MARROWBY_CLI), m_program));
    writeFile("note.rtf", "{\\rtf1\\ansi hello\\par}");
    const CliRun result = run({"--size", "9", "--out", "out", "note.rtf"});
    QCOMPARE(result.status, 1);
    // Exactly three lines, so nothing more is reported after the failure.
    QCOMPARE(result.err.size(), 3);
    QVERIFY2(result.err[0].startsWith("note.rtf: step 104 in Word1.ChangeFont: The office back end cannot be loaded"),
             qPrintable(result.err.join(u'\n')));
    QCOMPARE(result.err[1], "[1/1] failed note.rtf");
}

void TestCli::helpFitsEightyColumns()
{
    const CliRun result = run({"--help"});
    QCOMPARE(result.status, 0);
    QVERIFY(result.out.size() > 20);
    for (const QString& line : result.out) {
        QVERIFY2(line.size() <= 80, qPrintable(line));
        // Help shows no "Excludes:" or "Needs:" annotations.
        QVERIFY2(!line.contains("Excludes:") && !line.contains("Needs:"), qPrintable(line));
    }
    QVERIFY(result.out.join(u' ').contains("129"));
}

void TestCli::bashCompletion_data()
{
    QTest::addColumn<QStringList>("words"); // after the program's name; the last is completed
    QTest::addColumn<QStringList>("offered");

    // An empty last word offers every known extension, with * escaped as \* for the shell.
    QTest::newRow("extensions, * quoted for the shell")
        << QStringList{"--ext", ""} << QStringList{"doc", "docx", "docm", "dotx", "dotm", "rtf", "odt", "\\*"};
    // A partial word with a dot offers only the extensions that start with it, dot included.
    QTest::newRow("extensions with their dot") << QStringList{"--ext", ".r"} << QStringList{".rtf"};
    // The short options are checked only for inclusion.
    QTest::newRow("short options") << QStringList{"-"}
                                   << QStringList{"-0", "-q", "-j", "-y", "-h", "--keep-tree", "--in-place"};
}

void TestCli::bashCompletion()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("COMPLETION", QStringLiteral(MARROWBY_COMPLETION));
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(m_dir->path());
    // Sets COMP_WORDS and COMP_CWORD as bash would for these words, calls _marrowby_cli and prints
    // each reply on its own line. "bash" fills $0, so the words become $1 onward and COMP_CWORD=$#
    // points at the last one.
    shell.start("bash", QStringList{"-c",
                                    R"(source "$COMPLETION"; COMP_WORDS=(marrowby-cli "$@"); COMP_CWORD=$#; )"
                                    R"(_marrowby_cli; printf '%s\n' "${COMPREPLY[@]}")",
                                    "bash"} +
                            words);
    QVERIFY(shell.waitForFinished(10000));
    const QStringList lines = linesOf(shell.readAllStandardOutput());
    for (const QString& option : std::as_const(offered)) {
        QVERIFY2(lines.contains(option), qPrintable(option + " not in " + lines.join(u' ')));
    }
    // For --ext the offer must be exactly the expected list; other rows check only inclusion.
    if (words.first() == "--ext") {
        QCOMPARE(lines.size(), offered.size());
    }
}

// No GUI is needed, since the program runs in child processes.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
