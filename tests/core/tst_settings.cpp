/*
 * Checks that core::Settings keeps its keys as text across closing and reopening a file. It also
 * checks the conversions that core::toInteger and core::toBoolean apply to that text. A conversion
 * that does not fit throws core::Failure, which the data rows mark with INT_MIN for integers and
 * -1 for booleans.
 */
#include "core/Guard.h"
#include "core/Settings.h"

#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void keysRoundTripAsText();
    void conversions_data();
    void conversions();
};

void TestSettings::keysRoundTripAsText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("store.ini");
    {
        core::Settings settings(path);
        // A missing key gives back the default that was passed in.
        QCOMPARE(settings.read("Font Size Option", "1"), QStringLiteral("1"));
        settings.write("Font Size Option", "2");
        settings.write("Option3", core::fromBoolean(true));
        settings.write("Text1", "/home/u/Desktop/");
    }
    core::Settings reopened(path);
    QCOMPARE(reopened.read("Font Size Option", "1"), QStringLiteral("2"));
    // fromBoolean(true) is stored as the text "True".
    QCOMPARE(reopened.read("Option3", "False"), QStringLiteral("True"));
    QCOMPARE(reopened.read("Text1", ""), QStringLiteral("/home/u/Desktop/"));
    QVERIFY(!reopened.contains("Check1"));
}

void TestSettings::conversions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("integer"); // INT_MIN: type mismatch
    QTest::addColumn<int>("boolean"); // -1: type mismatch
    QTest::newRow("one") << "1" << 1 << 1;
    QTest::newRow("zero") << "0" << 0 << 0;
    // "True" converts to the integer -1 and to the boolean true.
    QTest::newRow("True") << "True" << -1 << 1;
    QTest::newRow("false lower case") << "false" << 0 << 0;
    // Fractions round half to even, so 2.5 gives 2 and 3.5 gives 4. Any non-zero value counts as
    // true.
    QTest::newRow("half to even down") << "2.5" << 2 << 1;
    QTest::newRow("half to even up") << "3.5" << 4 << 1;
    QTest::newRow("letters") << "abc" << INT_MIN << -1;
    QTest::newRow("empty") << "" << INT_MIN << -1;
}

void TestSettings::conversions()
{
    QFETCH(QString, text);
    QFETCH(int, integer);
    QFETCH(int, boolean);
    if (integer == INT_MIN) {
        QVERIFY_THROWS_EXCEPTION(core::Failure, core::toInteger(text));
    } else {
        QCOMPARE(core::toInteger(text), integer);
    }
    if (boolean < 0) {
        QVERIFY_THROWS_EXCEPTION(core::Failure, core::toBoolean(text));
    } else {
        QCOMPARE(core::toBoolean(text), boolean == 1);
    }
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
