#pragma once

namespace doc {

template <typename Want> std::vector<Span> headerFooterSpans(const Fib& fib, const Bytes& table, Want want)
{
    constexpr std::size_t separatorStories = 6;
    const std::size_t begin = fib.fc(FcLcb::PlcfHdd);
    const std::size_t size = fib.lcb(FcLcb::PlcfHdd);
    const Span headers = subDocumentSpan(fib, SubDocument::Headers);
    std::vector<Span> spans;
    if (size < 8 || !fits(table, begin, size)) {
        return spans;
    }
    const std::size_t count = size / 4;
    for (std::size_t i = separatorStories; i + 2 < count; ++i) {
        const std::uint32_t from = u32(&table[begin + 4 * i]);
        const std::uint32_t to = u32(&table[begin + 4 * (i + 1)]);
        if (from < to && headers.begin + to <= headers.end && want((i - separatorStories) % 6)) {
            spans.push_back({headers.begin + from, headers.begin + to});
        }
    }
    return spans;
}

} // namespace doc
