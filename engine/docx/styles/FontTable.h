#pragma once

#include "engine/docx/xml/XmlPart.h"
#include "engine/shared/Names.h"

#include <map>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace docx {

// The faces a document names (fontTable.xml), as far as a new face needs them: whether
// it is East Asian, and an entry of its own. A document without the part has no table.
class FontTable {
public:
    FontTable() = default;
    FontTable(XmlPart* part, const Names* names) : m_part(part), m_names(names) {}

    // By the table's character set for the face, else by what the face covers here.
    bool isEastAsianFace(const std::string& fontName);
    // A face the table lacks gets its entry, with what this machine knows of it.
    void add(const std::string& fontName);

private:
    pugi::xml_node entry(std::string_view fontName) const;

    XmlPart* m_part = nullptr;
    const Names* m_names = nullptr;
    std::map<std::string, bool, std::less<>> m_eastAsianFaces;
};

} // namespace docx
