/*
 * Drives job::BrowseForFolder and job::chooseOutputFolder through ScriptedDialogs, which answers
 * the folder prompt with a queued string; an empty string stands for a cancel. The rows pin down
 * trailing separators: the browse result drops one except at the root, and the output-folder box
 * gains one unless the folder is already the root. The second test also checks that the prompt
 * proposes the folder stored under LastFolderDot. It checks as well that a cancel leaves both that
 * setting and the box untouched.
 */
#include "ScriptedDialogs.h"
#include "core/Settings.h"
#include "job/FolderPicker.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestFolderPicker : public QObject {
    Q_OBJECT

private slots:
    void browseForFolder_data();
    void browseForFolder();
    void outputFolder_data();
    void outputFolder();
};

void TestFolderPicker::browseForFolder_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    const QString root = QDir::rootPath();
    QTest::newRow("cancelled") << ""
                               << "";
    // Paths pass through toNativeSeparators so the same rows hold on Windows and Unix.
    QTest::newRow("folder as chosen") << QDir::toNativeSeparators("/srv/out") << QDir::toNativeSeparators("/srv/out");
    QTest::newRow("folder loses a trailing separator")
        << QDir::toNativeSeparators("/srv/out/") << QDir::toNativeSeparators("/srv/out");
    // Stripping the root's separator would leave no usable path, so the root comes back as chosen.
    QTest::newRow("root keeps its separator") << QDir::toNativeSeparators(root) << QDir::toNativeSeparators(root);
}

void TestFolderPicker::browseForFolder()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    testsupport::ScriptedDialogs dialogs;
    dialogs.queueFolder(chosen);
    // "/srv" is the proposed folder, which the dialog records in shown() together with the prompt
    // text.
    QCOMPARE(job::BrowseForFolder(dialogs, "Please select folder:", "/srv"), expected);
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown()[0].text, QString("Please select folder:"));
    QCOMPARE(dialogs.shown()[0].proposed, QString("/srv"));
}

void TestFolderPicker::outputFolder_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("boxText"); // "unset" when the box is not touched
    const QString out = QDir::toNativeSeparators("/srv/out");
    const QString root = QDir::toNativeSeparators(QDir::rootPath());
    // A cancel never reaches the callback, so the box keeps its "unset" sentinel and the setting
    // keeps "earlier".
    QTest::newRow("cancelled changes nothing") << ""
                                               << "earlier"
                                               << "unset";
    // The setting stores /srv/out without a separator while the box shows /srv/out/.
    QTest::newRow("folder gets a separator in the box") << out << out << out + QDir::separator();
    QTest::newRow("root is not given a second one") << root << root << root;
}

void TestFolderPicker::outputFolder()
{
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    QFETCH(QString, boxText);
    QTemporaryDir home;
    core::Settings settings(home.filePath("settings.ini"));
    settings.write("LastFolderDot", "earlier");
    testsupport::ScriptedDialogs dialogs;
    dialogs.queueFolder(chosen);
    // Sentinel value that shows whether chooseOutputFolder called the box callback at all.
    QString box = "unset";

    // The lambda captures box by reference; it is the only way the function hands text to the box.
    job::chooseOutputFolder(dialogs, settings, [&](const QString& text) { box = text; });

    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown()[0].text, QString("Please select folder:"));
    QCOMPARE(dialogs.shown()[0].proposed, QString("earlier"));
    QCOMPARE(settings.read("LastFolderDot", ""), stored);
    QCOMPARE(box, boxText);
}

QTEST_GUILESS_MAIN(TestFolderPicker)
#include "tst_folderpicker.moc"
