/*
 * Data-driven checks of the command line's progress line and of its escaping of control
 * characters. barFitsTheTerminal feeds one fixed state through cli::progressLine at several
 * terminal widths: 50 of 100, a rate and a time left. It checks both the exact text and that the
 * line stays shorter than the width. controlCharactersAreEscaped runs cli::escapedControls over a
 * few strings and compares the output with the escaped forms.
 */
#include "cli/Progress.h"
#include "cli/Unattended.h"

#include <QTest>

class TestProgress : public QObject {
    Q_OBJECT

private slots:
    void barFitsTheTerminal_data();
    void barFitsTheTerminal();
    void controlCharactersAreEscaped_data();
    void controlCharactersAreEscaped();
};

void TestProgress::barFitsTheTerminal_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("expected");

    // A line as long as the terminal is wide would wrap: each one stays a column short.
    QTest::newRow("wide: the longest bar") << 200 << "[###############...............] 50/100  9.5 docs/s  0:05 left";
    QTest::newRow("80 columns") << 80 << "[###############...............] 50/100  9.5 docs/s  0:05 left";
    // The bar shrinks to 17 cells so that the line takes 49 characters, one short of 50.
    QTest::newRow("50 columns: a narrower bar") << 50 << "[########.........] 50/100  9.5 docs/s  0:05 left";
    // A 20-cell bar, a space and the count make 29 characters, which leaves no room for the rate
    // or the time.
    QTest::newRow("30 columns: rate and time go") << 30 << "[##########..........] 50/100";
    QTest::newRow("10 columns: the count alone") << 10 << "50/100";
    QTest::newRow("3 columns: what fits") << 3 << "50";
}

void TestProgress::barFitsTheTerminal()
{
    QFETCH(int, columns);
    QFETCH(QString, expected);
    const QString line = cli::progressLine(50, 100, "9.5 docs/s", "0:05 left", columns);
    QCOMPARE(line, expected);
    // This holds on every row, the 3-column one included, where "50" takes 2 characters.
    QVERIFY(line.size() < columns);
}

void TestProgress::controlCharactersAreEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("line break") << "odd\nname.docx"
                                << "odd\\nname.docx";
    QTest::newRow("tab and carriage return") << "a\tb\rc"
                                             << "a\\tb\\rc";
    // The escape byte and DEL come out as \x with two upper-case hex digits, while the printable
    // "[2J" between them is kept as it is.
    QTest::newRow("escape and delete") << "a\x1b[2Jb\x7f"
                                       << "a\\x1B[2Jb\\x7F";
    QTest::newRow("letters beyond ASCII stay") << "Café Ünïcödé"
                                               << "Café Ünïcödé";
}

void TestProgress::controlCharactersAreEscaped()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(cli::escapedControls(text), expected);
}

QTEST_GUILESS_MAIN(TestProgress)
#include "tst_progress.moc"
