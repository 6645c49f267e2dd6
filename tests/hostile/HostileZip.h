#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Zip archives written byte by byte, for packages that no well-behaved zip library
// would write: duplicate names, sizes that lie, deflate streams inflating to gigabytes.
namespace hostile {

struct RawEntry {
    QString name;
    QByteArray data; // as stored in the archive (raw deflate when deflated)
    bool deflated = false;
    quint32 crc = 0;
    quint32 size = 0; // uncompressed size written in the headers
};

// A stored entry with its real size and checksum.
RawEntry storedEntry(const QString& name, const QByteArray& data);
// A deflated entry that inflates to `chunks` mebibytes of spaces from a few kilobytes
// per thousand chunks; `claimedSize` replaces the true size in the headers when set.
RawEntry bombEntry(const QString& name, quint32 chunks, qint64 claimedSize = -1);

QByteArray rawZip(const QList<RawEntry>& entries);

} // namespace hostile
