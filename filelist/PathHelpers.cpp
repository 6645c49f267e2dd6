#include "filelist/PathHelpers.h"

#include "filelist/Wildcard.h"
#include "filelist/platform/FileProbe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace filelist {

namespace {

#ifdef Q_OS_WIN
// "\\server\share": a leading double separator names a network share.
constexpr qsizetype kRootPrefixLength = 2;
#else
constexpr qsizetype kRootPrefixLength = 1;
#endif

char16_t asciiFolded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// QString::compare ignoring case, with the common run of ASCII letters folded inline:
// sorting a large folder's names spends most of its time here.
int compareIgnoringCase(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x >= 128 || y >= 128) {
            // The parts before are equal when folded and hold no surrogates.
            return a.mid(i).compare(b.mid(i), Qt::CaseInsensitive);
        }
        if (asciiFolded(x) != asciiFolded(y)) {
            return asciiFolded(x) < asciiFolded(y) ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString withoutTrailingSeparators(const QString& path)
{
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == separator()) {
        --end;
    }
    return path.left(end);
}

} // namespace

QChar separator()
{
    return QDir::separator();
}

QString cleanPathWith(const QString& path, QChar separator, qsizetype rootPrefixLength)
{
    const QString doubled(2, separator);
    const QString single(1, separator);
    if (!path.startsWith(separator)) {
        return QString(path).replace(doubled, single);
    }
    qsizetype rest = 1;
    while (rest < path.size() && path[rest] == separator) {
        ++rest;
    }
    return QString(rootPrefixLength, separator) + path.mid(rest).replace(doubled, single);
}

QString CleanPath(const QString& path)
{
    return cleanPathWith(path, separator(), kRootPrefixLength);
}

QString absoluteNativePath(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QString FileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(separator()) + 1);
}

bool IsDirectory(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool CanOpenFile(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    return platform::isOpenableRegularFile(path);
}

bool isHiddenName(const QString& name)
{
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return false; // hidden is an attribute there, not a name
#else
    return name.startsWith(u'.');
#endif
}

QStringList ListFiles(const QString& folder, const QString& pattern)
{
    QString base = folder;
    if (!base.endsWith(separator())) {
        base += separator();
    }
    QStringList names;
    QDirIterator search(base, QDir::Files | QDir::Hidden | QDir::System);
    while (search.hasNext()) {
        search.next();
        const QString name = search.fileName();
        if (matchesWildcard(name, pattern)) {
            names << name;
        }
    }
    sortByName(names);
    names.removeIf([&](const QString& name) { return !CanOpenFile(base + name); });
    return names;
}

void sortByName(QStringList& names)
{
    // Ignoring case first, so the order does not depend on case; then exact, so it is total.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = compareIgnoringCase(a, b);
        return folded != 0 ? folded < 0 : a < b;
    });
}

int attributeValue(const QString& path)
{
    const QFileInfo info(path);
    // isDir() first: its one status query also answers exists().
    const bool folder = info.isDir();
    if (!folder && !info.exists()) {
        return 0;
    }
    int value = folder ? kDirectory : 0;
    if (isHiddenName(FileNameOf(withoutTrailingSeparators(path)))) {
        value |= kHidden;
    }
    return value;
}

bool isRootFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir() && QDir(path).isRoot();
}

} // namespace filelist
