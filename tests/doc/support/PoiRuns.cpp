/*
 * Runs the DocRuns Java program on all the paths in one JVM and turns its tab-separated output
 * into one Document per path. Each file's lines sit between FILE and END. ERROR, STORY and RUN
 * lines in between fill the current document, and escaped text fields are decoded by unescape(). A
 * path that never got its END line is marked as failed and given the start of the JVM's error
 * output.
 */
#include "PoiRuns.h"

#include <QProcess>
#include <QSet>

namespace poiruns {

namespace {

// Decodes backslash escapes: "a\tb" gives a, tab, b; "\x07" gives U+0007; any other escaped
// character stands for itself, so "\\" gives one backslash. A lone trailing backslash is kept as
// it is.
QString unescape(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        if (next == QLatin1Char('t')) {
            out += QLatin1Char('\t');
        } else if (next == QLatin1Char('r')) {
            out += QLatin1Char('\r');
        } else if (next == QLatin1Char('n')) {
            out += QLatin1Char('\n');
        } else if (next == QLatin1Char('x') && i + 2 < text.size()) {
            // Two hex digits give one UTF-16 unit; digits that do not parse as hex give U+0000.
            out += QChar(text.mid(i + 1, 2).toUShort(nullptr, 16));
            i += 2;
        } else {
            out += next;
        }
    }
    return out;
}

// fields[0] is the "RUN" tag, and read() has already checked that there are 13 fields. A colour
// field of "-" means the run has no 24-bit colour.
Run parseRun(const QStringList& fields)
{
    Run run;
    run.story = fields[1];
    run.start = fields[2].toInt();
    run.end = fields[3].toInt();
    run.font = fields[4];
    run.fontEastAsian = fields[5];
    run.fontOther = fields[6];
    run.fontComplex = fields[7];
    run.halfPoints = fields[8].toInt();
    run.halfPointsComplex = fields[9].toInt();
    run.rgb = fields[10] == QLatin1String("-") ? QString() : fields[10];
    run.ico = fields[11].toInt();
    run.text = unescape(fields[12]);
    return run;
}

} // namespace

QList<Run> Document::runsOf(const QString& story) const
{
    QList<Run> found;
    for (const Run& run : runs) {
        if (run.story == story) {
            found.append(run);
        }
    }
    return found;
}

bool available()
{
    return !QStringLiteral(MARROWBY_POI_CLASSPATH).isEmpty();
}

QMap<QString, Document> read(const QStringList& paths)
{
    QMap<QString, Document> documents;
    // When POI is unavailable or no paths are given, no JVM starts and the map is empty, so no
    // path is reported as failed.
    if (!available() || paths.isEmpty()) {
        return documents;
    }
    QProcess java;
    java.start(QStringLiteral(MARROWBY_JAVA),
               QStringList{QStringLiteral("-cp"), QStringLiteral(MARROWBY_POI_CLASSPATH), QStringLiteral("DocRuns")} +
                   paths);
    java.waitForFinished(600000);
    Document* current = nullptr;
    QSet<QString> ended;
    QString path;
    for (const QByteArray& line : java.readAllStandardOutput().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        // Even an empty line splits into one empty field, so fields[0] always exists.
        const QString& kind = fields[0];
        if (kind == QLatin1String("FILE") && fields.size() == 2) {
            path = fields[1];
            current = &documents[path];
        } else if (kind == QLatin1String("END")) {
            ended.insert(path);
            current = nullptr;
        } else if (!current) {
            // Lines outside a FILE...END block, or with an unknown tag or the wrong field count,
            // are ignored.
            continue;
        } else if (kind == QLatin1String("ERROR") && fields.size() == 2) {
            current->failure = unescape(fields[1]);
        } else if (kind == QLatin1String("STORY") && fields.size() == 4) {
            current->stories.append({fields[1], fields[2].toInt(), fields[3].toInt()});
        } else if (kind == QLatin1String("RUN") && fields.size() == 13) {
            current->runs.append(parseRun(fields));
        }
    }
    // A file the JVM did not finish (it died) reads as a failure, not as a short document.
    for (const QString& path : paths) {
        if (!ended.contains(path)) {
            // Only the first 500 characters of stderr are kept.
            documents[path].failure = QStringLiteral("the POI reader did not report this file: ") +
                                      QString::fromLocal8Bit(java.readAllStandardError()).left(500);
        }
    }
    return documents;
}

} // namespace poiruns
