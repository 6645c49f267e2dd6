#pragma once

#include "engine/docx/styles/TableLook.h"
#include "engine/docx/xml/XmlPart.h"
#include "engine/shared/FontSlots.h"
#include "engine/shared/Names.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace docx {

// A w:sz value in half-points: a whole number, or in Strict a measure such as "10.5pt".
std::optional<int> parseHalfPoints(std::string_view value);

// Resolves the font size text gets from styles.xml: document defaults, table style (with
// its conditional formatting for the cell), paragraph style and character style, each
// following its basedOn chain.
class StyleSheet {
public:
    StyleSheet() = default;
    explicit StyleSheet(const XmlPart* styles);

    // The size of text in a run (or paragraph mark) with these direct properties (may
    // be null), in this paragraph and in this table (null when outside tables). Direct
    // properties belong to a part whose prefixes differ from styles.xml, hence names.
    // places remembers the tables of the tree being walked: it must not outlive that
    // tree, whose nodes' addresses a later tree may take.
    int effectiveHalfPoints(pugi::xml_node runProperties, pugi::xml_node paragraph, pugi::xml_node table,
                            const Names& names, TablePlaces& places);

    static constexpr int defaultHalfPoints = 20;

    // Whether text of a run (or paragraph mark) with these direct properties is hidden
    // (w:vanish), directly, through its character or paragraph style, or by default.
    bool isHidden(pugi::xml_node runProperties, pugi::xml_node paragraph, const Names& names);
    // Whether its character or paragraph style, or the defaults, give it a text fill
    // (w14:textFill), which is painted instead of its colour.
    bool stylesFillText(pugi::xml_node runProperties, pugi::xml_node paragraph, const Names& names);

    // The symbol fonts of the document, for the question below; styles are looked at once.
    void setSymbolFonts(const SymbolFonts* symbolFonts);
    // Whether the Latin font its character or paragraph style (or the defaults) gives it
    // is a symbol font; direct rFonts are the caller's to look at first.
    bool stylesGiveSymbolFont(pugi::xml_node runProperties, pugi::xml_node paragraph, const Names& names);

    // settings.xml's compatibility setting overrideTableStyleFontSizeAndJustification:
    // when on, the default paragraph style's size wins over a table style's as any
    // paragraph style's does.
    void setDefaultParagraphSizeOverridesTableStyle(bool overrides) { m_defaultParagraphOverridesTable = overrides; }

private:
    enum StyleType { Paragraph, Character, Table, TypeCount };
    // A size along a basedOn chain, and whether the default paragraph style gave it.
    struct ChainSize {
        std::optional<int> halfPoints;
        bool fromDefaultParagraphStyle = false;
    };

    ChainSize chainSize(const std::string& styleId);
    template <class SizeOf>
    std::optional<int> firstInChain(std::string id, SizeOf sizeOf, std::string* foundIn = nullptr) const;
    std::string styleOrDefault(std::string_view styleId, StyleType type) const;
    ChainSize styleOrDefaultSize(std::string_view styleId, StyleType type);
    bool yieldsToTableStyle(const ChainSize& paragraphSize) const;
    // A yes-or-no property of text that styles may give, as probe reads it from one
    // w:rPr (nothing when that says nothing), with its answers per style chain.
    using Probe = std::optional<bool> (StyleSheet::*)(pugi::xml_node rPr) const;
    struct InheritedFlag {
        Probe probe;
        std::unordered_map<std::string, std::optional<bool>> chains;
        bool anyStyleSaysYes = false;
        bool byDefault = false;
    };
    std::optional<bool> hidesIn(pugi::xml_node rPr) const;
    std::optional<bool> fillsIn(pugi::xml_node rPr) const;
    std::optional<bool> symbolFontIn(pugi::xml_node rPr) const;
    void prepare(InheritedFlag& flag) const;
    bool fromStyles(InheritedFlag& flag, pugi::xml_node runProperties, pugi::xml_node paragraph, const Names& names);
    std::optional<bool> chainAnswer(InheritedFlag& flag, const std::string& styleId);
    std::optional<int> tableStyleSize(std::string_view styleId, const TableCellPlace& place);
    std::pair<int, int> bandSizes(const std::string& styleId) const;
    std::optional<int> sizeIn(pugi::xml_node rPr, const Names& names) const;

    Names m_names;
    std::unordered_map<std::string, pugi::xml_node> m_styles;
    std::unordered_map<std::string, ChainSize> m_chainSizes;
    InheritedFlag m_hidden{&StyleSheet::hidesIn, {}, false, false};
    InheritedFlag m_filled{&StyleSheet::fillsIn, {}, false, false};
    InheritedFlag m_symbolFont{&StyleSheet::symbolFontIn, {}, false, false};
    const SymbolFonts* m_symbolFonts = nullptr;
    pugi::xml_node m_defaultRunProperties;
    std::string m_defaultStyles[TypeCount];
    std::optional<int> m_documentDefault;
    bool m_defaultParagraphOverridesTable = false;
};

} // namespace docx
