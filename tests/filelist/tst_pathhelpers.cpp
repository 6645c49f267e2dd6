/*
 * Checks the path helpers used by the file list: separator cleanup, taking a file name, wildcard
 * matching, the bad name character test, file system queries, folder listing and name sorting.
 * Most tests are data driven: each _data function adds rows that its paired function fetches and
 * checks against one helper. cleanPath runs cleanPathWith for both separators, but runs the
 * platform's CleanPath only on rows written with the native separator. The file system tests build
 * their trees in fresh temporary folders and add links and named pipes only off Windows.
 */
#include "TreeFixture.h"
#include "filelist/FolderScan.h"
#include "filelist/PathHelpers.h"
#include "filelist/Wildcard.h"

#include <QTemporaryDir>
#include <QTest>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace filelist;

class TestPathHelpers : public QObject {
    Q_OBJECT

private slots:
    void cleanPath_data();
    void cleanPath();
    void fileNameOf_data();
    void fileNameOf();
    void wildcard_data();
    void wildcard();
    void hasBadNameChars_data();
    void hasBadNameChars();
    void fileSystemTests_data();
    void fileSystemTests();
    void listFiles_matchesSortsAndSkipsWhatCannotBeOpened();
    void sortByName_ordersAsCaseInsensitiveCompareThenExact();
};

// rootPrefix is the number of separators a cleaned path keeps at its start when it begins with
// any: 2 on Windows and 1 on Linux.
void TestPathHelpers::cleanPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("rootPrefix");
    QTest::addColumn<QString>("expected");

    const QChar win(u'\\');
    // Windows: pairs become one, left to right; a leading run becomes the two of a share.
    QTest::newRow("win drive root joined with a name") << R"(C:\\a.doc)" << win << 2 << R"(C:\a.doc)";
    // Each pair of inner separators becomes one in a single pass. A run of n therefore leaves n/2
    // rounded up, so three and four both leave two.
    QTest::newRow("win run of three gives two") << R"(C:\x\\\a.doc)" << win << 2 << R"(C:\x\\a.doc)";
    QTest::newRow("win run of four gives two") << R"(C:\x\\\\a.doc)" << win << 2 << R"(C:\x\\a.doc)";
    QTest::newRow("win network path unchanged") << R"(\\srv\share\a.doc)" << win << 2 << R"(\\srv\share\a.doc)";
    QTest::newRow("win network path inner pair") << R"(\\srv\\a.doc)" << win << 2 << R"(\\srv\a.doc)";
    // A leading run of any length becomes exactly rootPrefix separators: one, three and four all
    // give two.
    QTest::newRow("win leading one gives two") << R"(\a.doc)" << win << 2 << R"(\\a.doc)";
    QTest::newRow("win leading three gives two") << R"(\\\srv\a)" << win << 2 << R"(\\srv\a)";
    QTest::newRow("win leading four gives two") << R"(\\\\srv\a)" << win << 2 << R"(\\srv\a)";
    // A path of separators only reduces to the prefix alone.
    QTest::newRow("win separators only") << R"(\\\)" << win << 2 << R"(\\)";
    QTest::newRow("empty") << "" << win << 2 << "";

    const QChar unix(u'/');
    // Linux has no share prefix: the file system root is one separator.
    QTest::newRow("unix root joined with a name") << "//a.doc" << unix << 1 << "/a.doc";
    QTest::newRow("unix root folder joined twice") << "//home/u/a.doc" << unix << 1 << "/home/u/a.doc";
    QTest::newRow("unix absolute path unchanged") << "/home/u/a.doc" << unix << 1 << "/home/u/a.doc";
    QTest::newRow("unix folder joined with a name") << "/home/u//a.doc" << unix << 1 << "/home/u/a.doc";
    // Inner runs pair up just as on Windows, so three leave two.
    QTest::newRow("unix run of three gives two") << "/x///a" << unix << 1 << "/x//a";
    // With rootPrefix 1, a leading run of four leaves one.
    QTest::newRow("unix leading four gives one") << "////x" << unix << 1 << "/x";
    // A relative path has no prefix; only its inner pair is collapsed.
    QTest::newRow("unix relative path pair") << "x//a" << unix << 1 << "x/a";
}

// CleanPath is checked only on rows whose separator is the platform's, so on each platform it must
// agree with cleanPathWith on the native rows. The other rows test cleanPathWith alone.
void TestPathHelpers::cleanPath()
{
    QFETCH(QString, path);
    QFETCH(QChar, separator);
    QFETCH(int, rootPrefix);
    QFETCH(QString, expected);
    QCOMPARE(cleanPathWith(path, separator, rootPrefix), expected);
    if (separator == QDir::separator()) {
        QCOMPARE(CleanPath(path), expected);
    }
}

