/*
 * Edits run properties while keeping their children in schema order. Tables of local names give
 * each child of w:rPr and w:pPr a rank. insertInOrder places a new element before the first known
 * sibling of a higher rank, and runPropertyChild uses it to find or make a property whose
 * attributes PropertyChild::set then writes. runProperties and paragraphMarkProperties find or
 * create the w:rPr of a run or of a paragraph mark. applyFontChange writes a font name, colour and
 * size into that w:rPr and removes theme attributes and w14 text fills that would otherwise
 * override the explicit values.
 */
#include "engine/docx/document/RunFormatting.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace docx {

namespace {

// CT_RPr in schema order; a paragraph mark's rPr may start with its revision marks.
constexpr std::string_view runPropertyOrder[] = {"ins",
                                                 "del",
                                                 "moveFrom",
                                                 "moveTo",
                                                 "rStyle",
                                                 "rFonts",
                                                 "b",
                                                 "bCs",
                                                 "i",
                                                 "iCs",
                                                 "caps",
                                                 "smallCaps",
                                                 "strike",
                                                 "dstrike",
                                                 "outline",
                                                 "shadow",
                                                 "emboss",
                                                 "imprint",
                                                 "noProof",
                                                 "snapToGrid",
                                                 "vanish",
                                                 "webHidden",
                                                 "color",
                                                 "spacing",
                                                 "w",
                                                 "kern",
                                                 "position",
                                                 "sz",
                                                 "szCs",
                                                 "highlight",
                                                 "u",
                                                 "effect",
                                                 "bdr",
                                                 "shd",
                                                 "fitText",
                                                 "vertAlign",
                                                 "rtl",
                                                 "cs",
                                                 "em",
                                                 "lang",
                                                 "eastAsianLayout",
                                                 "specVanish",
                                                 "oMath"};

// CT_PPr in schema order.
constexpr std::string_view paragraphPropertyOrder[] = {"pStyle",
                                                       "keepNext",
                                                       "keepLines",
                                                       "pageBreakBefore",
                                                       "framePr",
                                                       "widowControl",
                                                       "numPr",
                                                       "suppressLineNumbers",
                                                       "pBdr",
                                                       "shd",
                                                       "tabs",
                                                       "suppressAutoHyphens",
                                                       "kinsoku",
                                                       "wordWrap",
                                                       "overflowPunct",
                                                       "topLinePunct",
                                                       "autoSpaceDE",
                                                       "autoSpaceDN",
                                                       "bidi",
                                                       "adjustRightInd",
                                                       "snapToGrid",
                                                       "spacing",
                                                       "ind",
                                                       "contextualSpacing",
                                                       "mirrorIndents",
                                                       "suppressOverlap",
                                                       "jc",
                                                       "textDirection",
                                                       "textAlignment",
                                                       "textboxTightWrap",
                                                       "outlineLvl",
                                                       "divId",
                                                       "cnfStyle",
                                                       "rPr",
                                                       "sectPr",
                                                       "pPrChange"};

// The 2010 extensions of CT_RPr (w14), in schema order.
constexpr std::string_view extensionPropertyOrder[] = {"glow",     "shadow",     "reflection",    "textOutline",
                                                       "textFill", "scene3d",    "props3d",       "ligatures",
                                                       "numForm",  "numSpacing", "stylisticSets", "cntxtAlts"};

// This value is never greater than a real rank, so insertInOrder steps over children that carry
// it.
constexpr int unknownRank = -1;
// 1000 and 2000 lie above every index of the tables, so children in other namespaces sort after
// every w: property, and rPrChange sorts after those.
constexpr int extensionRank = 1000; // elements of other namespaces (w14:..., mc:...)
constexpr int changeRank = 2000;    // rPrChange is always last

// The position in the table is the rank. For example, rankIn(runPropertyOrder, "b") is 6 and "sz"
// is 27.
template <std::size_t N> int rankIn(const std::string_view (&order)[N], std::string_view local)
{
    const auto found = std::find(std::begin(order), std::end(order), local);
    return found == std::end(order) ? unknownRank : static_cast<int>(found - std::begin(order));
}

int runPropertyRank(pugi::xml_node child, const Names& names)
{
    const std::string_view local = names.local(child, Ns::W);
    // An empty local name is treated as another namespace and ranked after all w: properties. An
    // unlisted w: name gets unknownRank.
    if (local.empty()) {
        return extensionRank;
    }
    if (local == "rPrChange") {
        return changeRank;
    }
    return rankIn(runPropertyOrder, local);
}

int paragraphPropertyRank(pugi::xml_node child, const Names& names)
{
    const std::string_view local = names.local(child, Ns::W);
    // Unlike in a run's properties, a child of w:pPr in another namespace gets unknownRank, so it
    // never decides where a new child goes.
    return local.empty() ? unknownRank : rankIn(paragraphPropertyOrder, local);
}

// Inserts a new child before the first sibling that the schema places after it; children
// the engine does not know are stepped over.
template <class Rank>
pugi::xml_node insertInOrder(pugi::xml_node parent, std::string_view local, int rank, Rank rankOf, const Names& names)
{
    const std::string name = names.element(parent, local);
    // Example: the parent holds rFonts, sz and w14:textFill, and color (rank 22) is inserted.
    // rFonts (5) is passed, and color goes before sz (27). A parent that is empty, or that holds
    // only unknown or lower-ranked children, gets the child appended.
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        // Text and comment nodes carry no rank.
        if (child.type() != pugi::node_element) {
            continue;
        }
        const int childRank = rankOf(child, names);
        if (childRank != unknownRank && childRank > rank) {
            return parent.insert_child_before(name.c_str(), child);
        }
    }
    return parent.append_child(name.c_str());
}

