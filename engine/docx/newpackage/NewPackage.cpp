/*
 * Builds small WordprocessingML packages as strings and writes them to a zip with libzip.
 * entriesOf turns a Document into entries, using Parts to collect each optional part together with
 * its content-type override and its relationship from the main part. It then adds the content
 * types, package relationships, main part and main-part relationships. writeZip stores the entries
 * in the given order, and sectionReferences points a sectPr at the first header and footer.
 */
#include "engine/docx/newpackage/NewPackage.h"

#include "engine/docx/package/ZipHandles.h"

namespace docx::newpackage {

namespace {

using Archive = docx::ZipArchive;

// Every part and relationships file begins with this declaration, which ends in CRLF.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
const std::string kWml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
const std::string kRelationshipBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string relationship(const std::string& id, const std::string& type, const std::string& target)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
}

std::string relationships(const std::string& inner)
{
    return kDeclaration + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           inner + "</Relationships>";
}

std::string override(const std::string& name, const std::string& type)
{
    return "<Override PartName=\"" + name + "\" ContentType=\"" + type + "\"/>";
}

std::string coreProperties(const std::string& title)
{
    return kDeclaration +
           "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
           " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
           title + "</dc:title></cp:coreProperties>";
}

// Collects the parts beside the main one with their overrides and relationships.
struct Parts {
    Entries entries;
    // Overrides and relationships are XML fragments that entriesOf later places inside the Types
    // and Relationships roots.
    std::string overrides;
    std::string relationships;

    void add(const std::string& name, const std::string& type, const std::string& id, const std::string& root,
             const std::string& inner)
    {
        // For example, add("header2.xml", "header", "rIdH2", "hdr", text) yields the override
        // /word/header2.xml typed
        // application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml. It also
        // yields relationship rIdH2 of type .../relationships/header with target header2.xml,
        // which is relative to word/, and the entry word/header2.xml wrapped in <w:hdr>.
        overrides += override("/word/" + name, kWml + type + "+xml");
        relationships += relationship(id, kRelationshipBase + type, name);
        entries.emplace_back("word/" + name, part(root, inner));
    }
};

} // namespace

bool writeZip(const std::string& path, const Entries& entries, std::string* error,
              const std::map<std::string, int>& levels)
{
    int code = 0;
    // ZIP_TRUNCATE replaces any archive already at the path instead of adding to it.
    Archive archive(zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) {
        *error = "cannot create " + path + " (libzip error " + std::to_string(code) + ")";
        return false;
    }
    // The sources read from `entries` when the archive is closed, so they stay alive.
    for (const auto& [name, contents] : entries) {
        zip_source_t* source = zip_source_buffer(archive.get(), contents.data(), contents.size(), 0);
        // A null source gives index -1, so it takes the same failure branch as a failed add.
        const zip_int64_t index = source ? zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive has not taken the source, so it is freed here.
            zip_source_free(source);
            *error = "cannot add " + name + " to " + path + ": " + zip_strerror(archive.get());
            return false;
        }
        // The lookup uses the exact entry name, such as "word/document.xml".
        const auto level = levels.find(name);
        if (level != levels.end()) {
            zip_set_file_compression(archive.get(), index, level->second == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     static_cast<zip_uint32_t>(level->second));
        }
    }
    if (zip_close(archive.get()) != 0) {
        *error = "cannot write " + path + ": " + zip_strerror(archive.get());
        return false;
    }
    // A successful zip_close has already freed the archive, so the handle only gives up the
    // pointer.
    archive.release();
    return true;
}

const std::string& namespaces()
{
    static const std::string declarations =
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
        "xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\" "
        "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" "
        "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" mc:Ignorable=\"w14\"";
    return declarations;
}

std::string part(const std::string& root, const std::string& inner)
{
    // For example, root "hdr" yields <w:hdr xmlns:w=...>inner</w:hdr>; every part carries the same
    // full set of declarations.
    return kDeclaration + "<w:" + root + " " + namespaces() + ">" + inner + "</w:" + root + ">";
}

Entries entriesOf(const Document& document)
{
    Parts parts;
    // Each optional part has a fixed relationship id, and an empty text leaves the part, its
    // override and its relationship out.
    if (!document.styles.empty()) {
        parts.add("styles.xml", "styles", "rIdS", "styles", document.styles);
    }
    if (!document.settings.empty()) {
        parts.add("settings.xml", "settings", "rIdT", "settings", document.settings);
    }
    if (!document.fontTable.empty()) {
        parts.add("fontTable.xml", "fontTable", "rIdN", "fonts", document.fontTable);
    }
    // Numbering starts at 1, so headers[0] becomes header1.xml with id rIdH1, the id
    // sectionReferences points at.
    for (std::size_t i = 0; i < document.headers.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        parts.add("header" + number + ".xml", "header", "rIdH" + number, "hdr", document.headers[i]);
    }
    for (std::size_t i = 0; i < document.footers.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        parts.add("footer" + number + ".xml", "footer", "rIdF" + number, "ftr", document.footers[i]);
    }
    // The package relationship rId1 to the main part is always written; rId2 for core properties
    // is added only when there is a title.
    std::string packageRelationships = relationship("rId1", kRelationshipBase + "officeDocument", "word/document.xml");
    if (!document.title.empty()) {
        parts.overrides += override("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
        packageRelationships += relationship(
            "rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
            "docProps/core.xml");
        // Core properties are appended after the headers and footers, so they come last among the
        // entries.
        parts.entries.emplace_back("docProps/core.xml", coreProperties(document.title));
    }
    // The main part needs an override, since the xml Default alone would type it as
    // application/xml; every other part's override comes from parts.overrides.
    const std::string contentTypes =
        kDeclaration + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">" +
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>" +
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
        override("/word/document.xml", kWml + "document.main+xml") + parts.overrides + "</Types>";

    // The four fixed entries come first, followed by the collected parts in the order they were
    // added.
    Entries entries{{"[Content_Types].xml", contentTypes},
                    {"_rels/.rels", relationships(packageRelationships)},
                    {"word/document.xml", part("document", "<w:body>" + document.body + "</w:body>")},
                    {"word/_rels/document.xml.rels", relationships(parts.relationships)}};
    entries.insert(entries.end(), parts.entries.begin(), parts.entries.end());
    return entries;
}

std::string sectionReferences(const Document& document)
{
    std::string references;
    // Only rIdH1 and rIdF1 are referenced, both as type default; any further headers or footers
    // are written but not referenced here.
    if (!document.headers.empty()) {
        references += "<w:headerReference w:type=\"default\" r:id=\"rIdH1\"/>";
    }
    if (!document.footers.empty()) {
        references += "<w:footerReference w:type=\"default\" r:id=\"rIdF1\"/>";
    }
    return references;
}

} // namespace docx::newpackage
