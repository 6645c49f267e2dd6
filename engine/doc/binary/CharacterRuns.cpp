/*
 * Reads a Word 97-2003 file's character property pages into one ordered run list, lets edits split
 * and fill that list, and packs it back into pages. read walks the bin table and checks each page
 * with readCharacterPage, cover prepares a span for edits, and pack joins runs and fills pages
 * through PageWriter. binTable then writes the resulting firstFcs with the caller's page numbers.
 */
#include "engine/doc/binary/CharacterRuns.h"

#include <algorithm>
#include <map>

namespace doc {

namespace {

// Both reading and writing stop at this many runs on a page.
constexpr std::size_t maxRunsPerPage = 0x65;
// A bin table entry's page number is its low 22 bits.
constexpr std::uint32_t pageNumberMask = 0x3FFFFF;

docx::Result<CharacterRuns> damaged()
{
    return docx::Result<CharacterRuns>::failure("its character property pages are damaged");
}

// One page being filled: its runs and where each distinct list went.
class PageWriter {
public:
    // A page holds count+1 fcs from byte 0, then count list offsets in 2-byte units, while the
    // lists grow down from byte 511, where the count sits. For a first run with a 3-byte list:
    // 511-4=507, rounded down to 506; the header needs 4*2+1=9 bytes, which fits, and its offset
    // byte reads 253.
    bool tryAdd(const CharacterRun& run)
    {
        // Neighbouring runs share their boundary fcs, so only a run starting where the last one
        // ended may follow.
        if (m_runs.size() == maxRunsPerPage || (!m_runs.empty() && m_runs.back()->fcEnd != run.fcBegin)) {
            return false;
        }
        std::size_t position = m_position;
        // An empty list is stored as offset 0, and a list already on the page is shared.
        const bool known = run.properties.empty() || m_offsets.contains(run.properties);
        if (!known) {
            const std::size_t size = 1 + run.properties.size();
            if (size > position) {
                return false;
            }
            position = (position - size) & ~std::size_t(1);
        }
        const std::size_t count = m_runs.size() + 1;
        if (4 * (count + 1) + count > position) {
            return false;
        }
        // Nothing is recorded until both checks pass, so a refused run leaves the writer as it
        // was.
        if (!known) {
            m_offsets.emplace(run.properties, position);
            m_position = position;
        }
        m_runs.push_back(&run);
        return true;
    }

    bool empty() const { return m_runs.empty(); }
    std::uint32_t firstFc() const { return m_runs.front()->fcBegin; }
    std::uint32_t endFc() const { return m_runs.back()->fcEnd; }

    Page page() const
    {
        Page page{};
        const std::size_t count = m_runs.size();
        for (std::size_t i = 0; i < count; ++i) {
            putU32(&page[4 * i], m_runs[i]->fcBegin);
            const Bytes& list = m_runs[i]->properties;
            page[4 * (count + 1) + i] = list.empty() ? 0 : static_cast<std::uint8_t>(m_offsets.at(list) / 2);
        }
        putU32(&page[4 * count], m_runs.back()->fcEnd);
        for (const auto& [list, offset] : m_offsets) {
            page[offset] = static_cast<std::uint8_t>(list.size());
            std::copy(list.begin(), list.end(), page.begin() + std::ptrdiff_t(offset + 1));
        }
        page[pageSize - 1] = static_cast<std::uint8_t>(count);
        return page;
    }

private:
    std::vector<const CharacterRun*> m_runs;
    std::map<Bytes, std::size_t> m_offsets;
    std::size_t m_position = pageSize - 1;
};

} // namespace

bool readCharacterPage(const std::uint8_t* page, std::vector<CharacterRun>& runs)
{
    const std::size_t count = page[pageSize - 1];
    if (count == 0 || count > maxRunsPerPage) {
        return false;
    }
    const std::size_t listsFrom = 4 * (count + 1) + count;
    for (std::size_t i = 0; i < count; ++i) {
        CharacterRun run{u32(page + 4 * i), u32(page + 4 * (i + 1)), {}};
        // Runs must not go backwards, within this page or against pages read earlier into the same
        // vector.
        if (run.fcEnd < run.fcBegin || (!runs.empty() && run.fcBegin < runs.back().fcEnd)) {
            return false;
        }
        const std::size_t offset = 2 * std::size_t(page[4 * (count + 1) + i]);
        if (offset != 0) {
            // A list must lie past the header and end before the count byte.
            if (offset < listsFrom || offset + 1 + page[offset] > pageSize - 1) {
                return false;
            }
            run.properties.assign(page + offset + 1, page + offset + 1 + page[offset]);
        }
        if (run.fcEnd > run.fcBegin) {
            runs.push_back(std::move(run));
        }
    }
    return true;
}

docx::Result<CharacterRuns> CharacterRuns::read(const Fib& fib, const Bytes& table, const Bytes& wordDocument)
{
    const std::size_t begin = fib.fc(FcLcb::PlcfBteChpx);
    const std::size_t size = fib.lcb(FcLcb::PlcfBteChpx);
    // A bin table of n pages is n+1 fcs and n page entries, 8n+4 bytes in all: 20 bytes mean two
    // pages.
    if (size < 12 || (size - 4) % 8 != 0 || !fits(table, begin, size)) {
        return damaged();
    }
    const std::size_t count = (size - 4) / 8;
    CharacterRuns result;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t number = u32(&table[begin + 4 * (count + 1) + 4 * i]) & pageNumberMask;
        if (!fits(wordDocument, std::size_t(number) * pageSize, pageSize) ||
            std::ranges::find(result.m_pageNumbers, number) != result.m_pageNumbers.end()) {
            return damaged();
        }
        if (!readCharacterPage(&wordDocument[std::size_t(number) * pageSize], result.m_runs)) {
            return damaged();
        }
        result.m_pageNumbers.push_back(number);
    }
    return result;
}

