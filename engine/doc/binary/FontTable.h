#pragma once

#include "engine/doc/binary/Fib.h"
#include "engine/doc/binary/LittleEndian.h"
#include "engine/shared/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace doc {

// The font table (SttbfFfn): the faces runs name by index.
// UTF-16 text as UTF-8 (unpaired surrogates as themselves).
std::string utf8Of(std::u16string_view text);

class FontTable {
public:
    static docx::Result<FontTable> read(const Fib& fib, const Bytes& table);

    std::optional<std::uint16_t> indexOf(const std::string& name) const;
    // Appends a face (family and pitch as a TrueType face of the table has them).
    std::uint16_t add(const std::string& name, std::uint8_t characterSet);
    bool isSymbolFace(std::uint16_t index) const;
    // The face's character set (chs); 0 (ANSI) for an index past the table.
    std::uint8_t characterSet(std::uint16_t index) const;
    const std::string& name(std::uint16_t index) const;
    std::size_t size() const { return m_faces.size(); }
    bool changed() const { return m_changed; }
    Bytes bytes() const;

private:
    struct Face {
        std::string name; // UTF-8
        Bytes ffn;
    };
    std::vector<Face> m_faces;
    bool m_changed = false;
};

} // namespace doc
