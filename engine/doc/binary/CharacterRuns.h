#pragma once

#include "engine/doc/binary/Fib.h"
#include "engine/doc/binary/LittleEndian.h"
#include "engine/doc/binary/PieceTable.h"
#include "engine/shared/Status.h"

#include <array>
#include <cstdint>
#include <vector>

namespace doc {

// A run of text with one character property list (CHPX), by WordDocument byte offsets.
struct CharacterRun {
    std::uint32_t fcBegin = 0;
    std::uint32_t fcEnd = 0;
    Bytes properties; // the grpprl
};

inline constexpr std::size_t pageSize = 512;
using Page = std::array<std::uint8_t, pageSize>;

// The character property pages (CHPX FKPs) of a document, read through its bin table
// into one ordered list of runs that changes are made on and that is packed into pages
// again.
class CharacterRuns {
public:
    static docx::Result<CharacterRuns> read(const Fib& fib, const Bytes& table, const Bytes& wordDocument);

    const std::vector<CharacterRun>& runs() const { return m_runs; }
    std::vector<CharacterRun>& runs() { return m_runs; }
    // The page numbers the bin table named, in order: packed pages go back there first.
    const std::vector<std::uint32_t>& pageNumbers() const { return m_pageNumbers; }

    // Splits runs at the span's ends and fills the stretches no run covers with runs of
    // no properties; answers the indices of the runs that make up the span.
    std::vector<std::size_t> cover(Span fcs);

    // Joins contiguous neighbours with equal lists and packs the runs into pages.
    struct Packed {
        std::vector<Page> pages;
        std::vector<std::uint32_t> firstFcs; // per page, then the last page's end
    };
    Packed pack();

private:
    void splitAt(std::uint32_t fc);

    std::vector<CharacterRun> m_runs;
    std::vector<std::uint32_t> m_pageNumbers;
};

// Checks one CHPX page and appends its runs; false when it is damaged.
bool readCharacterPage(const std::uint8_t* page, std::vector<CharacterRun>& runs);

// The bin table (PlcBteChpx) of pages at these numbers.
Bytes binTable(const std::vector<std::uint32_t>& firstFcs, const std::vector<std::uint32_t>& pageNumbers);

} // namespace doc