void CharacterRuns::splitAt(std::uint32_t fc)
{
    // Finds the first run ending after fc and splits it only when fc lies strictly inside it, so
    // [100,200) split at 150 becomes [100,150) and [150,200).
    const auto run = std::ranges::partition_point(m_runs, [fc](const CharacterRun& r) { return r.fcEnd <= fc; });
    if (run == m_runs.end() || run->fcBegin >= fc) {
        return;
    }
    CharacterRun tail = *run;
    tail.fcBegin = fc;
    run->fcEnd = fc;
    m_runs.insert(run + 1, std::move(tail));
}

std::vector<std::size_t> CharacterRuns::cover(Span fcs)
{
    splitAt(fcs.begin);
    splitAt(fcs.end);
    std::vector<std::size_t> covering;
    std::uint32_t at = fcs.begin;
    std::size_t index = static_cast<std::size_t>(
        std::ranges::partition_point(m_runs, [&](const CharacterRun& r) { return r.fcEnd <= fcs.begin; }) -
        m_runs.begin());
    // Gap runs are inserted at the current index, never before an index already answered, so
    // earlier answers stay valid. Runs [0,10) and [20,30) covered for 5 to 25 become [0,5),
    // [5,10), [10,20), [20,25), [25,30), answering 1, 2 and 3.
    while (at < fcs.end) {
        if (index == m_runs.size() || m_runs[index].fcBegin > at) {
            const std::uint32_t gapEnd = index == m_runs.size() ? fcs.end : std::min(fcs.end, m_runs[index].fcBegin);
            m_runs.insert(m_runs.begin() + std::ptrdiff_t(index), CharacterRun{at, gapEnd, {}});
        }
        covering.push_back(index);
        at = m_runs[index].fcEnd;
        ++index;
    }
    return covering;
}

CharacterRuns::Packed CharacterRuns::pack()
{
    std::vector<CharacterRun> joined;
    for (CharacterRun& run : m_runs) {
        if (!joined.empty() && joined.back().fcEnd == run.fcBegin && joined.back().properties == run.properties) {
            joined.back().fcEnd = run.fcEnd;
        } else {
            joined.push_back(std::move(run));
        }
    }
    m_runs = std::move(joined);
    Packed packed;
    PageWriter writer;
    const auto finish = [&] {
        packed.pages.push_back(writer.page());
        packed.firstFcs.push_back(writer.firstFc());
    };
    // The last run's end closes the final page; with no runs no page is written and firstFcs is
    // just 0.
    std::uint32_t end = 0;
    for (const CharacterRun& run : m_runs) {
        if (!writer.tryAdd(run)) {
            finish();
            writer = PageWriter();
            writer.tryAdd(run); // a list is at most 255 bytes: one always fits an empty page
        }
        end = run.fcEnd;
    }
    if (!writer.empty()) {
        finish();
    }
    packed.firstFcs.push_back(end);
    return packed;
}

// Laid out as read expects: all fcs, then one page number per page, so firstFcs holds one entry
// more than pageNumbers.
Bytes binTable(const std::vector<std::uint32_t>& firstFcs, const std::vector<std::uint32_t>& pageNumbers)
{
    Bytes table;
    for (const std::uint32_t fc : firstFcs) {
        appendU32(table, fc);
    }
    for (const std::uint32_t number : pageNumbers) {
        appendU32(table, number);
    }
    return table;
}

} // namespace doc
