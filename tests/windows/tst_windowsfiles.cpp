/*
 * Windows-only Qt tests that check the program's file handling against real Win32 file names,
 * attributes and sharing, each in a fresh temporary directory. Each test sets up files through
 * writeFile or a docx fixture, sets attributes or holds a handle open, then runs the folder scan,
 * the font change or file replacement. It checks both the reported outcome and what is left on
 * disk. Qt Test calls init before every test function, so m_dir and its files never carry over
 * from one test to the next.
 */
#include "DocxFixture.h"
#include "PlainFileList.h"
#include "ScriptedDialogs.h"
#include "core/JobSettings.h"
#include "engine/ChangeFont.h"
#include "engine/docx/automation/NativeAutomation.h"
#include "engine/shared/FileReplace.h"
#include "filelist/FolderScan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <windows.h>

using testsupport::RunFormat;

namespace {

// Converts to backslash separators and UTF-16, so the W-suffixed Win32 calls get the whole Unicode
// name rather than one converted through the ANSI code page.
std::wstring wide(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// SetFileAttributesW replaces the whole attribute set, so passing FILE_ATTRIBUTE_NORMAL clears
// read-only, hidden and system at once; a zero result from the call becomes false.
bool setAttributes(const QString& path, DWORD attributes)
{
    return ::SetFileAttributesW(wide(path).c_str(), attributes) != 0;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A fixed marker instead of an empty array makes a failed open show up as a mismatch in the
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class TestWindowsFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void unicodeNames_changedInPlaceOfTheirFolder();
    void replacementRefused_targetKeptWhole_data();
    void replacementRefused_targetKeptWhole();
    void folderScan_skipsHiddenAndSystemEntries();

private:
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    bool writeFile(const QString& relative, const QByteArray& bytes) const
    {
        QFile file(path(relative));
        // Creates any missing parent folders first, so nested names like "top/sub/b.docx" work;
        // the result is false if the mkpath, the open or a full-length write fails.
        return QDir().mkpath(QFileInfo(file).path()) && file.open(QIODevice::WriteOnly) &&
               file.write(bytes) == bytes.size();
    }
    // Replaced in init, which destroys the previous temporary directory along with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWindowsFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A name outside the ANSI code page reaches the file system whole on its way in (the
// read), across (the scan) and out (the replacement of the target).
void TestWindowsFiles::unicodeNames_changedInPlaceOfTheirFolder()
{
    const QString folder = path(QStringLiteral("Ünïcode ĳ"));
    const QString source = folder + QStringLiteral("/Résumé ü Ω.docx");
    QVERIFY(QDir().mkpath(folder + "/out"));
    testsupport::DocxFixture fixture;
    fixture.body = testsupport::paragraph("ten", "Times New Roman", 20);
    QString error;
    QVERIFY2(fixture.write(source, &error), qPrintable(error));

    PlainFileList list;
    testsupport::ScriptedDialogs dialogs;
    // The folder is handed over with native separators, and the expected entry is native too, so
    // the scan must report paths in that form.
    filelist::AddFolderTree(list, QDir::toNativeSeparators(folder), QStringLiteral("*.docx"), dialogs);
    QCOMPARE(list.entries(), QStringList{QDir::toNativeSeparators(source)});

    core::JobSettings settings;
    settings.sizeMode = core::SizeMode::Fixed;
    settings.fontName = QStringLiteral("Arial");
    settings.fontSize = QStringLiteral("16");
    settings.changeBody = true;
    const QString target = folder + QStringLiteral("/out/Résumé ü Ω.docx");
    docx::NativeAutomation automation;
    engine::ChangeFont(automation, dialogs, settings, QDir::toNativeSeparators(source),
                       QDir::toNativeSeparators(target));
    QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().join('\n')));
    const RunFormat changed = testsupport::runFormats(target, "word/document.xml").value("ten");
    QCOMPARE(changed.font, QStringLiteral("Arial"));
    // 16 points in the settings is stored as half-points, so 16 × 2 = 32.
    QCOMPARE(changed.halfPoints, 32);
}

void TestWindowsFiles::replacementRefused_targetKeptWhole_data()
{
    QTest::addColumn<DWORD>("attributes");
    QTest::addColumn<bool>("heldOpen");
    QTest::addColumn<QString>("reason");
    // reason is a substring that must appear in the failure description, not the whole text.
    QTest::newRow("read-only") << DWORD(FILE_ATTRIBUTE_READONLY) << false << "read-only";
    QTest::newRow("hidden") << DWORD(FILE_ATTRIBUTE_HIDDEN) << false << "hidden or system";
    QTest::newRow("system") << DWORD(FILE_ATTRIBUTE_SYSTEM) << false << "hidden or system";
    QTest::newRow("open in another program") << DWORD(FILE_ATTRIBUTE_NORMAL) << true << "open in another program";
}

// Windows refuses to replace these where Linux would not; each refusal says why, and the
// file and its folder are as they were.
void TestWindowsFiles::replacementRefused_targetKeptWhole()
{
    QFETCH(DWORD, attributes);
    QFETCH(bool, heldOpen);
    QFETCH(QString, reason);
    QVERIFY(writeFile("target.docx", "old contents"));
    const QString target = path("target.docx");
    QVERIFY(setAttributes(target, attributes));
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (heldOpen) {
        // As a word processor holds an open document: others may read it, not replace it.
        holder = ::CreateFileW(wide(target).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Without a valid handle this row would not test the sharing refusal at all.
        QVERIFY(holder != INVALID_HANDLE_VALUE);
    }

    // The handle is still open during this call, so the refusal happens while the file is shared
    // for reading only.
    const docx::Status replaced = docx::replaceFile(target.toStdString(), "new contents");

    // Closed before the checks, because a failing QVERIFY returns early and would otherwise leave
    // the handle open and the file locked.
    if (holder != INVALID_HANDLE_VALUE) {
        ::CloseHandle(holder);
    }
    QVERIFY(!replaced);
    QVERIFY2(QString::fromStdString(replaced.description()).contains(reason), replaced.description().c_str());
    // Restores normal attributes before the checks, so a read-only target does not get in the way
    // of removing the temporary directory.
    QVERIFY(setAttributes(target, FILE_ATTRIBUTE_NORMAL));
    QCOMPARE(contents(target), QByteArray("old contents"));
    // Hidden and System are included so that any leftover temporary file with those attributes
    // would also be listed; only the target may remain.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"target.docx"});
}

// As the Linux scan skips dot-names: hidden and system files are not listed, nor is
// anything in a hidden or system folder.
void TestWindowsFiles::folderScan_skipsHiddenAndSystemEntries()
{
    for (const char* name : {"top/a.docx", "top/hidden.docx", "top/system.docx", "top/sub/b.docx",
                             "top/hiddenfolder/c.docx", "top/systemfolder/d.docx"}) {
        QVERIFY(writeFile(name, "x"));
    }
    QVERIFY(setAttributes(path("top/hidden.docx"), FILE_ATTRIBUTE_HIDDEN));
    QVERIFY(setAttributes(path("top/system.docx"), FILE_ATTRIBUTE_SYSTEM));
    // c.docx and d.docx are normal files, so only their folder's attribute can keep them out of
    // the list.
    QVERIFY(setAttributes(path("top/hiddenfolder"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));
    QVERIFY(setAttributes(path("top/systemfolder"), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY));

    PlainFileList list;
    testsupport::ScriptedDialogs dialogs;
    const QString top = QDir::toNativeSeparators(path("top"));
    filelist::AddFolderTree(list, top, QStringLiteral("*.docx"), dialogs);

    // The comparison is order-sensitive, so the scan must list a.docx before sub\b.docx; b.docx
    // shows that an ordinary subfolder is still scanned.
    QCOMPARE(list.entries(), (QStringList{top + "\\a.docx", top + "\\sub\\b.docx"}));
}

// Runs the tests under a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestWindowsFiles)
#include "tst_windowsfiles.moc"
