#include "PackageFixture.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <zip.h>

namespace fixture {

namespace {

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipDiscard>;

const char* const declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

} // namespace

bool writeZip(const QString& path, const Entries& entries, const QMap<QString, int>& levels)
{
    int error = 0;
    Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) {
        return false;
    }
    for (const auto& [name, data] : entries) {
        zip_source_t* source = zip_source_buffer(archive.get(), data.constData(), data.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive.get(), name.toUtf8().constData(), source, 0) : -1;
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        const int level = levels.value(name, -1);
        zip_set_file_compression(archive.get(), index, level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 level > 0 ? level : 0);
    }
    if (zip_close(archive.get()) != 0) {
        return false;
    }
    archive.release();
    return true;
}

QByteArray readEntry(const QString& path, const QString& name)
{
    int error = 0;
    Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!archive) {
        return {};
    }
    zip_stat_t stat;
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
    return got == static_cast<zip_int64_t>(stat.size) ? data : QByteArray();
}

QStringList entryNames(const QString& path)
{
    QStringList names;
    int error = 0;
    Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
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
    return QStringLiteral("method %1, %2 bytes, crc %3").arg(stat.comp_method).arg(stat.comp_size).arg(stat.crc, 8, 16);
}

QString namespaces()
{
    return QStringLiteral(
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
        "xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\" "
        "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" mc:Ignorable=\"w14\"");
}

QByteArray partXml(const QString& root, const QString& inner)
{
    return (declaration + QStringLiteral("<w:%1 %2>%3</w:%1>").arg(root, namespaces(), inner)).toUtf8();
}

QByteArray documentXml(const QString& body)
{
    return partXml("document", "<w:body>" + body + "</w:body>");
}

Entries entriesOf(const Document& document)
{
    const QString relationshipType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QString overrides;
    QString relationships;
    Entries parts;
    const auto addPart = [&](const QString& name, const QString& type, const QString& id, const QString& root,
                             const QString& inner) {
        overrides +=
            QStringLiteral("<Override PartName=\"/word/%1\" "
                           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.%2+xml\"/>")
                .arg(name, type);
        relationships += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2%3\" Target=\"%4\"/>")
                             .arg(id, relationshipType, type, name);
        parts.append({"word/" + name, partXml(root, inner)});
    };
    if (!document.styles.isEmpty()) {
        addPart("styles.xml", "styles", "rIdS", "styles", document.styles);
    }
    if (!document.settings.isEmpty()) {
        addPart("settings.xml", "settings", "rIdT", "settings", document.settings);
    }
    if (!document.fontTable.isEmpty()) {
        addPart("fontTable.xml", "fontTable", "rIdN", "fonts", document.fontTable);
    }
    for (int i = 0; i < document.headers.size(); ++i) {
        addPart(QStringLiteral("header%1.xml").arg(i + 1), "header", QStringLiteral("rIdH%1").arg(i + 1), "hdr",
                document.headers[i]);
    }
    for (int i = 0; i < document.footers.size(); ++i) {
        addPart(QStringLiteral("footer%1.xml").arg(i + 1), "footer", QStringLiteral("rIdF%1").arg(i + 1), "ftr",
                document.footers[i]);
    }
    const QString contentTypes =
        declaration +
        QStringLiteral(
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/word/document.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
            "%1</Types>")
            .arg(overrides);
    const QString packageRelationships =
        declaration +
        QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"%1officeDocument\" Target=\"word/document.xml\"/>"
                       "</Relationships>")
            .arg(relationshipType);
    const QString documentRelationships =
        declaration +
        QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">%1"
                       "</Relationships>")
            .arg(relationships);
    Entries entries{{"[Content_Types].xml", contentTypes.toUtf8()},
                    {"_rels/.rels", packageRelationships.toUtf8()},
                    {"word/document.xml", documentXml(document.body)},
                    {"word/_rels/document.xml.rels", documentRelationships.toUtf8()}};
    entries.append(parts);
    return entries;
}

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
