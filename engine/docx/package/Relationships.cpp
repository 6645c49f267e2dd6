#include "engine/docx/package/Relationships.h"

#include "engine/docx/package/Package.h"
#include "engine/shared/Names.h"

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
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return partName.substr(dot + 1);
}

} // namespace

bool Relationship::hasType(std::string_view lastSegment) const
{
    return type.size() > lastSegment.size() &&
           type.compare(type.size() - lastSegment.size(), std::string::npos, lastSegment) == 0 &&
           type[type.size() - lastSegment.size() - 1] == '/';
}

std::vector<Relationship> readRelationships(const XmlPart& part)
{
    std::vector<Relationship> relationships;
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
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::optional<std::string> resolveTarget(std::string_view sourcePart, std::string_view target)
{
    std::string path = percentDecoded(target.substr(0, target.find('#')));
    if (path.empty() || path.find(':') != std::string::npos) {
        return std::nullopt; // a URL or a drive path: not a part
    }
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
        if (segment.empty() || segment == ".") {
            continue;
        }
        if (segment == "..") {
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
    return resolved;
}

std::string contentTypeOf(const XmlPart& contentTypes, std::string_view partName)
{
    const std::string key = Package::partKey(partName);
    const std::string extension = Package::partKey(extensionOf(partName));
    std::string byDefault;
    for (pugi::xml_node node = contentTypes.root().first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        const std::string_view local = localName(node.name());
        if (local == "Override" && Package::partKey(node.attribute("PartName").value()) == key) {
            return node.attribute("ContentType").value();
        }
        if (local == "Default" && byDefault.empty() &&
            Package::partKey(node.attribute("Extension").value()) == extension) {
            byDefault = node.attribute("ContentType").value();
        }
    }
    return byDefault;
}

} // namespace docx
