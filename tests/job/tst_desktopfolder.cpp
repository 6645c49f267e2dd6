/*
 * Checks job::desktopFolder against a throwaway home. Each row builds folders, an optional plain
 * file and an optional user-dirs.dirs line inside a temporary directory, then points HOME and
 * XDG_CONFIG_HOME there. It expects the result in native separators with one trailing separator.
 * init saves both variables before every row and cleanup writes them back afterwards, so later
 * rows and other test classes see the original environment again.
 */
#include "job/DesktopFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each case runs in a home of its own: HOME and XDG_CONFIG_HOME point into a fresh
// temporary folder, where the desktop environment's user-dirs file may name the desktop.
class TestDesktopFolder : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defaultOutputFolder_data();
    void defaultOutputFolder();

private:
    // Raw environment bytes as qgetenv returned them, written back unchanged by cleanup.
    QByteArray m_savedHome;
    QByteArray m_savedConfigHome;
};

void TestDesktopFolder::init()
{
    m_savedHome = qgetenv("HOME");
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
}

void TestDesktopFolder::cleanup()
{
    qputenv("HOME", m_savedHome);
    qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
}

void TestDesktopFolder::defaultOutputFolder_data()
{
    QTest::addColumn<QString>("folders");  // made inside the home, separated by spaces
    QTest::addColumn<QString>("file");     // a plain file made inside the home, if any
    QTest::addColumn<QString>("userDirs"); // the XDG_DESKTOP_DIR line, if any
    QTest::addColumn<QString>("expected"); // inside the home; empty: the home itself
    QTest::newRow("no desktop folder: the home") << ""
                                                 << ""
                                                 << ""
                                                 << "";
    QTest::newRow("Desktop folder") << "Desktop"
                                    << ""
                                    << ""
                                    << "Desktop";
    // A plain file named Desktop is not taken as the desktop folder, so the home is expected.
    QTest::newRow("Desktop is a file: the home") << ""
                                                 << "Desktop"
                                                 << ""
                                                 << "";
    // Both folders exist, and the folder named in user-dirs.dirs wins over the plain Desktop
    // folder.
    QTest::newRow("folder named by user dirs") << "Desktop Schreibtisch"
                                               << ""
                                               << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\""
                                               << "Schreibtisch";
    // Once user-dirs.dirs names a folder that does not exist, Desktop is not used as a fallback
    // even though it exists.
    QTest::newRow("folder named by user dirs is missing: the home") << "Desktop"
                                                                    << ""
                                                                    << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\""
                                                                    << "";
}

void TestDesktopFolder::defaultOutputFolder()
{
    QFETCH(QString, folders);
    QFETCH(QString, file);
    QFETCH(QString, userDirs);
    QFETCH(QString, expected);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // QFile::encodeName turns the path into the local 8-bit encoding that environment variables
    // carry.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    // SkipEmptyParts makes an empty column create nothing, while "Desktop Schreibtisch" creates
    // two folders.
    for (const QString& folder : folders.split(' ', Qt::SkipEmptyParts)) {
        QVERIFY(QDir(home.path()).mkpath(folder));
    }
    if (!file.isEmpty()) {
        // Opening for writing creates the empty file, and it is closed when plain leaves the
        // block.
        QFile plain(home.filePath(file));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    if (!userDirs.isEmpty()) {
        // XDG_CONFIG_HOME was set to home/.config above, and opening a file does not create its
        // parent folder, so the folder is made first.
        QVERIFY(QDir(home.path()).mkpath(".config"));
        QFile dirs(home.filePath(".config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // The line keeps $HOME literally, so the code under test must expand it against the HOME
        // set above.
        dirs.write(userDirs.toUtf8() + '\n');
    }

    const QString folder = expected.isEmpty() ? home.path() : home.filePath(expected);
    // For home /tmp/x and expected "Schreibtisch", the comparison value is /tmp/x/Schreibtisch/ on
    // Unix.
    QCOMPARE(job::desktopFolder(), QDir::toNativeSeparators(folder) + QDir::separator());
}

QTEST_GUILESS_MAIN(TestDesktopFolder)
#include "tst_desktopfolder.moc"
