/*
 * Parses the File Information Block at the head of a WordDocument stream. It checks the ident, the
 * version and the encryption flags, then walks three count-prefixed arrays (shorts, then longs,
 * then fc/lcb pairs) to find where the longs and the pairs begin. It keeps a copy of every byte up
 * to the last pair, and the getters read that copy. The setters write into both the copy and the
 * caller's stream, so later reads agree with what was written.
 */
#include "engine/doc/binary/Fib.h"

namespace doc {

namespace {

constexpr std::size_t fibBaseSize = 32;
constexpr std::uint16_t leastShorts = 14;
constexpr std::uint16_t leastLongs = 22;
constexpr std::uint16_t leastWord97Pairs = 0x5D;

} // namespace

docx::Result<Fib> Fib::read(const Bytes& wordDocument)
{
    const auto ident = readU16(wordDocument, 0);
    if (!ident || *ident != word97Ident) {
        return docx::Result<Fib>::failure("it is not a Word 97 or later document");
    }
    Fib fib;
    // The ident read succeeded, but a missing version reads as 0 and so fails the version check
    // below.
    fib.m_nFib = readU16(wordDocument, 2).value_or(0);
    fib.m_flags = readU16(wordDocument, 0x0A).value_or(0);
    if (fib.m_nFib < firstWord97Version) {
        return docx::Result<Fib>::failure("it is not a Word 97 or later document");
    }
    if (fib.encrypted() || fib.obfuscated()) {
        return docx::Result<Fib>::failure("it is encrypted");
    }
    const auto shorts = readU16(wordDocument, fibBaseSize);
    if (!shorts || *shorts < leastShorts) {
        return docx::Result<Fib>::failure("its File Information Block is damaged");
    }
    // Each array is a 2-byte count followed by its items. With 14 shorts the longs' count sits at
    // 32 + 2 + 28 = 62 and the longs start at 64. With 22 longs the pairs' count sits at 64 + 88 =
    // 152, and 0x5D pairs end at 154 + 744 = 898.
    const std::size_t longsAt = fibBaseSize + 2 + 2 * std::size_t(*shorts);
    const auto longs = readU16(wordDocument, longsAt);
    if (!longs || *longs < leastLongs) {
        return docx::Result<Fib>::failure("its File Information Block is damaged");
    }
    fib.m_lwOffset = longsAt + 2;
    const std::size_t pairsAt = fib.m_lwOffset + 4 * std::size_t(*longs);
    const auto pairs = readU16(wordDocument, pairsAt);
    // Only the pair array is checked in full. It lies past the shorts and longs, so once it fits,
    // everything before it fits too and the copy made below stays inside the stream.
    if (!pairs || *pairs < leastWord97Pairs || !fits(wordDocument, pairsAt + 2, 8 * std::size_t(*pairs))) {
        return docx::Result<Fib>::failure("its File Information Block is damaged");
    }
    fib.m_fcLcbOffset = pairsAt + 2;
    const std::size_t end = fib.m_fcLcbOffset + 8 * std::size_t(*pairs);
    fib.m_bytes.assign(wordDocument.begin(), wordDocument.begin() + static_cast<std::ptrdiff_t>(end));
    return fib;
}

void Fib::setFcLcb(Bytes& wordDocument, FcLcb pair, std::uint32_t fc, std::uint32_t lcb)
{
    // Neither setter checks bounds. The minimums read enforces (22 longs, 0x5D pairs) exceed every
    // FibLong and FcLcb value, and the stream passed in must be at least as long as the copy.
    const std::size_t at = m_fcLcbOffset + 8 * std::size_t(pair);
    for (Bytes* bytes : {&m_bytes, &wordDocument}) {
        putU32(bytes->data() + at, fc);
        putU32(bytes->data() + at + 4, lcb);
    }
}

void Fib::setLong(Bytes& wordDocument, FibLong which, std::int32_t value)
{
    const std::size_t at = m_lwOffset + 4 * std::size_t(which);
    for (Bytes* bytes : {&m_bytes, &wordDocument}) {
        putU32(bytes->data() + at, static_cast<std::uint32_t>(value));
    }
}

} // namespace doc
