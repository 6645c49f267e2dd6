#pragma once

#include "engine/doc/binary/Fib.h"
#include "engine/doc/binary/LittleEndian.h"
#include "engine/shared/Status.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace doc {

// The stylesheet (STSH): per style its kind, the style it is based on and its property
// lists, and the document's default faces.
class StyleSheet {
public:
    static constexpr std::uint16_t noStyle = 0x0FFF;
    static constexpr std::uint16_t defaultCharacterStyle = 10; // "Default Paragraph Font"

    static docx::Result<StyleSheet> read(const Fib& fib, const Bytes& table);

    // The last operand of a 16-bit character sprm along a style's chain (the style's own
    // list wins over those it is based on); nullopt when none sets it.
    std::optional<std::uint16_t> characterWord(std::uint16_t istd, std::uint16_t opcode) const;
    // Whether a paragraph style or one it is based on positions its paragraphs (a frame).
    bool positionsParagraphs(std::uint16_t istd) const;
    std::uint16_t defaultAsciiFace() const { return m_defaultAsciiFace; }

private:
    struct Style {
        std::uint16_t base = noStyle;
        Bytes character;
        Bytes paragraph;
    };
    // The chain from the style up to its root, each style once.
    std::vector<const Style*> chain(std::uint16_t istd) const;

    std::vector<std::optional<Style>> m_styles;
    std::uint16_t m_defaultAsciiFace = 0;
};

// Whether a paragraph property list positions its paragraph (frame sprms).
bool positionsParagraph(const Bytes& paragraphProperties);

} // namespace doc
