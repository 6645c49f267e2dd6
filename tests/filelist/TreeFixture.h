#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// Builds folder trees for the scan tests. Paths are relative to the root and written
// with "/"; a path ending in "/" is a folder, anything else an empty file.
inline void makeTree(const QString& root, const QStringList& paths)
{
    for (const QString& path : paths) {
        const QString full = root + QLatin1Char('/') + path;
        if (path.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(full);
            continue;
        }
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot create %s", qPrintable(full));
        }
    }
}

// The root joined with relative "/"-paths, in the platform's native form.
inline QStringList nativePaths(const QString& root, const QStringList& relative)
{
    QStringList paths;
    for (const QString& path : relative) {
        paths << QDir::toNativeSeparators(root + QLatin1Char('/') + path);
    }
    return paths;
}
