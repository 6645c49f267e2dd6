/*
 * Runs a Python helper script once over all the given files and parses its line output. A "==
 * path" line opens that file's listing, and a "!! message" line records its failure. Tab-separated
 * name, size and hash lines add streams. available() probes once per process whether the
 * interpreter can import olefile.
 */
#include "OleFileReader.h"

#include <QFileInfo>
#include <QProcess>

namespace olefilereader {

namespace {

// Debian's interpreter, where its python3-olefile is installed, before any other on PATH.
QString python()
{
    static const QString debian = QStringLiteral("/usr/bin/python3");
    return QFileInfo(debian).isExecutable() ? debian : QStringLiteral("python3");
}

QString script()
{
    return QStringLiteral(MARROWBY_TEST_SUPPORT_DIR "/olefile_streams.py");
}

} // namespace

bool available()
{
    static const bool present = [] {
        QProcess probe;
        probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import olefile")});
        // Up to 60 s for the probe; the static caches the answer, so later calls start no process.
        return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }();
    return present;
}

QMap<QString, Listing> read(const QStringList& paths)
{
    QProcess reader;
    reader.start(python(), QStringList{script()} + paths);
    // The wait's result is not checked: whatever output arrived is parsed, and a file the script
    // never announced is simply absent from the map.
    reader.waitForFinished(300000);
    QMap<QString, Listing> listings;
    Listing* current = nullptr;
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("== "))) {
            current = &listings[text.mid(3)];
        } else if (current && text.startsWith(QLatin1String("!! "))) {
            current->failure = text.mid(3);
        } else if (current && !text.isEmpty()) {
            const QStringList fields = text.split(QLatin1Char('\t'));
            if (fields.size() == 3) {
                // Lines without exactly three tab-separated fields are dropped, as are lines
                // before the first "== " header.
                current->streams.insert(fields[0], {fields[1].toLongLong(), fields[2].toLatin1()});
            }
        }
    }
    return listings;
}

} // namespace olefilereader
