/*
 * Checks how the values in a stored job become a core::JobSettings, and which warning lines the
 * command line gives for them. Each row writes key/text pairs into a fresh .ini file named after
 * the row. It then parses a command line with --from-settings plus the row's own options and reads
 * the stored job with job::readStoredJob. A one-line summary of the result is compared with the
 * expected text. cli::storedJobProblems must then give one line for each stored value that does
 * not convert, unless a command-line option replaces that value.
 */
#include "cli/CommandLine.h"
#include "cli/JobOptions.h"
#include "core/Settings.h"
#include "job/StoredJobReader.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using Stored = QList<std::pair<QString, QString>>; // key, text

// The job's changes in one line, so that a row can say them all.
QString summary(const core::JobSettings& job)
{
    // Booleans print as 1 or 0 through QString::arg. The font name and size go through the
    // two-argument arg, so they fill %8 and %9 together.
    return QStringLiteral("body=%1 header=%2 footer=%3 name=%4 size=%5 colour=%6 mode=%7 %8 %9 %10")
        .arg(job.changeBody)
        .arg(job.changeHeader)
        .arg(job.changeFooter)
        .arg(job.changeFontName)
        .arg(job.changeFontSize)
        .arg(job.changeFontColor)
        .arg(job.sizeMode == core::SizeMode::Fixed ? "fixed" : "rules")
        .arg(job.fontName, job.fontSize)
        .arg(job.fontColor);
}

// This is the summary of a job read from an empty store: every part and property switched on, the
// fixed size mode, Arial 12 and colour 0.
const QString kDefaults = QStringLiteral("body=1 header=1 footer=1 name=1 size=1 colour=1 mode=fixed Arial 12 0");

} // namespace

class TestStoredJob : public QObject {
    Q_OBJECT

private slots:
    void storedValues_giveTheJobAndOneLineForEachThatDoesNotConvert_data();
    void storedValues_giveTheJobAndOneLineForEachThatDoesNotConvert();

private:
    // One folder serves the whole run. Each row's file takes the row's data tag as its name, so no
    // row sees another row's values.
    QTemporaryDir m_dir;
};

