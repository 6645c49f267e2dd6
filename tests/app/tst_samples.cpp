/*
 * Tests for the sample-file feature. First comes the byte-wise scramble that hides the stored
 * record. Then the record of the samples folder is written to a core::Settings store and read
 * back. LoadSamples adds the recorded files that still exist to a PlainFileList, asks through
 * ScriptedDialogs whether to open the folder, and reports the folder to a callback. A last test
 * covers choosing between the samples folder beside the program and the installed one. init gives
 * every test a fresh temporary folder, store, dialog script and callback log.
 */
#include "../filelist/PlainFileList.h"
#include "ScriptedDialogs.h"
#include "app/Samples.h"
#include "core/AppTitle.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using testsupport::ScriptedDialogs;

namespace {

void touch(const QString& path)
{
    // The parent folders are created first, so paths like "Samples/sub/inner.docx" can be touched
    // directly. The file is left empty.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Inside this void helper, a failed QVERIFY returns only from the helper. The test records the
    // failure and carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray text;
    for (int code : codes) {
        // Each code is cast to char so that values above 127 keep their byte value, as the
        // wrap-around rows need.
        text.append(static_cast<char>(code));
    }
    return text;
}

} // namespace

class TestSamples : public QObject {
    Q_OBJECT

private slots:
    void init();
    void scramble_addsTheKeyByteByByteAndWraps_data();
    void scramble_addsTheKeyByteByByteAndWraps();
    void record_roundTripsThroughTheStore_data();
    void record_roundTripsThroughTheStore();
    void scramble_yieldsOncePerByte();
    void recordSampleFiles_listsEveryFileOfTheFolderInOrder();
    void recordSampleFiles_missingFolder_storesEmptyText();
    void loadSamples_addsEachExistingRecordedFileOnce();
    void loadSamples_asksEveryTimeAndOpensTheFolderOnYes_data();
    void loadSamples_asksEveryTimeAndOpensTheFolderOnYes();
    void samplesFolder_besideTheProgramFirstThenInstalled_data();
    void samplesFolder_besideTheProgramFirstThenInstalled();

private:
    void load(PlainFileList& list)
    {
        // Passes the test's store, scripted dialogs and temporary folder as the program folder. It
        // also passes a folder-opening callback that only appends the folder to m_opened, so tests
        // can check what would have been opened. The last member is left at its default.
        app::LoadSamples(list,
                         {*m_settings, m_dialogs, m_app->path(), [this](const QString& f) { m_opened << f; }, {}});
    }
    // The sample path in native separators, as the record stores it. With an empty name it yields
    // the samples folder with a trailing separator.
    QString sample(const QString& name) const { return QDir::toNativeSeparators(m_app->path() + "/Samples/" + name); }

    // Declared before m_settings, so at destruction the store is released before its folder is
    // removed.
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<core::Settings> m_settings;
    ScriptedDialogs m_dialogs;
    QStringList m_opened;
};

void TestSamples::init()
{
    // The previous test's store is dropped before its temporary folder is replaced and deleted. A
    // fresh store.ini is then opened inside the new folder.
    m_settings.reset();
    m_app = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<core::Settings>(m_app->filePath("store.ini"));
    m_dialogs.clear();
    m_opened.clear();
}

void TestSamples::scramble_addsTheKeyByteByByteAndWraps_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("scrambled");
    // Key codes: m 109, a 97, r 114, i 105, g 103, o 111, l 108, d 100.
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("a + m") << QByteArray("a") << bytes({97 + 109});
    // Sums are reduced by 255 rather than 256, so no byte becomes 0: 200 + 109 = 309 gives 54, and
    // 250 + 97 = 347 gives 92.
    QTest::newRow("sum past 255 wraps to 1..255") << bytes({200, 250}) << bytes({200 + 109 - 255, 250 + 97 - 255});
    // The ninth expected byte equals the first, which shows the key starting over after eight
    // bytes.
    QTest::newRow("the key starts again after 8 bytes")
        << QByteArray("AAAAAAAAA") << bytes({174, 162, 179, 170, 168, 176, 173, 165, 174});
}

