/*
 * Reads and edits relationship parts and [Content_Types].xml, and turns relationship targets into
 * package part names. A target is percent-decoded, stripped of its fragment, made absolute against
 * the source part's folder and normalized, as strings only. A content type comes from an Override
 * whose part key matches, or else from the first Default whose extension matches. Each addition
 * appends an element with the root's own prefix and calls markChanged so that the part is written
 * back.
 */
#include "engine/docx/package/Relationships.h"

#include "engine/docx/package/Package.h"
#include "engine/shared/Names.h"

#include <set>

namespace docx {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Decodes only when two hex digits follow: "%41" becomes 'A', while "%4" at the end or
        // "%zz" is kept as it is.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string_view extensionOf(std::string_view partName)
{
    const std::size_t slash = partName.find_last_of('/');
    const std::size_t dot = partName.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension, and "media/x.png"
    // gives "png".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return partName.substr(dot + 1);
}

} // namespace

bool Relationship::hasType(std::string_view lastSegment) const
{
    // Requires a '/' right before the segment: ".../relationships/image" matches "image", but
    // ".../xyzimage" does not, and neither does a type equal to the segment alone.
    return type.size() > lastSegment.size() &&
           type.compare(type.size() - lastSegment.size(), std::string::npos, lastSegment) == 0 &&
           type[type.size() - lastSegment.size() - 1] == '/';
}

std::vector<Relationship> readRelationships(const XmlPart& part)
{
    std::vector<Relationship> relationships;
    // Only direct children named Relationship, with any prefix, are read; a missing attribute
    // yields an empty string.
    for (pugi::xml_node node = part.root().first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || localName(node.name()) != "Relationship") {
            continue;
        }
        Relationship relationship;
        relationship.id = node.attribute("Id").value();
        relationship.type = node.attribute("Type").value();
        relationship.target = node.attribute("Target").value();
        relationship.external = std::string_view(node.attribute("TargetMode").value()) == "External";
        relationships.push_back(std::move(relationship));
    }
    return relationships;
}

std::string relationshipsPartName(std::string_view partName)
{
    const std::size_t slash = partName.find_last_of('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? partName : partName.substr(slash + 1);
    // "word/document.xml" gives "word/_rels/document.xml.rels", and "" gives "_rels/.rels", the
    // package's own relationships.
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::optional<std::string> resolveTarget(std::string_view sourcePart, std::string_view target)
{
    // The fragment is cut off before decoding, so an encoded "%23" stays in the path as '#'.
    std::string path = percentDecoded(target.substr(0, target.find('#')));
    if (path.empty() || path.find(':') != std::string::npos) {
        return std::nullopt; // a URL or a drive path: not a part
    }
    // Relative to the source's folder: source "word/document.xml" and target "media/a.png" give
    // "word/media/a.png".
    if (path.front() != '/') {
        const std::size_t slash = sourcePart.find_last_of('/');
        path = (slash == std::string_view::npos ? std::string() : std::string(sourcePart.substr(0, slash + 1))) + path;
    }
    std::vector<std::string_view> segments;
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Empty segments (from "//" or a leading '/') and "." are dropped.
        if (segment.empty() || segment == ".") {
            continue;
        }
        if (segment == "..") {
            // Climbing above the package root fails, for example "../../x" from
            // "word/document.xml"; "../customXml/item1.xml" from it gives "customXml/item1.xml".
            if (segments.empty()) {
                return std::nullopt;
            }
            segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string resolved;
    for (std::string_view segment : segments) {
        if (!resolved.empty()) {
            resolved += '/';
        }
        resolved += segment;
    }
    // Empty when nothing remains, for example the target "/".
    return resolved;
}

std::string contentTypeOf(const XmlPart& contentTypes, std::string_view partName)
{
    const std::string key = Package::partKey(partName);
    // The extension goes through partKey too, so "PNG" and "png" match.
    const std::string extension = Package::partKey(extensionOf(partName));
    std::string byDefault;
    for (pugi::xml_node node = contentTypes.root().first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        const std::string_view local = localName(node.name());
        if (local == "Override" && Package::partKey(node.attribute("PartName").value()) == key) {
            // An Override wins at once, even when a matching Default came before it.
            return node.attribute("ContentType").value();
        }
        if (local == "Default" && byDefault.empty() &&
            Package::partKey(node.attribute("Extension").value()) == extension) {
            byDefault = node.attribute("ContentType").value();
        }
    }
    return byDefault;
}

bool hasOverride(const XmlPart& contentTypes, std::string_view partName)
{
    const std::string key = Package::partKey(partName);
    // Default entries are not considered, only Override.
    for (pugi::xml_node node = contentTypes.root().first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && localName(node.name()) == "Override" &&
            Package::partKey(node.attribute("PartName").value()) == key) {
            return true;
        }
    }
    return false;
}

namespace {

// The qualified name of a new child in the root's own namespace (these parts use the
// default namespace, or a prefix of their own).
std::string sameNamespaceName(pugi::xml_node root, std::string_view local)
{
    const std::string_view name = root.name();
    const std::size_t colon = name.find(':');
    // Root "ct:Types" gives "ct:Override"; root "Types" gives plain "Override".
    return (colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1))) +
           std::string(local);
}

} // namespace

void addRelationship(XmlPart& relationships, std::string_view typeSegment, const std::string& target)
{
    constexpr std::string_view strict = "http://purl.oclc.org/ooxml/officeDocument/relationships/";
    bool strictTypes = false;
    std::set<std::string> ids;
    for (const Relationship& relationship : readRelationships(relationships)) {
        // A single existing Strict type switches the new relationship to the Strict vocabulary.
        strictTypes = strictTypes || relationship.type.starts_with(strict);
        ids.insert(relationship.id);
    }
    // Counting starts past the number of distinct ids and steps up to the first free one: with
    // {rId1, rId3} it tries rId3 and takes rId4; with none it takes rId1.
    int number = static_cast<int>(ids.size()) + 1;
    while (ids.contains("rId" + std::to_string(number))) {
        ++number;
    }
    pugi::xml_node root = relationships.root();
    pugi::xml_node added = root.append_child(sameNamespaceName(root, "Relationship").c_str());
    added.append_attribute("Id") = ("rId" + std::to_string(number)).c_str();
    added.append_attribute("Type") =
        (std::string(strictTypes ? strict : "http://schemas.openxmlformats.org/officeDocument/2006/relationships/") +
         std::string(typeSegment))
            .c_str();
    added.append_attribute("Target") = target.c_str();
    relationships.markChanged();
}

void addContentType(XmlPart& contentTypes, std::string_view partName, const std::string& contentType)
{
    pugi::xml_node root = contentTypes.root();
    pugi::xml_node added = root.append_child(sameNamespaceName(root, "Override").c_str());
    // PartName gets a leading '/', so partName is expected without one, as resolveTarget returns
    // it.
    added.append_attribute("PartName") = ("/" + std::string(partName)).c_str();
    added.append_attribute("ContentType") = contentType.c_str();
    contentTypes.markChanged();
}

} // namespace docx
