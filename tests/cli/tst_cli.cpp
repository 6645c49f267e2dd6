#include "DocxFixture.h"
#include "core/Settings.h"
#include "job/JobSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using testsupport::DocxFixture;
using testsupport::RunFormat;

namespace {

using Formats = QMap<QString, RunFormat>;

const QString kTimes = QStringLiteral("Times New Roman");

struct CliRun {
    int status = -1;
    QStringList out; // lines of standard output
    QStringList err; // lines of standard error
};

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
    fixture.body = testsupport::paragraph("alpha", kTimes, 22) + testsupport::paragraph("beta", kTimes, 24);
    fixture.header = testsupport::paragraph("head", kTimes, 22);
    fixture.footer = testsupport::paragraph("foot", kTimes, 24);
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
    for (const char* part : {"word/document.xml", "word/header1.xml", "word/footer1.xml"}) {
        all.insert(testsupport::runFormats(path, QString::fromLatin1(part)));
    }
    return all;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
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

private:
    CliRun run(const QStringList& arguments) const;
    QString writeDocument(const QString& relativePath, const DocxFixture& fixture = sampleDocument()) const;
    QString writeFile(const QString& relativePath, const QByteArray& bytes) const;
    QString path(const QString& relativePath) const { return m_dir->filePath(relativePath); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_configHome;
};

void TestCli::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath("out"));
    m_configHome = path("config");
}

CliRun TestCli::run(const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program reads the window's settings store only with --from-settings; it lives here.
    environment.insert("XDG_CONFIG_HOME", m_configHome);
    // Sizes such as 16.5 are read as this locale writes numbers.
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir->path());
    process.start(QStringLiteral(MARROWBY_CLI), arguments);
    CliRun result;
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
    QDir().mkpath(QFileInfo(target).absolutePath());
    QString error;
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

    const QStringList change = {"--yes", "--size", "14", "--out", "out"};
    QTest::newRow("every document changed")
        << (change + QStringList{"good.docx"}) << 0
        << QStringList{"[1/1] changed {good}", "1 changed, 0 failed, 0 protected, 0 skipped (1 documents in"};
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
    QTest::newRow("no documents found") << (change + QStringList{"empty"}) << 1 << QStringList{"No files added."};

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
    QTest::newRow("size above 1638") << QStringList{"--size", "1638.5", "--out", "out", "good.docx"} << 2 << usage;
    QTest::newRow("rule from zero") << QStringList{"--rule", "0:16", "--in-place", "good.docx"} << 2 << usage;
    QTest::newRow("rule to 2000") << QStringList{"--rule", "11:2000", "--in-place", "good.docx"} << 2 << usage;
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
        << QStringList{"Folder does not exist. Please select another folder.", usage[0]};
}

