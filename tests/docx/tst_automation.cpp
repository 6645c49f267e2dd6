// The instance around the documents: running word processors, font names, view and
// seek rules, and what is left once the instance has quit.

#include "PackageFixture.h"
#include "engine/docx/automation/NativeAutomation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each slot starts its own NativeAutomation instance; m_dir holds the packages written by
// viewAndSeek and afterQuit_everythingFails.
class TestAutomation : public QObject {
    Q_OBJECT

private slots:
    void runningWordProcessor_data();
    void runningWordProcessor();
    void fontNames_areInstalledFamiliesInStableOrder();
    void viewAndSeek_data();
    void viewAndSeek();
    void afterQuit_everythingFails();

private:
    QTemporaryDir m_dir;
};

void TestAutomation::runningWordProcessor_data()
{
    QTest::addColumn<QStringList>("commands"); // one per fake process
    QTest::addColumn<QString>("expected");
    // The none row expects an empty string: near names such as sofficex, and a kernel thread name,
    // match nothing.
    QTest::newRow("none") << QStringList{"bash", "sofficex", "kworker/0:1"} << "";
    QTest::newRow("LibreOffice") << QStringList{"bash", "soffice.bin"} << "LibreOffice";
    QTest::newRow("AbiWord, any case") << QStringList{"AbiWord"} << "AbiWord";
    QTest::newRow("WPS") << QStringList{"wps"} << "WPS Office";
}

void TestAutomation::runningWordProcessor()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, expected);
    // A temporary folder stands in for the process table. It holds a self folder, then folders
    // 100, 101 and so on, each with a comm file holding one command and a newline. So {"bash",
    // "soffice.bin"} gives 100/comm "bash\n" and 101/comm "soffice.bin\n", and the constructor is
    // given this root.
    QTemporaryDir proc;
    QVERIFY(QDir(proc.path()).mkpath("self"));
    for (int i = 0; i < commands.size(); ++i) {
        const QString folder = proc.filePath(QString::number(100 + i));
        QVERIFY(QDir().mkpath(folder));
        QFile comm(folder + "/comm");
        QVERIFY(comm.open(QIODevice::WriteOnly));
        comm.write(commands[i].toUtf8() + "\n");
    }
    docx::NativeAutomation automation(proc.path().toStdString());
    QCOMPARE(QString::fromStdString(automation.runningWordProcessor()), expected);
}

void TestAutomation::fontNames_areInstalledFamiliesInStableOrder()
{
    docx::NativeAutomation automation;
    auto application = automation.start();
    const std::vector<std::string> names = application->fontNames();
    QVERIFY(!names.empty()); // the build machine has fonts-dejavu-core
    QVERIFY(std::find(names.begin(), names.end(), "DejaVu Sans") != names.end());
    // A second call must give the same list in the same order, and adjacent_find rejects any two
    // equal neighbours.
    QCOMPARE(application->fontNames(), names);
    QVERIFY(std::adjacent_find(names.begin(), names.end()) == names.end());
    application->quit();
}

void TestAutomation::viewAndSeek_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("viewType"); // as read after opening
    QTest::addColumn<QString>("setType");  // written back as text before seeking
    QTest::addColumn<int>("seekView");
    QTest::addColumn<QString>("failure"); // empty: succeeds

    // viewType reads 3 without settings and 1 for a saved normal view. In the last row, the text
    // print checks that a view type that is not a number is refused before any seek.
    QTest::newRow("print layout by default") << ""
                                             << "3"
                                             << "3" << 9 << "";
    QTest::newRow("saved normal view") << "<w:view w:val=\"normal\"/>"
                                       << "1"
                                       << "3" << 10 << "";
    QTest::newRow("seeking outside print layout")
        << ""
        << "3"
        << "1" << 9 << "Headers and footers can be reached only in print layout view.";
    QTest::newRow("footnotes") << ""
                               << "3"
                               << "3" << 7 << "Footnotes and endnotes cannot be reached by SeekView in this engine.";
    QTest::newRow("unknown seek view") << ""
                                       << "3"
                                       << "3" << 11 << "The seek view 11 is not valid.";
    QTest::newRow("view type text that is no number") << ""
                                                      << "3"
                                                      << "print" << 9 << "The view type \"print\" is not valid.";
}

void TestAutomation::viewAndSeek()
{
    QFETCH(QString, settings);
    QFETCH(QString, viewType);
    QFETCH(QString, setType);
    QFETCH(int, seekView);
    QFETCH(QString, failure);
    fixture::Document document = fixture::withBody("<w:p/>");
    // An empty settings string leaves the settings part out of the package.
    document.settings = settings;
    const QString source = fixture::write(m_dir.path(), document);
    docx::NativeAutomation automation;
    auto application = automation.start();
    application->open(source.toStdString());
    QCOMPARE(QString::fromStdString(application->viewType()), viewType);
    // Both setters run inside the try. A row without a failure must get through both, and any
    // word::Error thrown by either must carry exactly the failure text of the row.
    try {
        application->setViewType(setType.toStdString());
        application->setSeekView(seekView);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    } catch (const word::Error& error) {
        QCOMPARE(QString::fromStdString(error.what()), failure);
    }
    application->quit();
}

void TestAutomation::afterQuit_everythingFails()
{
    const QString source = fixture::writeBody(m_dir.path(), "<w:p/>");
    docx::NativeAutomation automation;
    auto application = automation.start();
    word::Document& document = application->open(source.toStdString());
    std::unique_ptr<word::Shape> noShape;
    // The empty document has no frames or shapes, so index 1 throws while the application still
    // runs. noShape only receives the result so that the call is an expression.
    QVERIFY_THROWS_EXCEPTION(word::Error, document.frame(1));
    QVERIFY_THROWS_EXCEPTION(word::Error, noShape = document.shape(1));
    application->setDisplayAlerts(false);
    application->quit();
    // After quit every call throws, whether it goes to the application or to the document
    // reference taken before quitting, and quit itself cannot be repeated.
    QVERIFY_THROWS_EXCEPTION(word::Error, application->activeDocument());
    QVERIFY_THROWS_EXCEPTION(word::Error, application->selection());
    QVERIFY_THROWS_EXCEPTION(word::Error, document.saveAs(m_dir.filePath("after-quit.docx").toStdString()));
    QVERIFY_THROWS_EXCEPTION(word::Error, application->open(source.toStdString()));
    QVERIFY_THROWS_EXCEPTION(word::Error, application->quit());
    // The failed saveAs must not have created the file.
    QVERIFY(!QFile::exists(m_dir.filePath("after-quit.docx")));
}

// Runs the slots with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestAutomation)
#include "tst_automation.moc"
