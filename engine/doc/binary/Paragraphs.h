#pragma once

#include "engine/doc/binary/Fib.h"
#include "engine/doc/binary/LittleEndian.h"
#include "engine/shared/Status.h"

#include <cstdint>
#include <vector>

namespace doc {

// A paragraph's bytes in WordDocument, its style and whether it is positioned (a frame).
struct Paragraph {
    std::uint32_t fcBegin = 0;
    std::uint32_t fcEnd = 0;
    std::uint16_t istd = 0;
    bool positioned = false;
};

// The paragraph property pages (PAPX FKPs), read through their bin table.
docx::Result<std::vector<Paragraph>> readParagraphs(const Fib& fib, const Bytes& table, const Bytes& wordDocument);

// Whether one PAPX page is sound; appends its paragraphs.
bool readParagraphPage(const std::uint8_t* page, std::vector<Paragraph>& paragraphs);

} // namespace doc
