/*
 * Reads and extends a document's font table. entry finds a w:font by name. isEastAsianFace reads
 * that entry's w:charset, or else what the installed face reports, and caches each answer per
 * name. add appends an entry for a missing face, with charset, family and pitch only when the face
 * is installed here. Without a part, nothing is found and nothing is added.
 */
#include "engine/docx/styles/FontTable.h"

#include "engine/docx/automation/FontCatalog.h"
#include "engine/shared/FontSlots.h"

namespace docx {

// Compared blind to case, as the word processor compares font names.
pugi::xml_node FontTable::entry(std::string_view fontName) const
{
    if (!m_part) {
        return {};
    }
    for (pugi::xml_node font = m_part->root().first_child(); font; font = font.next_sibling()) {
        if (m_names->is(font, Ns::W, "font") && sameFontName(m_names->attribute(font, "name").value(), fontName)) {
            return font;
        }
    }
    return {};
}

bool FontTable::isEastAsianFace(const std::string& fontName)
{
    if (const auto known = m_eastAsianFaces.find(fontName); known != m_eastAsianFaces.end()) {
        return known->second;
    }
    const pugi::xml_node font = entry(fontName);
    const pugi::xml_attribute characterSet =
        font ? m_names->attribute(m_names->child(font, "charset"), "val") : pugi::xml_attribute();
    // A charset in the table wins even where the installed face disagrees; only a missing entry or
    // a missing w:charset falls back to this machine.
    const bool eastAsian = characterSet ? isEastAsianCharacterSet(characterSet.value())
                                        : isEastAsianCharacterSet(installedFontFacts(fontName).characterSet);
    // The cache keys on the exact name given, while entry matches blind to case, so "Arial" and
    // "arial" are cached apart.
    m_eastAsianFaces.emplace(fontName, eastAsian);
    return eastAsian;
}

void FontTable::add(const std::string& fontName)
{
    // An existing entry, matched blind to case, is left as it is, so adding a face twice appends
    // it once.
    if (!m_part || entry(fontName)) {
        return;
    }
    pugi::xml_node root = m_part->root();
    pugi::xml_node font = root.append_child(m_names->element(root, "font").c_str());
    m_names->appendAttribute(font, "name", fontName);
    const FontFacts facts = installedFontFacts(fontName);
    if (facts.installed) {
        const auto addValue = [&](std::string_view local, const std::string& value) {
            m_names->appendAttribute(font.append_child(m_names->element(font, local).c_str()), "val", value);
        };
        addValue("charset", facts.characterSet);
        addValue("family", "auto");
        addValue("pitch", facts.fixedPitch ? "fixed" : "variable");
    }
    m_part->markChanged();
}

} // namespace docx