void TestCli::exitStatusAndReports()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, expectedLines);

    const QMap<QString, QString> inputs = {
        {"{good}", writeDocument("good.docx")},
        {"{bad}", writeFile("bad.docx", "not a zip")},
        {"{locked}", writeDocument("locked.docx", sampleDocument(kPasswordProtection))},
        {"{missing}", path("missing.docx")},
    };
    QVERIFY(QDir(m_dir->path()).mkpath("empty"));

    const CliRun result = run(arguments);
    QCOMPARE(result.status, status);
    for (QString expected : std::as_const(expectedLines)) {
        for (auto it = inputs.begin(); it != inputs.end(); ++it) {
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
    QTest::newRow("fixed name, size and colour everywhere")
        << QStringList{"--font", "Arial", "--size", "16.5", "--color", "123456", "--out", "out"}
        << Formats{{"alpha", changed}, {"beta", changed}, {"head", changed}, {"foot", changed}};
    QTest::newRow("only the size, only in the body")
        << QStringList{"--size", "9", "--parts", "body", "--out", "out"}
        << Formats{{"alpha", {kTimes, 18, {}}}, {"beta", {kTimes, 18, {}}}, {"head", times11}, {"foot", times12}};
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
    const bool inPlace = options.contains("--in-place");

    const CliRun result = run(QStringList{"--yes"} + options + QStringList{source});
    QVERIFY2(result.status == 0, qPrintable(result.err.join(u'\n')));
    const QString target = inPlace ? source : path("out/sample.docx");
    QCOMPARE(formatsOf(target), expected);
    if (!inPlace) {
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
    QTest::newRow("files as given, then a folder; a path named twice comes twice")
        << QStringList{"tree/Sub1/c.docx", "tree/notes.txt", "tree/Sub1"}
        << QStringList{"tree/Sub1/c.docx", "tree/notes.txt", "tree/Sub1/c.docx", "tree/Sub1/deep/e.docx"};
    QTest::newRow("another extension") << QStringList{"--ext", "txt", "tree"} << QStringList{"tree/notes.txt"};
}

void TestCli::listsInProcessingOrder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    for (const char* name : {"tree/b.doc", "tree/A.docx", "tree/~$A.docx", "tree/notes.txt", "tree/Sub1/c.docx",
                             "tree/Sub1/deep/e.docx", "tree/sub2/d.DOCX"}) {
        writeFile(QString::fromLatin1(name), "x");
    }
    const CliRun result = run(QStringList{"--list"} + arguments);
    QCOMPARE(result.status, 0);
    QStringList expectedPaths;
    for (const QString& relative : std::as_const(expected)) {
        expectedPaths << path(relative);
    }
    QCOMPARE(result.out, expectedPaths);
    QVERIFY(QDir(path("out")).isEmpty());
}

// Documents finish in any order with several workers, yet what is printed and what is
// written must be what one worker gives, including two sources that go to one target.
void TestCli::parallelRunGivesSameOutput()
{
    QStringList inputs;
    for (int i = 1; i <= 8; ++i) {
        DocxFixture fixture;
        fixture.body = testsupport::paragraph(QStringLiteral("text%1").arg(i), kTimes, 20 + 2 * (i % 3));
        inputs << writeDocument(QStringLiteral("docs/d%1.docx").arg(i), fixture);
    }
    inputs.insert(2, writeFile("docs/broken.docx", "PK\x03\x04 broken"));
    inputs.insert(5, writeDocument("docs/locked.docx", sampleDocument(kPasswordProtection)));
    DocxFixture first;
    first.body = testsupport::paragraph("first", kTimes, 22);
    DocxFixture second;
    second.body = testsupport::paragraph("second", kTimes, 22);
    inputs.insert(1, writeDocument("a/same.docx", first));
    inputs << writeDocument("b/same.docx", second);

    QStringList errors[2];
    QList<Formats> results[2];
    const QStringList jobs = {"1", "4"};
    for (int k = 0; k < 2; ++k) {
        const QString out = path("out" + jobs[k]);
        QVERIFY(QDir().mkpath(out));
        const CliRun result =
            run(QStringList{"--yes", "--jobs", jobs[k], "--rule", "11:15", "--font", "Arial", "--out", out} + inputs);
        QCOMPARE(result.status, 1);
        // All but the summary with its time; a refused save names the folder of its run.
        errors[k] = result.err.mid(0, result.err.size() - 1).replaceInStrings(out, "OUT");
        for (const QString& name : QDir(out).entryList(QDir::Files, QDir::Name)) {
            results[k] << testsupport::runFormats(out + "/" + name, "word/document.xml");
        }
    }
    QCOMPARE(errors[1], errors[0]);
    QCOMPARE(results[1], results[0]);
    // The earlier of the two same-named sources keeps its result; the later is refused.
    QVERIFY(testsupport::runFormats(path("out1/same.docx"), "word/document.xml").contains("first"));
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
    const RunFormat courier9{"Courier New", 18, {}};
    // Stored: Courier New at 9 pt, no colour, header off.
    QTest::newRow("the stored job") << "1" << QStringList{} << 0
                                    << Formats{{"alpha", courier9},
                                               {"beta", courier9},
                                               {"head", times11},
                                               {"foot", courier9}};
    QTest::newRow("options replace their parts of it")
        << "1" << QStringList{"--font", "Arial", "--parts", "header"} << 0
        << Formats{{"alpha", times11}, {"beta", times12}, {"head", {"Arial", 18, {}}}, {"foot", times12}};
    QTest::newRow("stored conditions mode takes the rules given") << "2" << QStringList{"--rule", "12:8"} << 0
                                                                  << Formats{{"alpha", times11},
                                                                             {"beta", {"Courier New", 16, {}}},
                                                                             {"head", times11},
                                                                             {"foot", {"Courier New", 16, {}}}};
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
        job::storeFontName(stored, "Courier New");
        job::storeFontSize(stored, "9");
        job::storeCheck(stored, 2, false);
        job::storeCheck(stored, 6, false);
        stored.write(job::key::fontSizeOption, sizeOption);
        job::storeSaveOptions(stored, false, true); // in place: never taken from the store
    }
    const QString source = writeDocument("docs/sample.docx");
    const QByteArray original = contents(source);

    const CliRun result = run(QStringList{"--yes", "--from-settings", "--out", "out"} + options + QStringList{source});
    QCOMPARE(result.status, status);
    QCOMPARE(contents(source), original);
    if (status == 0) {
        QCOMPARE(formatsOf(path("out/sample.docx")), expected);
    }
}

// A running word processor alone stops nothing; a lock file beside a listed document
// stops the run, naming it, unless --yes is given.
void TestCli::documentOpenElsewhereStopsUnlessYes()
{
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
    QVERIFY(QFile::remove(path("out/good.docx")));
    wordProcessor.kill();
    wordProcessor.waitForFinished();

    writeFile(".~lock.good.docx#", "someone,host,home,01.01.2026 10:00,file:///home/someone/.config;");
    const CliRun stopped = run(job);
    QCOMPARE(stopped.status, 1);
    QVERIFY(stopped.err.contains("  " + source));
    QVERIFY(!QFile::exists(path("out/good.docx")));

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
    const CliRun result = run({"--jobs", "2", "--size", "9", "--parts", "body", "--out", "out", first, second});
    QCOMPARE(result.status, 1);
    const QStringList refused = result.err.filter(second + ": step 176 in Word1.ChangeFont: Not saved:");
    QCOMPARE(refused.size(), 1);
    QVERIFY(refused[0].contains(first));
    QVERIFY(result.err.contains("[2/2] failed " + second));
    const Formats formats = testsupport::runFormats(path("out/same.docx"), "word/document.xml");
    QVERIFY(formats.contains("alpha"));
    QCOMPARE(formats.value("alpha").halfPoints, 18);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
