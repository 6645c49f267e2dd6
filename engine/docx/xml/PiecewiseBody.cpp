#include "engine/docx/xml/PiecewiseBody.h"

#include <stdexcept>

namespace docx {

namespace {

constexpr std::string_view markerName = "marrowby-body";
constexpr std::string_view marker = "<?marrowby-body?>";

// Large enough that parsing a piece costs little beyond its bytes, small enough that its
// tree stays in the cache.
constexpr std::size_t pieceBytes = 64 * 1024;

bool startsAsUtf8(std::string_view text)
{
    return text.starts_with("\xEF\xBB\xBF<") || text.starts_with('<');
}

// One piece's tree; its text is copied, since pugixml parses in place.
class PieceTree {
public:
    Status parse(std::string_view piece, const std::string& partName, std::size_t pieceOffset)
    {
        m_text.assign(piece);
        return XmlPart::parseFragment(m_text, m_tree, partName, pieceOffset);
    }

    pugi::xml_node root() const { return m_tree; }

private:
    std::string m_text;
    pugi::xml_document m_tree;
};

} // namespace

std::unique_ptr<PiecewiseBody> PiecewiseBody::split(std::string& text, std::string& skeleton)
{
    // Parts read with line-end normalisation, or in another encoding, take the whole
    // tree; so does a text that already holds the marker's name, or a null character,
    // where pugixml ends a whole part but a fragment's piece would go on after it.
    if (!startsAsUtf8(text) || XmlPart::holdsCarriageReturnReference(text) ||
        text.find(markerName) != std::string::npos || text.find('\0') != std::string::npos) {
        return nullptr;
    }
    const std::optional<BodyContent> content = findBodyContent(text);
    if (!content) {
        return nullptr;
    }
    const std::string_view all(text);
    skeleton.clear();
    skeleton.reserve(content->begin + marker.size() + (text.size() - content->end));
    skeleton.append(all.substr(0, content->begin)).append(marker).append(all.substr(content->end));
    return std::unique_ptr<PiecewiseBody>(new PiecewiseBody(std::move(text), *content));
}

bool PiecewiseBody::isMarkerBody(pugi::xml_node body)
{
    const pugi::xml_node only = body.first_child();
    return only.type() == pugi::node_pi && only.name() == markerName && !only.next_sibling() && !body.first_attribute();
}

std::string_view PiecewiseBody::content() const
{
    return std::string_view(m_text).substr(m_content.begin, m_content.end - m_content.begin);
}

bool PiecewiseBody::contentMentions(std::string_view word) const
{
    return content().find(word) != std::string_view::npos;
}

// The markup is read for the pieces' bounds once; later walks reuse them.
bool PiecewiseBody::findPieces() const
{
    if (m_pieceEnds.empty()) {
        const std::string_view all = content();
        m_balanced = docx::forEachPiece(all, pieceBytes, [&](std::string_view piece) {
            m_pieceEnds.push_back(static_cast<std::size_t>(piece.data() - all.data()) + piece.size());
            return true;
        });
    }
    return m_balanced;
}

Status PiecewiseBody::forEachPiece(const std::string& partName, const Names& outer, const PieceVisitor& visit) const
{
    if (!findPieces()) {
        return Status::failure("part " + partName + " is not well-formed XML (its body's elements do not balance)");
    }
    const std::string_view all = content();
    PieceTree tree;
    std::size_t start = 0;
    for (const std::size_t end : m_pieceEnds) {
        const std::string_view piece = all.substr(start, end - start);
        if (Status parsed = tree.parse(piece, partName, m_content.begin + start); !parsed) {
            return parsed;
        }
        const bool mayDeclare = piece.find("xmlns") != std::string_view::npos;
        if (Status visited = visit(tree.root(), Names(outer, tree.root(), mayDeclare)); !visited) {
            return visited;
        }
        start = end;
    }
    return Status::success();
}

Status PiecewiseBody::write(const XmlPart& skeleton, const Names& outer, const PieceChange& change,
                            std::string& out) const
{
    skeleton.serialize(out);
    const std::size_t at = out.find(marker);
    if (at == std::string::npos) {
        throw std::logic_error("the body's marker is missing from part " + skeleton.name());
    }
    const std::string tail = out.substr(at + marker.size());
    out.resize(at);
    // The pieces come out about a third larger once changed; one reservation keeps the
    // string from being outgrown and copied.
    out.reserve(out.size() + content().size() + content().size() / 2 + tail.size());
    Status written = forEachPiece(skeleton.name(), outer, [&](pugi::xml_node fragment, const Names& names) {
        change(fragment, names);
        XmlPart::appendFragment(fragment, out);
        return Status::success();
    });
    out += tail;
    return written;
}

} // namespace docx