// A property element, and whether it was made just now: then it has no attributes to
// look for or to remove.
struct PropertyChild {
    pugi::xml_node node;
    bool made;

    // A freshly made element has no attributes, so appending cannot clash with one. An existing
    // element goes through setAttribute instead.
    void set(std::string_view local, const std::string& value, const Names& names) const
    {
        if (made) {
            names.appendAttribute(node, local, value);
        } else {
            names.setAttribute(node, local, value);
        }
    }
};

PropertyChild runPropertyChild(pugi::xml_node rPr, std::string_view local, const Names& names)
{
    // An existing child is reused wherever it stands; only a new child is placed by rank.
    if (pugi::xml_node existing = names.child(rPr, local)) {
        return {existing, false};
    }
    return {insertInOrder(rPr, local, rankIn(runPropertyOrder, local), runPropertyRank, names), true};
}

void removeAttributes(pugi::xml_node node, std::initializer_list<std::string_view> locals, const Names& names)
{
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;) {
        // The next attribute is read first, because removing the current one leaves nothing to
        // advance from.
        const pugi::xml_attribute next = attribute.next_attribute();
        const std::string_view local = names.local(node, attribute, Ns::W);
        // An attribute outside the w namespace yields an empty local name and stays.
        if (!local.empty() && std::find(locals.begin(), locals.end(), local) != locals.end()) {
            node.remove_attribute(attribute);
        }
        attribute = next;
    }
}

// Extensions follow every WordprocessingML property but rPrChange, so the search starts
// at the end and stops at the first of those: most runs cost one look.
void removeTextFill(pugi::xml_node rPr, const Names& names)
{
    for (pugi::xml_node child = rPr.last_child(); child;) {
        // The previous sibling is taken before any removal, for the same reason as in
        // removeAttributes.
        const pugi::xml_node previous = child.previous_sibling();
        const std::string_view local = names.local(child, Ns::W);
        // The walk stops at the first w: property other than rPrChange. Every trailing extension
        // before that point is checked, and each w14:textFill among them is removed.
        if (!local.empty() && local != "rPrChange") {
            return;
        }
        if (local.empty() && names.is(child, Ns::W14, "textFill")) {
            rPr.remove_child(child);
        }
        child = previous;
    }
}

// <w14:textFill><w14:solidFill><w14:srgbClr w14:val="RRGGBB"/>, where the part's root
// binds the 2010 namespace (a document that never bound it has no style fills to beat).
void addSolidTextFill(pugi::xml_node rPr, const std::string& color, const Names& names)
{
    const std::string prefix = std::string(names.rootPrefix(Ns::W14)) + ":";
    // When the root binds no prefix for w14, only ":" remains, and no fill is added.
    if (prefix.size() == 1) {
        return;
    }
    const int fillRank = rankIn(extensionPropertyOrder, "textFill");
    pugi::xml_node before;
    // The fill goes before the first rPrChange, or before the first w14 extension that ranks after
    // textFill. For example, with w14:glow and w14:ligatures present, it lands between the two. If
    // neither kind of child is found, the fill is appended.
    for (pugi::xml_node child = rPr.first_child(); child && !before; child = child.next_sibling()) {
        const std::string_view extension = names.local(child, Ns::W14);
        if (names.is(child, Ns::W, "rPrChange") ||
            (!extension.empty() && rankIn(extensionPropertyOrder, extension) > fillRank)) {
            before = child;
        }
    }
    const std::string fillName = prefix + "textFill";
    pugi::xml_node fill =
        before ? rPr.insert_child_before(fillName.c_str(), before) : rPr.append_child(fillName.c_str());
    // Builds textFill, then solidFill, then srgbClr with val set to the colour string as given.
    fill.append_child((prefix + "solidFill").c_str())
        .append_child((prefix + "srgbClr").c_str())
        .append_attribute((prefix + "val").c_str())
        .set_value(color.c_str());
}

} // namespace