// A bare name is its own file name. A path ending in a separator, or an empty path, has an empty
// name.
void TestPathHelpers::fileNameOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name alone") << "a.doc"
                                << "a.doc";
    QTest::newRow("full path") << QDir::toNativeSeparators("/x/y/a.doc") << "a.doc";
    QTest::newRow("ends with separator") << QDir::toNativeSeparators("/x/y/") << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPathHelpers::fileNameOf()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(FileNameOf(path), expected);
}

// *.* takes names with no dot, because a trailing .* may match nothing. A three-letter pattern
// extension also takes longer extensions that begin with those letters: doc takes docx and docm
// but not dxoc. A four-letter extension takes only itself.
void TestPathHelpers::wildcard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("star alone") << "Report.docx"
                                << "*" << true;
    QTest::newRow("*.* takes a name without a dot") << "README"
                                                    << "*.*" << true;
    QTest::newRow("*.* takes several dots") << "a.b.c"
                                            << "*.*" << true;
    QTest::newRow("trailing .* may match nothing") << "notes"
                                                   << "n*.*" << true;
    QTest::newRow("case ignored") << "REPORT.DOC"
                                  << "*.doc" << true;
    QTest::newRow("case ignored beyond ASCII")
        << QString::fromUtf8("ÄRGER.DOC") << QString::fromUtf8("ärger.doc") << true;
    QTest::newRow("other extension") << "a.txt"
                                     << "*.doc" << false;
    QTest::newRow("dot required") << "adoc"
                                  << "*.doc" << false;
    QTest::newRow("name that is only an extension") << ".doc"
                                                    << "*.doc" << true;
    QTest::newRow("three letters take docx") << "a.docx"
                                             << "*.doc" << true;
    QTest::newRow("three letters take docm") << "b.DOCM"
                                             << "*.doc" << true;
    QTest::newRow("longer extension must begin with them") << "a.dxoc"
                                                           << "*.doc" << false;
    QTest::newRow("four letters take no longer ones") << "a.docxx"
                                                      << "*.docx" << false;
    QTest::newRow("docx pattern not doc") << "a.doc"
                                          << "*.docx" << false;
    QTest::newRow("question mark one character") << "a1.doc"
                                                 << "a?.doc" << true;
    QTest::newRow("question mark not none") << "a.doc"
                                            << "a?.doc" << false;
    QTest::newRow("question mark not two") << "a12.doc"
                                           << "a?.doc" << false;
    // The star must reach past the first ab, which is followed by c, to the second abd before .doc
    // can match.
    QTest::newRow("stars need backtracking") << "abcabd.doc"
                                             << "*abd.doc" << true;
    QTest::newRow("star in the middle") << "draft-final.doc"
                                        << "d*f*l.doc" << true;
    // ? matches the literal star in the name like any other single character.
    QTest::newRow("literal star in a name") << "a*b.doc"
                                            << "a?b.doc" << true;
}

void TestPathHelpers::wildcard()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(matchesWildcard(name, pattern), matches);
}

// Characters below 32 are bad, as the tab and 31 show. So are 127 through 159 and the question
// mark. 32 and 126 bound the allowed ASCII range, and 160 and above, including accented, CJK and
// non-BMP text, are allowed.
void TestPathHelpers::hasBadNameChars_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bad");
    QTest::newRow("plain") << "Reports 2021" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("question mark") << "what?" << true;
    QTest::newRow("tab, below 32") << "a\tb" << true;
    QTest::newRow("31") << QString(QChar(31)) << true;
    QTest::newRow("32, space") << " " << false;
    QTest::newRow("126, tilde") << "~x" << false;
    QTest::newRow("127") << QString(QChar(127)) << true;
    QTest::newRow("159") << QString(QChar(159)) << true;
    QTest::newRow("160, no-break space") << QString(QChar(160)) << false;
    QTest::newRow("accented letters") << QString::fromUtf8("Résumés") << false;
    QTest::newRow("CJK") << QString::fromUtf8("文書") << false;
    QTest::newRow("outside the BMP") << QString::fromUtf8("📁 files") << false;
}

void TestPathHelpers::hasBadNameChars()
{
    QFETCH(QString, name);
    QFETCH(bool, bad);
    QCOMPARE(HasBadNameChars(name), bad);
}