void TestSamples::scramble_addsTheKeyByteByByteAndWraps()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, scrambled);
    QCOMPARE(app::Scramble(plain, app::kScrambleKey), scrambled);
    // Every row is checked both ways, so Unscramble must undo Scramble exactly, the wrapped bytes
    // included.
    QCOMPARE(app::Unscramble(scrambled, app::kScrambleKey), plain);
}

void TestSamples::record_roundTripsThroughTheStore_data()
{
    QTest::addColumn<QString>("plain");
    QString everyCode;
    // Codes run from 1 to 255; code 0 is not part of this row.
    for (int code = 1; code <= 255; ++code) {
        everyCode += QChar(code);
    }
    QTest::newRow("empty") << QString();
    QTest::newRow("two paths") << QDir::toNativeSeparators("/opt/marrowby/Samples/a.docx|/opt/marrowby/Samples/b.docx");
    QTest::newRow("non-Latin characters") << QStringLiteral("/home/Zoë/文档/Ünïcode 🙂.docx");
    QTest::newRow("every Latin-1 character") << everyCode;
}

void TestSamples::record_roundTripsThroughTheStore()
{
    QFETCH(QString, plain);
    m_settings->write(app::kSnapshotKey, app::scrambledRecord(plain));
    // A second Settings opened on the same file proves that the record reached the file, not just
    // memory.
    const core::Settings reopened(m_app->filePath("store.ini"));
    QCOMPARE(app::unscrambledRecord(reopened.read(app::kSnapshotKey, "<none>")), plain);
    if (!plain.isEmpty()) {
        // For non-empty text, the stored value must differ from the plain text.
        QVERIFY(reopened.read(app::kSnapshotKey, {}) != plain);
    }
}

void TestSamples::scramble_yieldsOncePerByte()
{
    int yields = 0;
    app::Scramble("abc", app::kScrambleKey, [&] { ++yields; });
    app::Unscramble("de", app::kScrambleKey, [&] { ++yields; });
    // One call per byte: three for "abc" and two for "de" give 5.
    QCOMPARE(yields, 5);
}

void TestSamples::recordSampleFiles_listsEveryFileOfTheFolderInOrder()
{
    touch(m_app->filePath("Samples/b.docx"));
    touch(m_app->filePath("Samples/A.docx"));
    touch(m_app->filePath("Samples/.hidden.docx"));
    touch(m_app->filePath("Samples/sub/inner.docx"));
    app::RecordSampleFiles(*m_settings, m_app->path());
    // By name ignoring case; hidden files count, folders do not.
    QCOMPARE(app::unscrambledRecord(m_settings->read(app::kSnapshotKey, {})),
             QStringList({sample(".hidden.docx"), sample("A.docx"), sample("b.docx")}).join('|'));
}

void TestSamples::recordSampleFiles_missingFolder_storesEmptyText()
{
    m_settings->write(app::kSnapshotKey, "old");
    // With no Samples folder the record is overwritten with empty text, and the old value "old"
    // does not survive.
    app::RecordSampleFiles(*m_settings, m_app->path());
    QCOMPARE(m_settings->read(app::kSnapshotKey, "<none>"), QString());
}

void TestSamples::loadSamples_addsEachExistingRecordedFileOnce()
{
    for (const char* name : {"one.docx", "two.docx", "three.docx", "gone.docx"}) {
        touch(m_app->filePath(QStringLiteral("Samples/") + name));
    }
    app::RecordSampleFiles(*m_settings, m_app->path());
    // Removing gone.docx and adding a file after recording shows that loading uses the record, not
    // the current contents of the folder.
    QVERIFY(QFile::remove(m_app->filePath("Samples/gone.docx")));
    touch(m_app->filePath("Samples/result saved later.docx"));
    PlainFileList list({sample("two.docx"), sample("THREE.docx")});

    // Loading twice checks that the second load adds nothing new.
    load(list);
    load(list);

    // Same text is not added again; another letter case is another entry.
    QCOMPARE(list.entries(),
             QStringList({sample("two.docx"), sample("THREE.docx"), sample("one.docx"), sample("three.docx")}));
}

