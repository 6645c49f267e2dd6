#pragma once

#include "engine/doc/binary/LittleEndian.h"
#include "engine/shared/Status.h"

#include <cstdint>
#include <string>

namespace doc {

// The pairs of the FIB's table-stream pointers the engine reads or repoints.
enum class FcLcb : std::size_t {
    Stshf = 1,
    PlcfHdd = 11,
    PlcfBteChpx = 12,
    PlcfBtePapx = 13,
    SttbfFfn = 15,
    Dop = 31,
    Clx = 33,
    PlcftxbxTxt = 56,
    PlcfHdrtxbxTxt = 58,
};

// The longs of FibRgLw97 the engine reads or keeps consistent.
enum class FibLong : std::size_t {
    CbMac = 0,
    CcpText = 3,
    CcpFtn = 4,
    CcpHdd = 5,
    CcpMcr = 6,
    CcpAtn = 7,
    CcpEdn = 8,
    CcpTxbx = 9,
    CcpHdrTxbx = 10,
    PnChpFirst = 12, // the old, Word 6-era page counts some readers still go by
    CpnBteChp = 13,
};

// The File Information Block at the start of the WordDocument stream of a Word 97 or
// later document: where the table stream's structures lie, and the stories' lengths.
class Fib {
public:
    static constexpr std::uint16_t word97Ident = 0xA5EC;
    static constexpr std::uint16_t firstWord97Version = 0xC1;

    // Fails for anything but an unencrypted Word 97+ FIB whose fields lie in the stream.
    static docx::Result<Fib> read(const Bytes& wordDocument);

    std::uint16_t nFib() const { return m_nFib; }
    bool complex() const { return m_flags & 0x0004; }
    bool encrypted() const { return m_flags & 0x0100; }
    bool obfuscated() const { return m_flags & 0x8000; }
    bool readOnlyRecommended() const { return m_flags & 0x0400; }
    std::string tableStreamName() const { return (m_flags & 0x0200) ? "1Table" : "0Table"; }

    std::uint32_t fc(FcLcb pair) const { return field(m_fcLcbOffset + 8 * std::size_t(pair)); }
    std::uint32_t lcb(FcLcb pair) const { return field(m_fcLcbOffset + 8 * std::size_t(pair) + 4); }
    std::int32_t longValue(FibLong which) const
    {
        return static_cast<std::int32_t>(field(m_lwOffset + 4 * std::size_t(which)));
    }

    // Writes into the FIB at the start of a WordDocument stream (at least as long as
    // the one read).
    void setFcLcb(Bytes& wordDocument, FcLcb pair, std::uint32_t fc, std::uint32_t lcb);
    void setLong(Bytes& wordDocument, FibLong which, std::int32_t value);

private:
    std::uint32_t field(std::size_t offset) const { return u32(m_bytes.data() + offset); }

    Bytes m_bytes; // the FIB itself, kept up to date by the setters
    std::uint16_t m_nFib = 0;
    std::uint16_t m_flags = 0;
    std::size_t m_lwOffset = 0;
    std::size_t m_fcLcbOffset = 0;
};

} // namespace doc