// Each row gives the expected IsDirectory, FileExists and CanOpenFile results. Links are followed,
// so a link to a folder is a directory and a broken link does not exist. Folders and the fifo
// exist but cannot be opened, and a trailing separator still finds the folder.
void TestPathHelpers::fileSystemTests_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("canOpen");
    QTest::newRow("file") << "f.doc" << false << true << true;
    QTest::newRow("hidden file") << ".h.doc" << false << true << true;
    QTest::newRow("folder") << "dir" << true << true << false;
    QTest::newRow("folder with trailing separator") << "dir/" << true << true << false;
#ifndef Q_OS_WIN
    // Symbolic links and named pipes are POSIX's (QFile::link makes a shortcut on Windows).
    QTest::newRow("link to a file") << "link-to-file" << false << true << true;
    QTest::newRow("link to a folder") << "link-to-dir" << true << true << false;
    QTest::newRow("broken link") << "broken-link" << false << false << false;
    QTest::newRow("fifo") << "fifo" << false << true << false;
#endif
    QTest::newRow("missing") << "missing.doc" << false << false << false;
    QTest::newRow("empty path") << "" << false << false << false;
}

// Builds a fresh tree for each row. The empty row passes an empty QString directly, so it tests an
// empty path rather than one under root.
void TestPathHelpers::fileSystemTests()
{
    QFETCH(QString, entry);
    QFETCH(bool, isDirectory);
    QFETCH(bool, exists);
    QFETCH(bool, canOpen);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    makeTree(root.path(), {"f.doc", ".h.doc", "dir/"});
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(root.filePath("f.doc"), root.filePath("link-to-file")));
    QVERIFY(QFile::link(root.filePath("dir"), root.filePath("link-to-dir")));
    QVERIFY(QFile::link(root.filePath("gone"), root.filePath("broken-link")));
    QCOMPARE(::mkfifo(QFile::encodeName(root.filePath("fifo")).constData(), 0600), 0);
#endif

    const QString path = entry.isEmpty() ? QString() : nativePaths(root.path(), {entry}).first();
    QCOMPARE(IsDirectory(path), isDirectory);
    QCOMPARE(FileExists(path), exists);
    QCOMPARE(CanOpenFile(path), canOpen);
}

// *.doc takes A.docx, the hidden file and ~$b.doc, but not the folder folder.doc or the pipe. A
// trailing separator on the folder gives the same list. *.* counts five, the regular files b.doc,
// A.docx, .hidden.doc, c.txt and ~$b.doc. A missing folder or a pattern with no match gives an
// empty list.
void TestPathHelpers::listFiles_matchesSortsAndSkipsWhatCannotBeOpened()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    makeTree(root.path(), {"b.doc", "A.docx", ".hidden.doc", "c.txt", "~$b.doc", "folder.doc/"});
#ifndef Q_OS_WIN
    QCOMPARE(::mkfifo(QFile::encodeName(root.filePath("pipe.doc")).constData(), 0600), 0);
#endif
    const QString folder = QDir::toNativeSeparators(root.path());

    // Sorted by name ignoring case; folders and the pipe are left out.
    const QStringList expected{".hidden.doc", "A.docx", "b.doc", "~$b.doc"};
    QCOMPARE(ListFiles(folder, "*.doc"), expected);
    QCOMPARE(ListFiles(folder + QDir::separator(), "*.doc"), expected);
    QCOMPARE(ListFiles(folder, "*.*").size(), 5);
    QCOMPARE(ListFiles(folder, "*.xls"), QStringList());
    QCOMPARE(ListFiles(folder + QDir::separator() + "missing", "*.*"), QStringList());
}

void TestPathHelpers::sortByName_ordersAsCaseInsensitiveCompareThenExact()
{
    // ASCII folded inline, the rest by Qt's folding: the order must be Qt's either way.
    QStringList names{"b", "B", "a_", "aB", "ab", "abc", "Ab", "ä", "Äb", "äa", "z", "Z1", "résumé", "Resume",
                      "RÉSUMÉ", "r\u00e9sum", "x\U0001F600", "X\U0001F600a", "x~", "x[", "X{", "0", "9b", "~a", ""};
    // The reference orders by case-insensitive compare and breaks ties exactly, so b and B fold
    // equal and then B comes first by code unit.
    QStringList reference = names;
    std::sort(reference.begin(), reference.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    // Reversing the input first means sortByName cannot pass by keeping the order it was given.
    std::reverse(names.begin(), names.end());
    sortByName(names);
    QCOMPARE(names, reference);
}

QTEST_GUILESS_MAIN(TestPathHelpers)
#include "tst_pathhelpers.moc"
