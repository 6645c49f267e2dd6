#include "engine/docx/XmlPart.h"

#include <string_view>

namespace docx {

namespace {

class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : m_out(out) {}
    void write(const void* data, std::size_t size) override { m_out.append(static_cast<const char*>(data), size); }

private:
    std::string& m_out;
};

bool startsWithByteOrderMark(std::string_view bytes) {
    return bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFE\xFF" || bytes.substr(0, 2) == "\xFF\xFE";
}

} // namespace

XmlPart::XmlPart(std::string name, std::size_t entryIndex) : m_name(std::move(name)), m_entryIndex(entryIndex) {}

Status XmlPart::parse(std::string bytes) {
    m_bytes = std::move(bytes);
    m_byteOrderMark = startsWithByteOrderMark(m_bytes);
    const pugi::xml_parse_result result =
        m_document.load_buffer_inplace(m_bytes.data(), m_bytes.size(), parseOptions, pugi::encoding_auto);
    if (!result) {
        return Status::failure("part " + m_name + " is not well-formed XML (" + result.description() + " at byte " +
                               std::to_string(result.offset) + ")");
    }
    if (!root()) {
        return Status::failure("part " + m_name + " holds no XML element");
    }
    m_encoding = result.encoding;
    return Status::success();
}

std::string XmlPart::serialize() const {
    std::string out;
    out.reserve(m_bytes.size() + m_bytes.size() / 8);
    StringWriter writer(out);
    // The original declaration is a node of the tree; pugixml must not add its own.
    unsigned flags = pugi::format_raw | pugi::format_no_declaration;
    if (m_byteOrderMark) {
        flags |= pugi::format_write_bom;
    }
    m_document.save(writer, "", flags, m_encoding);
    return out;
}

} // namespace docx
