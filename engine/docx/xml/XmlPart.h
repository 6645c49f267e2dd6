#pragma once

#include "engine/shared/Status.h"

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace docx {

// One XML part of the package, parsed so that writing it back changes nothing that was
// not asked for: the declaration, comments, processing instructions, whitespace-only
// text, the byte-order mark and the encoding are kept. pugixml never expands entities.
class XmlPart {
public:
    XmlPart(std::string name, std::size_t entryIndex);
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    // Takes the part's bytes (parsed in place, so they live as long as the part).
    Status parse(std::string bytes);
    // Writes the part into out (cleared first; its capacity is reused).
    void serialize(std::string& out) const;

    const std::string& name() const { return m_name; }
    std::size_t entryIndex() const { return m_entryIndex; }
    pugi::xml_node root() const { return m_document.document_element(); }

    pugi::xml_encoding encoding() const { return m_encoding; }
    bool changed() const { return m_changed; }
    void markChanged() { m_changed = true; }

    // A run of whole nodes cut from a UTF-8 part (a piece of its body), parsed into tree
    // as the part itself is, from text (its buffer from then on: parsed in place).
    // Failures name the part and the byte, counted from the fragment's offset in it.
    static Status parseFragment(std::string& text, pugi::xml_document& tree, const std::string& partName,
                                std::size_t offset);
    // Appends a fragment's nodes as serialize writes the part's.
    static void appendFragment(pugi::xml_node fragment, std::string& out);

    // Whether a carriage return is written as a character reference (&#13;, &#xD; and
    // their spellings with leading zeros) anywhere in the text: such parts are read with
    // line-end normalisation.
    static bool holdsCarriageReturnReference(std::string_view bytes);

private:
    // Line ends are kept as written (no parse_eol) where that keeps the text's meaning.
    static constexpr unsigned parseOptions = (pugi::parse_full | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
    // How the part's nodes are written (its declaration is a node of its own).
    static constexpr unsigned formatOptions = pugi::format_raw | pugi::format_no_declaration;

    std::string m_name;
    std::size_t m_entryIndex;
    std::string m_bytes;
    pugi::xml_document m_document;
    pugi::xml_encoding m_encoding = pugi::encoding_utf8;
    bool m_byteOrderMark = false;
    bool m_escapeCarriageReturns = false;
    // pugixml keeps no whitespace outside the root element; these bring back the usual
    // line breaks after the declaration and at the end of a UTF-8 part.
    std::string m_afterDeclaration;
    std::string m_atEnd;
    bool m_changed = false;
};

} // namespace docx
