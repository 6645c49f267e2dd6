#include "DocxFixture.h"

#include <QTest>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>
#include <zip.h>

namespace testsupport {

namespace {

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;

const char* const kNamespaces = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                                R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
                                R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
                                R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
                                R"(xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")";

const char* const kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

QString part(const QString& root, const QString& children)
{
    return QString::fromLatin1(kDeclaration) + "<w:" + root + " " + QString::fromLatin1(kNamespaces) + ">" + children +
           "</w:" + root + ">";
}

QString contentTypes(bool withHeader, bool withFooter)
{
    const QString wml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    QString types =
        QString::fromLatin1(kDeclaration) +
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/word/document.xml" ContentType=")" +
        wml + R"(document.main+xml"/>)" + R"(<Override PartName="/word/styles.xml" ContentType=")" + wml +
        R"(styles+xml"/>)" + R"(<Override PartName="/word/settings.xml" ContentType=")" + wml + R"(settings+xml"/>)";
    if (withHeader) {
        types += R"(<Override PartName="/word/header1.xml" ContentType=")" + wml + R"(header+xml"/>)";
    }
    if (withFooter) {
        types += R"(<Override PartName="/word/footer1.xml" ContentType=")" + wml + R"(footer+xml"/>)";
    }
    return types + "</Types>";
}

QString relationships(const QStringList& entries)
{
    return QString::fromLatin1(kDeclaration) +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
           entries.join(QString()) + "</Relationships>";
}

QString relationship(const QString& id, const QString& type, const QString& target)
{
    return QStringLiteral(
               R"(<Relationship Id="%1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/%2" Target="%3"/>)")
        .arg(id, type, target);
}

} // namespace

QString paragraph(const QString& text, const QString& font, int halfPoints)
{
    return QStringLiteral(R"(<w:p><w:r><w:rPr><w:rFonts w:ascii="%1" w:hAnsi="%1"/><w:sz w:val="%2"/></w:rPr>)"
                          R"(<w:t>%3</w:t></w:r></w:p>)")
        .arg(font)
        .arg(halfPoints)
        .arg(text);
}

QString textBox(const QString& text, const QString& font, int halfPoints)
{
    return QStringLiteral(
               R"(<w:p><w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" )"
               R"(relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">)"
               R"(<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset>)"
               R"(</wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset>)"
               R"(</wp:positionV><wp:extent cx="914400" cy="457200"/><wp:wrapNone/>)"
               R"(<wp:docPr id="1" name="Text Box 1"/><wp:cNvGraphicFramePr/><a:graphic><a:graphicData )"
               R"(uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp>)"
               R"(<wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="457200"/>)"
               R"(</a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></wps:spPr><wps:txbx><w:txbxContent>)"
               "%1"
               R"(</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor>)"
               R"(</w:drawing></w:r></w:p>)")
        .arg(paragraph(text, font, halfPoints));
}

bool DocxFixture::write(const QString& path, QString* error) const
{
    QStringList documentRels = {relationship("rIdStyles", "styles", "styles.xml"),
                                relationship("rIdSettings", "settings", "settings.xml")};
    QString sectionProperties = "<w:sectPr>";
    if (!header.isEmpty()) {
        documentRels << relationship("rIdHeader", "header", "header1.xml");
        sectionProperties += R"(<w:headerReference w:type="default" r:id="rIdHeader"/>)";
    }
    if (!footer.isEmpty()) {
        documentRels << relationship("rIdFooter", "footer", "footer1.xml");
        sectionProperties += R"(<w:footerReference w:type="default" r:id="rIdFooter"/>)";
    }
    sectionProperties += "</w:sectPr>";

    std::vector<std::pair<std::string, std::string>> entries = {
        {"[Content_Types].xml", contentTypes(!header.isEmpty(), !footer.isEmpty()).toStdString()},
        {"_rels/.rels", relationships({relationship("rId1", "officeDocument", "word/document.xml")}).toStdString()},
        {"word/document.xml", part("document", "<w:body>" + body + sectionProperties + "</w:body>").toStdString()},
        {"word/_rels/document.xml.rels", relationships(documentRels).toStdString()},
        {"word/styles.xml", part("styles", R"(<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="20"/></w:rPr>)"
                                           R"(</w:rPrDefault></w:docDefaults>)")
                                .toStdString()},
        {"word/settings.xml", part("settings", settings).toStdString()},
    };
    if (!header.isEmpty()) {
        entries.emplace_back("word/header1.xml", part("hdr", header).toStdString());
    }
    if (!footer.isEmpty()) {
        entries.emplace_back("word/footer1.xml", part("ftr", footer).toStdString());
    }

    int code = 0;
    ZipArchive archive(zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) {
        *error = QStringLiteral("cannot create %1 (libzip error %2)").arg(path).arg(code);
        return false;
    }
    // The sources read from `entries` when the archive is closed, so these stay alive.
    for (const auto& [name, contents] : entries) {
        zip_source_t* source = zip_source_buffer(archive.get(), contents.data(), contents.size(), 0);
        if (source == nullptr || zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            *error = QStringLiteral("cannot add %1: %2")
                         .arg(QString::fromStdString(name), QString::fromUtf8(zip_strerror(archive.get())));
            return false;
        }
    }
    if (zip_close(archive.get()) != 0) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, QString::fromUtf8(zip_strerror(archive.get())));
        return false;
    }
    archive.release();
    return true;
}

QMap<QString, RunFormat> runFormats(const QString& path, const QString& partName)
{
    int code = 0;
    ZipArchive archive(zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &code));
    if (!archive) {
        return {};
    }
    zip_stat_t stat;
    if (zip_stat(archive.get(), partName.toUtf8().constData(), 0, &stat) != 0) {
        return {};
    }
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive.get(), stat.index, 0), &zip_fclose);
    if (!file) {
        return {};
    }
    std::string xml(stat.size, '\0');
    if (zip_fread(file.get(), xml.data(), stat.size) != static_cast<zip_int64_t>(stat.size)) {
        return {};
    }
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size())) {
        return {};
    }
    QMap<QString, RunFormat> formats;
    for (const pugi::xpath_node& node : document.select_nodes("//w:r[w:t]")) {
        const pugi::xml_node run = node.node();
        const pugi::xml_node properties = run.child("w:rPr");
        formats.insert(QString::fromUtf8(run.child("w:t").text().get()),
                       {QString::fromUtf8(properties.child("w:rFonts").attribute("w:ascii").value()),
                        properties.child("w:sz").attribute("w:val").as_int(),
                        QString::fromUtf8(properties.child("w:color").attribute("w:val").value())});
    }
    return formats;
}

char* toString(const RunFormat& format)
{
    return QTest::toString(
        QStringLiteral("%1 %2 half-points colour \"%3\"").arg(format.font).arg(format.halfPoints).arg(format.color));
}

} // namespace testsupport
