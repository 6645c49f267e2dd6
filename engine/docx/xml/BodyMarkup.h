#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace docx {

// Where the content of a main part's body lies in its text: from just after the body's
// start tag to just before its end tag.
struct BodyContent {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The content of the first child element of the root whose local name is "body", found
// by reading the markup only (no tree). Nothing when the text holds a document type,
// markup this reading does not follow, or no such element with content.
std::optional<BodyContent> findBodyContent(std::string_view text);

// Whether an element below the root may declare namespaces: its text names "xmlns"
// after the root's start tag (true when the markup cannot be read that far).
bool mayDeclareBelowRoot(std::string_view text);

// Hands `each` the content in pieces of whole top-level nodes, each piece at least
// pieceBytes long except the last, in order; stops when `each` answers false. False when
// the markup does not balance or `each` stopped.
bool forEachPiece(std::string_view content, std::size_t pieceBytes,
                  const std::function<bool(std::string_view piece)>& each);

} // namespace docx