void TestStoredJob::storedValues_giveTheJobAndOneLineForEachThatDoesNotConvert_data()
{
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("job");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("nothing stored") << Stored{} << QStringList{} << kDefaults << QStringList{};
    // Read against the summary, Check1 to Check6 set body, header, footer, name, size and colour.
    // "0.4" counts as 0 and "False" as off, with no warning line. A size option of 2 gives the
    // rules mode.
    QTest::newRow("good values") << Stored{{"Combo1", "Courier New"}, {"Combo2", "9,5"},   {"Color", "255"},
                                           {"Check1", "0"},           {"Check2", "1"},     {"Check3", "0"},
                                           {"Check4", "0.4"},         {"Check5", "False"}, {"Check6", "0"},
                                           {"Font Size Option", "2"}}
                                 << QStringList{}
                                 << "body=0 header=1 footer=0 name=0 size=0 colour=0 mode=rules Courier New 9,5 255"
                                 << QStringList{};
    // What results go to is the command line's own: a broken stored folder option is no fault.
    QTest::newRow("save options are not read")
        << Stored{{"Option3", "maybe"}, {"Option4", ""}} << QStringList{} << kDefaults << QStringList{};
    // The size is the user's text, as the window shows it; the pass judges it.
    QTest::newRow("font size is taken as written")
        << Stored{{"Combo2", "abc"}} << QStringList{}
        << "body=1 header=1 footer=1 name=1 size=1 colour=1 mode=fixed Arial abc 0" << QStringList{};
    // Check6 "0" still switches colour off, so one faulty value does not stop the others from
    // being read.
    QTest::newRow("colour not a number") << Stored{{"Color", "abc"}, {"Check6", "0"}} << QStringList{}
                                         << "body=1 header=1 footer=1 name=1 size=1 colour=0 mode=fixed Arial 12 0"
                                         << QStringList{
                                                "the stored job's colour \"abc\" is not a number; 000000 is used"};
    QTest::newRow("colour negative")
        << Stored{{"Color", "-1"}} << QStringList{} << kDefaults
        << QStringList{"the stored job's colour \"-1\" is not a colour from 0 to 16777215; 000000 is used"};
    // "1e12" reads as a number, which is why the line says it is out of range and not "not a
    // number". It lies far above the 24-bit limit.
    QTest::newRow("colour beyond 32 bits")
        << Stored{{"Color", "1e12"}} << QStringList{} << kDefaults
        << QStringList{"the stored job's colour \"1e12\" is not a colour from 0 to 16777215; 000000 is used"};
    // "True" and "2" are numbers outside 0 and 1, and "yes" is not a number at all, so each of
    // them falls back to on. Check2 "0" still switches the header off.
    QTest::newRow("switches: True is -1, 2, letters")
        << Stored{{"Check1", "True"}, {"Check3", "2"}, {"Check5", "yes"}, {"Check2", "0"}} << QStringList{}
        << "body=1 header=0 footer=1 name=1 size=1 colour=1 mode=fixed Arial 12 0"
        << QStringList{"the stored job's body switch \"True\" is not 0 or 1; on is used",
                       "the stored job's footer switch \"2\" is not 0 or 1; on is used",
                       "the stored job's font size switch \"yes\" is not a number; on is used"};
    // A size option that does not convert means the fixed size, as at the window's start-up.
    QTest::newRow("size option not a number")
        << Stored{{"Font Size Option", "abc"}} << QStringList{} << kDefaults
        << QStringList{"the stored job's size option \"abc\" is not a number; the fixed size is used"};
    QTest::newRow("size option beyond 16 bits")
        << Stored{{"Font Size Option", "40000"}} << QStringList{} << kDefaults
        << QStringList{"the stored job's size option \"40000\" is not a number from -32768 to 32767; the fixed size "
                       "is used"};
    QTest::newRow("a line break in the value stays on its line")
        << Stored{{"Color", "1\n2"}} << QStringList{} << kDefaults
        << QStringList{"the stored job's colour \"1\\n2\" is not a number; 000000 is used"};
    // An option given replaces the stored value, so its fault does not matter.
    QTest::newRow("options replace faulty values")
        << Stored{{"Color", "abc"}, {"Check6", "x"},           {"Check1", "x"}, {"Check4", "x"},
                  {"Check5", "x"},  {"Font Size Option", "x"}, {"Check2", "x"}}
        << QStringList{"--color", "FF0000", "--parts", "body", "--font", "Arial", "--size", "10"} << kDefaults
        << QStringList{};
}

void TestStoredJob::storedValues_giveTheJobAndOneLineForEachThatDoesNotConvert()
{
    QFETCH(Stored, stored);
    QFETCH(QStringList, arguments);
    QFETCH(QString, job);
    QFETCH(QStringList, lines);
    // The file is named after the data tag, so each row starts from an empty store.
    core::Settings settings(m_dir.filePath(QString(QTest::currentDataTag()) + ".ini"));
    for (const auto& [key, text] : stored) {
        settings.write(key, text);
    }
    // A fixed program name, --from-settings, an output folder and one document surround the row's
    // own options.
    QList<QByteArray> argumentBytes{"marrowby-cli", "--from-settings", "--out", "out"};
    for (const QString& argument : arguments + QStringList{"a.docx"}) {
        argumentBytes << argument.toLocal8Bit();
    }
    // argv points into argumentBytes, so argumentBytes must outlive the parse. argc is the
    // vector's size.
    std::vector<char*> argv;
    for (QByteArray& argument : argumentBytes) {
        argv.push_back(argument.data());
    }
    const cli::ParsedCommandLine parsed = cli::parseCommandLine(static_cast<int>(argv.size()), argv.data());
    QVERIFY(parsed.options);

    const job::StoredJob read = job::readStoredJob(settings);

    // The job is read without the options: in the last row, the faulty stored values still give
    // the defaults here.
    QCOMPARE(summary(read.settings), job);
    QCOMPARE(cli::storedJobProblems(read, *parsed.options), lines);
}

QTEST_GUILESS_MAIN(TestStoredJob)
#include "tst_storedjob.moc"
