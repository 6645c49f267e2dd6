#pragma once

#include "engine/docx/xml/BodyMarkup.h"
#include "engine/docx/xml/XmlPart.h"
#include "engine/shared/Names.h"
#include "engine/shared/Status.h"

#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace docx {

// The body of a large main part kept as text, so that its tree never exists whole: the
// part is parsed with a marker in place of the body's content (the skeleton), and the
// content is parsed a piece at a time where it is needed; changes to the body are
// applied to each piece as the part is written.
class PiecewiseBody {
public:
    using PieceVisitor = std::function<Status(pugi::xml_node fragment, const Names& names)>;
    using PieceChange = std::function<void(pugi::xml_node fragment, const Names& names)>;

    // Takes the text of a part whose body can be read this way and puts the skeleton
    // into `skeleton`; leaves the text and answers null otherwise.
    static std::unique_ptr<PiecewiseBody> split(std::string& text, std::string& skeleton);
    // Whether the skeleton's body is the marker alone, as split wrote it, on a body without
    // attributes (one declaring namespaces would change what its pieces' names mean).
    static bool isMarkerBody(pugi::xml_node body);

    // Parses the pieces in order, one tree at a time; failures name the part and the
    // byte, as a parse of the whole part does.
    Status forEachPiece(const std::string& partName, const Names& outer, const PieceVisitor& visit) const;
    // The skeleton written, with the pieces, each changed by `change`, in the marker's place.
    Status write(const XmlPart& skeleton, const Names& outer, const PieceChange& change, std::string& out) const;

    bool contentMentions(std::string_view word) const;
    // The whole text again, for a part that must become one tree after all.
    std::string takeText() { return std::move(m_text); }

private:
    PiecewiseBody(std::string text, BodyContent content) : m_text(std::move(text)), m_content(content) {}
    std::string_view content() const;
    bool findPieces() const;

    std::string m_text;
    BodyContent m_content;
    mutable std::vector<std::size_t> m_pieceEnds; // in the content
    mutable bool m_balanced = true;
};

} // namespace docx