void TestSamples::loadSamples_asksEveryTimeAndOpensTheFolderOnYes_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<bool>("yes");
    QTest::newRow("recorded samples, yes") << true << true;
    QTest::newRow("recorded samples, no") << true << false;
    QTest::newRow("no record ever written, yes") << false << true;
}

void TestSamples::loadSamples_asksEveryTimeAndOpensTheFolderOnYes()
{
    QFETCH(bool, recorded);
    QFETCH(bool, yes);
    if (recorded) {
        touch(m_app->filePath("Samples/one.docx"));
        app::RecordSampleFiles(*m_settings, m_app->path());
    }
    PlainFileList list;
    // Exactly one answer is queued, matching the single question every load must ask.
    m_dialogs.queueAnswer(yes ? core::Answer::Yes : core::Answer::No);
    load(list);

    // With no record ever written nothing is added, but the question is still asked.
    QCOMPARE(list.count(), recorded ? 1 : 0);
    QCOMPARE(m_dialogs.shown().size(), 1);
    const ScriptedDialogs::Shown& question = m_dialogs.shown()[0];
    QCOMPARE(question.text, QStringLiteral("Would you like this software to open the folder where these sample files "
                                           "are stored (so that you can view them before working with them)?"));
    QCOMPARE(question.caption, core::applicationTitle());
    QCOMPARE(question.buttons, core::Buttons::YesNo);
    QCOMPARE(question.icon, core::Icon::None);
    // Only a Yes reaches the folder callback, with the samples folder ending in a separator.
    QCOMPARE(m_opened, yes ? QStringList{sample(QString())} : QStringList());
}

void TestSamples::samplesFolder_besideTheProgramFirstThenInstalled_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("wantInstalled");
    QTest::newRow("build tree") << true << false << false;
    QTest::newRow("installation") << false << true << true;
    QTest::newRow("both: beside wins") << true << true << false;
    QTest::newRow("neither") << false << false << false;
}

void TestSamples::samplesFolder_besideTheProgramFirstThenInstalled()
{
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(bool, wantInstalled);
    const QString bin = m_app->filePath("prefix/bin");
    const QString besideFolder = QDir::toNativeSeparators(bin + "/Samples");
    // The installed location is derived from the bin folder and must lie under its parent
    // "prefix/".
    const QString installedFolder = app::installedSamplesFolder(bin);
    QVERIFY(installedFolder.startsWith(QDir::toNativeSeparators(m_app->filePath("prefix/"))));
    QVERIFY(QDir().mkpath(bin));
    if (beside) {
        // Only folders that hold a file exist in a row, so "neither" leaves both folders missing.
        touch(besideFolder + "/beside.docx");
    }
    if (installed) {
        touch(installedFolder + "/installed.docx");
    }
    const QString want = wantInstalled ? installedFolder : besideFolder;
    // The beside folder is expected whenever the installed one is not chosen, even in the
    // "neither" row.
    QCOMPARE(app::samplesFolder(bin), want);

    // The record and the command follow the folder found.
    app::RecordSampleFiles(*m_settings, bin);
    PlainFileList list;
    m_dialogs.queueAnswer(core::Answer::Yes);
    // The record is made and loaded through the bin folder, so the listed file and the opened
    // folder must come from the folder samplesFolder chose.
    app::LoadSamples(list, {*m_settings, m_dialogs, bin, [this](const QString& f) { m_opened << f; }, {}});
    const QStringList wantListed =
        beside || installed ? QStringList{want + QDir::separator() + (wantInstalled ? "installed.docx" : "beside.docx")}
                            : QStringList();
    QCOMPARE(list.entries(), wantListed);
    QCOMPARE(m_opened, QStringList{want + QDir::separator()});
}

// QTEST_GUILESS_MAIN creates only a core application, which suffices because the dialogs are
// scripted.
QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples.moc"