pugi::xml_node runProperties(pugi::xml_node run, const Names& names, bool create)
{
    // An existing w:rPr is returned whatever create says; without create, a missing w:rPr gives
    // null.
    pugi::xml_node rPr = names.child(run, "rPr");
    if (!rPr && create) {
        if (names.is(run, Ns::W, "r")) {
            // In a w:r, the properties come first, so prepending is the schema position.
            return run.prepend_child(names.element(run, "rPr").c_str());
        }
        // An equation's run (m:r) keeps its own m:rPr first.
        pugi::xml_node first = run.first_child();
        // Skips non-element nodes so the test below sees the first element.
        while (first && first.type() != pugi::node_element) {
            first = first.next_sibling();
        }
        const std::string name = names.elementBelowOther(run, "rPr");
        rPr = names.is(first, Ns::M, "rPr") ? run.insert_child_after(name.c_str(), first)
                                            : run.prepend_child(name.c_str());
    }
    return rPr;
}

pugi::xml_node paragraphMarkProperties(pugi::xml_node paragraph, const Names& names, bool create)
{
    pugi::xml_node pPr = names.child(paragraph, "pPr");
    // Without create, a paragraph lacking w:pPr yields null at once.
    if (!pPr) {
        if (!create) {
            return {};
        }
        pPr = paragraph.prepend_child(names.element(paragraph, "pPr").c_str());
    }
    pugi::xml_node rPr = names.child(pPr, "rPr");
    if (!rPr && create) {
        // Ranked placement puts the new w:rPr before any sectPr or pPrChange (ranks 34 and 35) and
        // after the other paragraph properties.
        rPr = insertInOrder(pPr, "rPr", rankIn(paragraphPropertyOrder, "rPr"), paragraphPropertyRank, names);
    }
    return rPr;
}

void applyFontChange(pugi::xml_node rPr, const FontChange& change, const Names& names, FontSlots slots,
                     bool styleFillsText)
{
    // Each part of the change applies only when it is set, so an empty change touches nothing.
    // With slots.symbolFont set, the name is not written at all.
    if (change.name && !slots.symbolFont) {
        const PropertyChild fonts = runPropertyChild(rPr, "rFonts", names);
        fonts.set("ascii", *change.name, names);
        fonts.set("hAnsi", *change.name, names);
        // A freshly made rFonts has no theme attributes to clear.
        if (!fonts.made) {
            removeAttributes(fonts.node, {"asciiTheme", "hAnsiTheme"}, names);
        }
        // Complex-script text keeps its cs face.
        if (!slots.complexScript) {
            fonts.set("cs", *change.name, names);
            if (!fonts.made) {
                removeAttributes(fonts.node, {"cstheme"}, names);
            }
        }
        // The East Asian slot is written only when slots.eastAsianFace is set.
        if (slots.eastAsianFace) {
            fonts.set("eastAsia", *change.name, names);
            if (!fonts.made) {
                removeAttributes(fonts.node, {"eastAsiaTheme"}, names);
            }
        }
    }
    if (change.color) {
        const PropertyChild color = runPropertyChild(rPr, "color", names);
        color.set("val", *change.color, names);
        // A theme colour, tint or shade would win over val, so all three are removed.
        if (!color.made) {
            removeAttributes(color.node, {"themeColor", "themeTint", "themeShade"}, names);
        }
        // A trailing text fill is removed whether or not a style fill is expected, so that the new
        // w:color shows.
        removeTextFill(rPr, names);
        if (styleFillsText) {
            // A solid fill of the same colour covers a fill that a style would paint.
            addSolidTextFill(rPr, *change.color, names);
        }
    }
    if (change.halfPoints) {
        // w:sz counts half-points, so 24 means 12 pt. Writing both sz and szCs keeps
        // complex-script text at the same size.
        const std::string value = std::to_string(*change.halfPoints);
        runPropertyChild(rPr, "sz", names).set("val", value, names);
        runPropertyChild(rPr, "szCs", names).set("val", value, names);
    }
}

} // namespace docx
