#pragma once

// Word 97-2003 documents read by Apache POI's HWPF (poi/DocRuns.java), an independent
// reader for the engine's tests: every story's character runs with their properties.
// One JVM reads all the files given.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace poiruns {

struct Run {
    QString story; // see poi/DocRuns.java: main, footnotes, 0:odd-header, 1:first-footer, textboxes...
    int start = 0; // character positions, in the whole document's numbering
    int end = 0;
    QString font; // the ASCII slot
    QString fontEastAsian;
    QString fontOther;
    QString fontComplex;
    int halfPoints = 0;
    int halfPointsComplex = 0;
    QString rgb;  // RRGGBB where the run has a 24-bit colour, else empty
    int ico = 0;  // the legacy colour index
    QString text; // unescaped: \r paragraph marks, \x07 cell marks, \x13-\x15 fields...
};

struct Story {
    QString name;
    int start = 0;
    int end = 0;
};

struct Document {
    QString failure; // what HWPF said when the file did not read; empty otherwise
    QList<Story> stories;
    QList<Run> runs;

    QList<Run> runsOf(const QString& story) const;
};

// False when Java or the POI jars were not found at build time (the caller skips).
bool available();

// The documents by the paths given.
QMap<QString, Document> read(const QStringList& paths);

} // namespace poiruns
