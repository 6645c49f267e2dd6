#pragma once

#include "engine/docx/Names.h"
#include "engine/docx/XmlPart.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace docx {

// A w:sz value in half-points: a whole number, or in Strict a measure such as "10.5pt".
std::optional<int> parseHalfPoints(std::string_view value);

// Resolves the font size text gets from styles.xml: document defaults, table style,
// paragraph style and character style, each following its basedOn chain.
class StyleSheet {
public:
    StyleSheet() = default;
    explicit StyleSheet(const XmlPart* styles);

    // The size of text in a run (or paragraph mark) with these direct properties (may
    // be null), in this paragraph and in this table (null when outside tables). Direct
    // properties belong to a part whose prefixes differ from styles.xml, hence names.
    int effectiveHalfPoints(pugi::xml_node runProperties, pugi::xml_node paragraph, pugi::xml_node table,
                            const Names& names);

    static constexpr int defaultHalfPoints = 20;

private:
    enum StyleType { Paragraph, Character, Table, TypeCount };

    std::optional<int> chainSize(const std::string& styleId);
    std::optional<int> styleOrDefaultSize(std::string_view styleId, StyleType type);
    std::optional<int> sizeIn(pugi::xml_node rPr, const Names& names) const;

    Names m_names;
    std::unordered_map<std::string, pugi::xml_node> m_styles;
    std::unordered_map<std::string, std::optional<int>> m_chainSizes;
    std::string m_defaultStyles[TypeCount];
    std::optional<int> m_documentDefault;
};

} // namespace docx
