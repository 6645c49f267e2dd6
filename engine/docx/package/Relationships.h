#pragma once

#include "engine/docx/xml/XmlPart.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace docx {

struct Relationship {
    std::string id;
    std::string type;
    std::string target;
    bool external = false;

    // Relationship types differ between transitional and Strict only before the last '/'.
    bool hasType(std::string_view lastSegment) const;
};

std::vector<Relationship> readRelationships(const XmlPart& part);

// "word/document.xml" has its relationships in "word/_rels/document.xml.rels".
std::string relationshipsPartName(std::string_view partName);

// The package part a relationship of sourcePart points to ("" for the package itself),
// without a leading '/'; nothing when the target leaves the package. Only names are
// computed here: no target ever reaches the file system.
std::optional<std::string> resolveTarget(std::string_view sourcePart, std::string_view target);

// The content type [Content_Types].xml gives a part, or empty.
std::string contentTypeOf(const XmlPart& contentTypes, std::string_view partName);

// Adds a relationship of the type named by its last segment, in the vocabulary the
// part's other relationships use (transitional or Strict), with an id none has.
void addRelationship(XmlPart& relationships, std::string_view typeSegment, const std::string& target);

// Whether [Content_Types].xml names a part of this name (a part that may be missing).
bool hasOverride(const XmlPart& contentTypes, std::string_view partName);

// Gives a new part its content type in [Content_Types].xml.
void addContentType(XmlPart& contentTypes, std::string_view partName, const std::string& contentType);

} // namespace docx
