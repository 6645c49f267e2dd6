/*
 * Finds a main part's body content and cuts it into pieces by scanning the markup text, without
 * building a tree. readMarkup classifies the markup at one '<'. walkMarkup steps from one piece of
 * markup to the next, tracks the depth and hands each to a visitor. findBodyContent,
 * mayDeclareBelowRoot and forEachPiece are visitors over that walk. Character data is skipped,
 * since only a '<' starts a step.
 */
#include "engine/docx/xml/BodyMarkup.h"

#include <cstring>

namespace docx {

namespace {

// One piece of markup starting at a '<'.
struct Markup {
    // Other stands for comments, CDATA sections and processing instructions, none of which changes
    // the depth.
    enum class Kind { StartTag, EndTag, EmptyElement, Other };
    Kind kind = Kind::Other;
    std::string_view name; // of a tag
    std::size_t end = 0;   // just past the markup
};

// Answers npos when the terminator never appears, else the position just past it: "-->" found at
// 10 gives 13.
std::size_t endOf(std::string_view text, std::size_t from, std::string_view terminator)
{
    const std::size_t at = text.find(terminator, from);
    return at == std::string_view::npos ? at : at + terminator.size();
}

bool isNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// A tag ends at the first '>' outside quoted attribute values.
std::size_t endOfTag(std::string_view text, std::size_t from)
{
    // quote holds the opening quote character while inside a value, so the '>' in a=">" does not
    // end the tag.
    char quote = 0;
    for (std::size_t at = from; at < text.size(); ++at) {
        const char c = text[at];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at + 1;
        }
    }
    return std::string_view::npos;
}

// Reads the markup at `at` (a '<'); nothing for markup left to a full parser (a document
// type declaration) or markup that does not end.
std::optional<Markup> readMarkup(std::string_view text, std::size_t at)
{
    const std::string_view rest = text.substr(at);
    Markup markup;
    // These are matched before the bare "<!", so only declarations such as a document type fall
    // through to nothing.
    if (rest.starts_with("<!--")) {
        markup.end = endOf(text, at + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
        markup.end = endOf(text, at + 9, "]]>");
    } else if (rest.starts_with("<?")) {
        markup.end = endOf(text, at + 2, "?>");
    } else if (rest.starts_with("<!")) {
        return std::nullopt;
    } else {
        const bool endTag = rest.starts_with("</");
        const std::size_t nameStart = at + (endTag ? 2 : 1);
        std::size_t nameEnd = nameStart;
        while (nameEnd < text.size() && !isNameEnd(text[nameEnd])) {
            ++nameEnd;
        }
        markup.name = text.substr(nameStart, nameEnd - nameStart);
        markup.end = endOfTag(text, nameEnd);
        if (markup.name.empty() || markup.end == std::string_view::npos) {
            return std::nullopt;
        }
        // markup.end - 2 is the character before the closing '>', so "<w:p/>" is an empty element.
        markup.kind = endTag                        ? Markup::Kind::EndTag
                      : text[markup.end - 2] == '/' ? Markup::Kind::EmptyElement
                                                    : Markup::Kind::StartTag;
    }
    // An npos end here means a comment, CDATA section or processing instruction that never ends.
    if (markup.end == std::string_view::npos) {
        return std::nullopt;
    }
    return markup;
}

std::string_view localPart(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Walks the markup from `at`, telling `visit` each piece and the depth it stands at
// (the number of elements open around it). visit answers whether to go on; false when
// the markup cannot be read.
template <class Visit> bool walkMarkup(std::string_view text, std::size_t at, Visit&& visit)
{
    int depth = 0;
    for (;;) {
        at = text.find('<', at);
        if (at == std::string_view::npos) {
            return true;
        }
        const std::optional<Markup> markup = readMarkup(text, at);
        if (!markup) {
            return false;
        }
        // The depth drops before the visit, so an end tag is reported at its start tag's depth: in
        // <a><b/></a>, <a> and </a> stand at 0 and <b/> at 1.
        if (markup->kind == Markup::Kind::EndTag) {
            --depth;
        }
        // A visitor that stops still counts as a completed read; only unreadable markup answers
        // false.
        if (!visit(*markup, at, depth)) {
            return true;
        }
        if (markup->kind == Markup::Kind::StartTag) {
            ++depth;
        }
        at = markup->end;
    }
}

} // namespace

std::optional<BodyContent> findBodyContent(std::string_view text)
{
    std::optional<BodyContent> found;
    bool inBody = false;
    bool done = false;
    std::string_view bodyName;
    const bool read = walkMarkup(text, 0, [&](const Markup& markup, std::size_t at, int depth) {
        if (!inBody) {
            // Depth 1 is a child of the root; localPart drops any prefix, so w:body or body both
            // match.
            if (depth == 1 && markup.kind != Markup::Kind::EndTag && localPart(markup.name) == "body") {
                // An empty body has no content: done with nothing found yields nothing.
                if (markup.kind == Markup::Kind::EmptyElement) {
                    done = true;
                    return false;
                }
                inBody = true;
                bodyName = markup.name;
                found = BodyContent{markup.end, 0};
            }
            return true;
        }
        if (depth == 1 && markup.kind == Markup::Kind::EndTag) {
            // Another name means the content does not balance: the parser will say where.
            found->end = markup.name == bodyName ? at : 0;
            done = true;
            return false;
        }
        // A root end tag seen before the body's end leaves done unset, so nothing is found.
        return depth >= 1;
    });
    // A mismatched end tag sets end to 0, which a real end cannot be, since content starts after
    // the body's start tag.
    if (!read || !done || !found || found->end == 0) {
        return std::nullopt;
    }
    return found;
}

bool mayDeclareBelowRoot(std::string_view text)
{
    std::size_t rootEnd = std::string_view::npos;
    // The first start or empty tag is the root; rootEnd becomes the end of its start tag.
    walkMarkup(text, 0, [&](const Markup& markup, std::size_t, int) {
        if (markup.kind == Markup::Kind::StartTag || markup.kind == Markup::Kind::EmptyElement) {
            rootEnd = markup.end;
            return false;
        }
        return true;
    });
    // A plain text search, so "xmlns" in character data or a comment also answers true.
    return rootEnd == std::string_view::npos || text.find("xmlns", rootEnd) != std::string_view::npos;
}

bool forEachPiece(std::string_view content, std::size_t pieceBytes,
                  const std::function<bool(std::string_view piece)>& each)
{
    std::size_t pieceStart = 0;
    bool stopped = false;
    // cutAt hands out the bytes since the last cut and skips an empty range. It answers false once
    // `each` has stopped.
    const auto cutAt = [&](std::size_t end) {
        if (end > pieceStart) {
            stopped = !each(content.substr(pieceStart, end - pieceStart));
            pieceStart = end;
        }
        return !stopped;
    };
    int finalDepth = 0;
    const bool read = walkMarkup(content, 0, [&](const Markup& markup, std::size_t, int depth) {
        // A negative depth is an end tag with no start in the content; finalDepth stays nonzero,
        // so the call answers false.
        if (depth < 0) {
            finalDepth = depth;
            return false;
        }
        // The depth after this markup: 0 once a top-level node has closed.
        finalDepth = depth + (markup.kind == Markup::Kind::StartTag ? 1 : 0);
        // A top-level node ends here: the piece may end with it.
        if (finalDepth == 0 && markup.end - pieceStart >= pieceBytes) {
            return cutAt(markup.end);
        }
        return true;
    });
    if (!read || stopped || finalDepth != 0) {
        return false;
    }
    // The bytes after the last cut become the last piece, which may be shorter than pieceBytes.
    return cutAt(content.size());
}

} // namespace docx
