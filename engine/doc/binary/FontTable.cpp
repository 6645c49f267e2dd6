/*
 * Reads the font table from the table stream. It holds a 2-byte count, two more bytes that are
 * skipped, and then each face as a length byte followed by that many bytes of raw FFN. Each face
 * keeps its raw bytes along with its name, decoded from the UTF-16 that starts at FFN offset 39.
 * Faces can be looked up by name or index, and add appends a new FFN built from the existing ones.
 * bytes() serialises the faces back into the same layout.
 */
#include "engine/doc/binary/FontTable.h"

#include "engine/shared/FontSlots.h"

namespace doc {

namespace {

constexpr std::size_t nameOffset = 39;
constexpr std::size_t characterSetOffset = 3;
constexpr std::uint8_t symbolCharacterSet = 2;
constexpr std::uint8_t trueTypeBit = 0x04;

docx::Result<FontTable> damaged()
{
    return docx::Result<FontTable>::failure("its font table is damaged");
}

// Encodes one code point as 1 to 4 UTF-8 bytes. For example, 0xE9 gives 0xC0|3 = 0xC3, then
// 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The lead byte alone sets the sequence length, and a stray continuation byte is taken as a
// one-byte character with its own value. Code points of 0x10000 and above become surrogate pairs;
// for example, 0x1F600 becomes 0xD83D 0xDE00. A sequence cut short by the end of the string keeps
// only the bits that were read.
std::u16string utf16Of(const std::string& text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        std::uint32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return out;
}

} // namespace

// Only a high surrogate followed by a low one is combined. Any other surrogate is encoded as a
// 3-byte sequence of its own value.
std::string utf8Of(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, c);
    }
    return out;
}

docx::Result<FontTable> FontTable::read(const Fib& fib, const Bytes& table)
{
    const std::size_t begin = fib.fc(FcLcb::SttbfFfn);
    const std::size_t size = fib.lcb(FcLcb::SttbfFfn);
    if (size < 4 || !fits(table, begin, size)) {
        return damaged();
    }
    const std::size_t end = begin + size;
    const std::uint16_t count = u16(&table[begin]);
    // 0xFFFF in the count position is treated as damage rather than as a count.
    if (count == 0xFFFF) {
        return damaged();
    }
    FontTable fonts;
    // Faces start after the 2-byte count and the two bytes that follow it.
    std::size_t at = begin + 4;
    for (std::uint16_t i = 0; i < count; ++i) {
        // table[at] is the face's length byte, so each face takes 1 + that many bytes, and it must
        // end within the table's lcb.
        if (at >= end || at + 1 + table[at] > end) {
            return damaged();
        }
        Face face;
        face.ffn.assign(table.begin() + std::ptrdiff_t(at + 1), table.begin() + std::ptrdiff_t(at + 1 + table[at]));
        std::u16string name;
        // The name runs two bytes at a time until a zero unit or the end of the FFN. An FFN of 40
        // bytes or fewer gives an empty name.
        for (std::size_t c = nameOffset; c + 1 < face.ffn.size() && u16(&face.ffn[c]) != 0; c += 2) {
            name.push_back(static_cast<char16_t>(u16(&face.ffn[c])));
        }
        face.name = utf8Of(name);
        fonts.m_faces.push_back(std::move(face));
        at += 1 + table[at];
    }
    return fonts;
}

std::optional<std::uint16_t> FontTable::indexOf(const std::string& name) const
{
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        if (docx::sameFontName(m_faces[i].name, name)) {
            return static_cast<std::uint16_t>(i);
        }
    }
    return std::nullopt;
}

std::uint16_t FontTable::add(const std::string& name, std::uint8_t characterSet)
{
    // The new FFN takes its first byte from the first existing face with the TrueType bit set, and
    // otherwise TrueType with variable pitch. add does not look for an existing face of the same
    // name, and it returns the new face's index.
    Bytes ffn(nameOffset, 0);
    ffn[0] = trueTypeBit | 0x02; // variable pitch
    for (const Face& face : m_faces) {
        if (!face.ffn.empty() && (face.ffn[0] & trueTypeBit)) {
            ffn[0] = face.ffn[0];
            break;
        }
    }
    putU16(&ffn[1], 400);
    ffn[characterSetOffset] = characterSet;
    for (const char16_t c : utf16Of(name)) {
        appendU16(ffn, c);
    }
    appendU16(ffn, 0);
    m_faces.push_back({name, std::move(ffn)});
    m_changed = true;
    return static_cast<std::uint16_t>(m_faces.size() - 1);
}

bool FontTable::isSymbolFace(std::uint16_t index) const
{
    if (index >= m_faces.size()) {
        return false;
    }
    const Face& face = m_faces[index];
    return docx::isUsualSymbolFont(face.name) ||
           (face.ffn.size() > characterSetOffset && face.ffn[characterSetOffset] == symbolCharacterSet);
}

std::uint8_t FontTable::characterSet(std::uint16_t index) const
{
    return index < m_faces.size() && m_faces[index].ffn.size() > characterSetOffset
               ? m_faces[index].ffn[characterSetOffset]
               : 0;
}

const std::string& FontTable::name(std::uint16_t index) const
{
    // A function-local static, so the returned reference stays valid for an out-of-range index.
    static const std::string none;
    return index < m_faces.size() ? m_faces[index].name : none;
}

Bytes FontTable::bytes() const
{
    Bytes bytes;
    appendU16(bytes, static_cast<std::uint16_t>(m_faces.size()));
    // The two bytes after the count are always written as 0, matching what read skips.
    appendU16(bytes, 0);
    for (const Face& face : m_faces) {
        bytes.push_back(static_cast<std::uint8_t>(face.ffn.size()));
        bytes.insert(bytes.end(), face.ffn.begin(), face.ffn.end());
    }
    return bytes;
}

} // namespace doc
