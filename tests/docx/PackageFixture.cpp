/*
 * Builds small zip packages for tests and reads them back. A Document goes through entriesOf,
 * which converts every field to the std::string form of docx::newpackage and back. It then goes
 * through writeZip, which hands the ordered entries and the per-entry levels to newpackage; write
 * and writeBody choose the path inside a folder. readEntry, entryNames and storageOf each open the
 * archive read-only with libzip on every call, with no state kept between calls. run, paragraph,
 * partXml and documentXml build markup as text, so expected parts are made the same way as the
 * fixtures.
 */
#include "PackageFixture.h"

#include "engine/docx/newpackage/NewPackage.h"
#include "engine/docx/package/ZipHandles.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace fixture {

namespace {

namespace newpackage = docx::newpackage;

using Archive = docx::ZipArchive;

} // namespace

// Entries keep their order in plain, and the level map is copied key by key. An entry missing from
// levels is left to the default level of newpackage.
bool writeZip(const QString& path, const Entries& entries, const QMap<QString, int>& levels)
{
    newpackage::Entries plain;
    for (const auto& [name, data] : entries) {
        plain.emplace_back(name.toStdString(), data.toStdString());
    }
    std::map<std::string, int> plainLevels;
    for (auto level = levels.begin(); level != levels.end(); ++level) {
        plainLevels[level.key().toStdString()] = level.value();
    }
    std::string error;
    return newpackage::writeZip(QFile::encodeName(path).toStdString(), plain, &error, plainLevels);
}

QByteArray readEntry(const QString& path, const QString& name)
{
    int error = 0;
    Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!archive) {
        return {};
    }
    zip_stat_t stat;
    // The stat gives the uncompressed size, which sizes the buffer before any read.
    if (zip_stat(archive.get(), name.toUtf8().constData(), 0, &stat) != 0) {
        return {};
    }
    zip_file_t* file = zip_fopen(archive.get(), name.toUtf8().constData(), 0);
    if (!file) {
        return {};
    }
    QByteArray data(static_cast<qsizetype>(stat.size), '\0');
    const zip_int64_t got = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    // A short read gives a null array, the same as a missing entry, never a partial one.
    return got == static_cast<zip_int64_t>(stat.size) ? data : QByteArray();
}

QStringList entryNames(const QString& path)
{
    QStringList names;
    int error = 0;
    Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    // The archive test in the loop condition makes an unreadable file yield an empty list instead
    // of calling libzip on a null handle.
    for (zip_int64_t i = 0; archive && i < zip_get_num_entries(archive.get(), 0); ++i) {
        names << QString::fromUtf8(zip_get_name(archive.get(), i, 0));
    }
    return names;
}

QString storageOf(const QString& path, const QString& name)
{
    int error = 0;
    Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    zip_stat_t stat;
    if (!archive || zip_stat(archive.get(), name.toUtf8().constData(), 0, &stat) != 0) {
        return {};
    }
    // The CRC is hexadecimal, right-aligned in eight places with spaces, so 0xabc reads as five
    // spaces then abc. The method is the numeric libzip code, for example 0 for stored. An empty
    // string means there is no archive or no such entry.
    return QStringLiteral("method %1, %2 bytes, crc %3").arg(stat.comp_method).arg(stat.comp_size).arg(stat.crc, 8, 16);
}

QString namespaces()
{
    return QString::fromStdString(newpackage::namespaces());
}

QByteArray partXml(const QString& root, const QString& inner)
{
    return QByteArray::fromStdString(newpackage::part(root.toStdString(), inner.toStdString()));
}

// Text and properties go in unescaped, so run("a", "<w:b/>") gives
// <w:r><w:rPr><w:b/></w:rPr><w:t>a</w:t></w:r>. Empty properties drop w:rPr entirely.
QString run(const QString& text, const QString& properties)
{
    return "<w:r>" + (properties.isEmpty() ? QString() : "<w:rPr>" + properties + "</w:rPr>") + "<w:t>" + text +
           "</w:t></w:r>";
}

QString paragraph(const QString& content, const QString& style)
{
    return "<w:p>" + (style.isEmpty() ? QString() : "<w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>") + content +
           "</w:p>";
}

QByteArray documentXml(const QString& body)
{
    return partXml("document", "<w:body>" + body + "</w:body>");
}

Entries entriesOf(const Document& document)
{
    newpackage::Document plain;
    plain.body = document.body.toStdString();
    plain.styles = document.styles.toStdString();
    plain.settings = document.settings.toStdString();
    for (const QString& header : document.headers) {
        plain.headers.push_back(header.toStdString());
    }
    for (const QString& footer : document.footers) {
        plain.footers.push_back(footer.toStdString());
    }
    plain.fontTable = document.fontTable.toStdString();
    Entries entries;
    for (const auto& [name, data] : newpackage::entriesOf(plain)) {
        entries.append({QString::fromStdString(name), QByteArray::fromStdString(data)});
    }
    return entries;
}

// Returns the written path, or an empty string when writeZip fails.
QString write(const QString& folder, const Document& document, const QString& fileName)
{
    const QString path = QDir(folder).filePath(fileName);
    return writeZip(path, entriesOf(document)) ? path : QString();
}

Document withBody(const QString& body)
{
    Document document;
    document.body = body;
    return document;
}

QString writeBody(const QString& folder, const QString& body, const QString& fileName)
{
    return write(folder, withBody(body), fileName);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A fixed seed of 12345 and 32-bit unsigned wraparound make the bytes the same on every run. Each
// byte is the top eight bits of the state, since the low bits of such a generator repeat with
// short periods.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, '\0');
    quint32 state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

} // namespace fixture
