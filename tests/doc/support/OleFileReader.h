#pragma once

// Compound files read by an independent reader (python3-olefile), for tests: every
// stream's size and SHA-256 as that reader sees them.

#include <QMap>
#include <QString>
#include <QStringList>

namespace olefilereader {

struct Listing {
    QString failure;                                  // the reader's complaint; empty when the file read
    QMap<QString, QPair<qint64, QByteArray>> streams; // path -> (size, sha256 hex)
};

// False when python3 or olefile is missing (the caller skips).
bool available();

// One reader process for all the files; listings by the paths given.
QMap<QString, Listing> read(const QStringList& paths);

} // namespace olefilereader
