/*
 * Builds small .docx packages for engine tests and reads back the direct formatting of their text
 * runs. write fills a newpackage::Document with a fixed default run size of 20, the caller's
 * settings, an optional header and footer, and a body closed by a sectPr whose references are made
 * from those parts, and then zips the entries. runFormats opens a package with libzip, reads one
 * part whole, parses it with pugixml and maps each run's text to its font, size and colour.
 * paragraph and textBox make the body markup that these checks read back.
 */
#include "DocxFixture.h"

#include "engine/docx/newpackage/NewPackage.h"
#include "engine/docx/package/ZipHandles.h"

#include <QTest>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace testsupport {

QString paragraph(const QString& text, const QString& font, int halfPoints)
{
    // QString::arg fills every %1 with the font, so ascii and hAnsi match. %2 takes the size and
    // %3 the text, in that order.
    return QStringLiteral(R"(<w:p><w:r><w:rPr><w:rFonts w:ascii="%1" w:hAnsi="%1"/><w:sz w:val="%2"/></w:rPr>)"
                          R"(<w:t>%3</w:t></w:r></w:p>)")
        .arg(font)
        .arg(halfPoints)
        .arg(text);
}

QString textBox(const QString& text, const QString& font, int halfPoints)
{
    // A floating wordprocessingShape text box of 914400 by 457200 EMU, which is one inch by half
    // an inch, with no wrapping. Its txbxContent holds one paragraph() paragraph.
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
    namespace newpackage = docx::newpackage;
    newpackage::Document document;
    document.styles =
        R"(<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="20"/></w:rPr></w:rPrDefault></w:docDefaults>)";
    document.settings = settings.toStdString();
    if (!header.isEmpty()) {
        document.headers.push_back(header.toStdString());
    }
    if (!footer.isEmpty()) {
        document.footers.push_back(footer.toStdString());
    }
    // sectionReferences reads the document, so it must run after the header and footer are added.
    // Otherwise the sectPr would leave them out.
    document.body = body.toStdString() + "<w:sectPr>" + newpackage::sectionReferences(document) + "</w:sectPr>";
    std::string message;
    if (!newpackage::writeZip(path.toLocal8Bit().toStdString(), newpackage::entriesOf(document), &message)) {
        *error = QString::fromStdString(message);
        return false;
    }
    return true;
}

QMap<QString, RunFormat> runFormats(const QString& path, const QString& partName)
{
    int code = 0;
    // Every failure below, whether opening, finding the part, or a short read or parse, returns an
    // empty map, as the header promises.
    docx::ZipArchive archive(zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &code));
    if (!archive) {
        return {};
    }
    zip_stat_t stat;
    if (zip_stat(archive.get(), partName.toUtf8().constData(), 0, &stat) != 0) {
        return {};
    }
    docx::ZipFile file(zip_fopen_index(archive.get(), stat.index, 0));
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
    // The XPath matches qualified names literally, so it finds runs written with the w prefix and
    // having a w:t child. insert replaces on a repeated key, so the last run with a given text
    // wins. A missing rPr or child gives an empty string, or 0 for the size.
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
    // QTest::toString returns a new[] buffer, which QCOMPARE frees after printing.
    return QTest::toString(
        QStringLiteral("%1 %2 half-points colour \"%3\"").arg(format.font).arg(format.halfPoints).arg(format.color));
}

} // namespace testsupport
