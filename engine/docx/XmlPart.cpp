/*
 * Holds one XML part of a package. parse keeps the raw bytes and parses them in place with
 * pugixml. It also records the byte order mark, the whitespace after the declaration and at the
 * end, and the detected encoding. serialize writes the tree back raw with those details restored,
 * so an untouched part keeps that layout. The tree points into m_bytes, which must stay alive with
 * the document.
 */
#include "engine/docx/XmlPart.h"

#include <string_view>

namespace docx {

namespace {

// Appends each chunk pugixml writes to a string the caller owns.
class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : m_out(out) {}
    void write(const void* data, std::size_t size) override { m_out.append(static_cast<const char*>(data), size); }

private:
    std::string& m_out;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string whitespaceAfterDeclaration(std::string_view bytes)
{
    const std::size_t start = bytes.find("<?xml");
    // Only a declaration at the very start, or after a 3-byte mark, counts. For "<?xml
    // ...?>\r\n<w:document", the result is "\r\n".
    const std::size_t end = start == 0 || start == 3 ? bytes.find("?>", start) : std::string_view::npos;
    if (end == std::string_view::npos) {
        return {};
    }
    std::size_t after = end + 2;
    while (after < bytes.size() && isSpace(bytes[after])) {
        ++after;
    }
    return std::string(bytes.substr(end + 2, after - end - 2));
}

// Returns the trailing run of spaces, tabs, CRs and LFs; serialize appends it back.
std::string whitespaceAtEnd(std::string_view bytes)
{
    std::size_t start = bytes.size();
    while (start > 0 && isSpace(bytes[start - 1])) {
        --start;
    }
    return std::string(bytes.substr(start));
}

// Checks for the UTF-8 mark and both UTF-16 marks.
bool startsWithByteOrderMark(std::string_view bytes)
{
    return bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFE\xFF" || bytes.substr(0, 2) == "\xFF\xFE";
}

} // namespace

XmlPart::XmlPart(std::string name, std::size_t entryIndex) : m_name(std::move(name)), m_entryIndex(entryIndex) {}

Status XmlPart::parse(std::string bytes)
{
    // The scans below must run before load_buffer_inplace, because that parse rewrites this buffer
    // and the tree then points into it.
    m_bytes = std::move(bytes);
    m_byteOrderMark = startsWithByteOrderMark(m_bytes);
    m_afterDeclaration = whitespaceAfterDeclaration(m_bytes);
    m_atEnd = whitespaceAtEnd(m_bytes);
    const pugi::xml_parse_result result =
        m_document.load_buffer_inplace(m_bytes.data(), m_bytes.size(), parseOptions, pugi::encoding_auto);
    if (!result) {
        return Status::failure("part " + m_name + " is not well-formed XML (" + result.description() + " at byte " +
                               std::to_string(result.offset) + ")");
    }
    if (!root()) {
        return Status::failure("part " + m_name + " holds no XML element");
    }
    // Packages may not carry DTDs; refusing them keeps entity tricks out of what is saved.
    if (m_document.find_child([](pugi::xml_node node) { return node.type() == pugi::node_doctype; })) {
        return Status::failure("part " + m_name + " declares a document type (DTD), which a package may not");
    }
    m_encoding = result.encoding;
    // The whitespace was read as single bytes, which holds only for UTF-8. For other encodings it
    // is dropped rather than written in the wrong encoding.
    if (m_encoding != pugi::encoding_utf8) {
        m_afterDeclaration.clear();
        m_atEnd.clear();
    }
    return Status::success();
}

std::string XmlPart::serialize() const
{
    std::string out;
    // Reserves an eighth more than the input to leave room for edits.
    out.reserve(m_bytes.size() + m_bytes.size() / 8);
    StringWriter writer(out);
    // The original declaration is a node of the tree; pugixml must not add its own.
    unsigned flags = pugi::format_raw | pugi::format_no_declaration;
    if (m_byteOrderMark) {
        flags |= pugi::format_write_bom;
    }
    m_document.save(writer, "", flags, m_encoding);
    // Puts the saved whitespace right after the first "?>", which ends the declaration when the
    // tree starts with one.
    if (!m_afterDeclaration.empty() && m_document.first_child().type() == pugi::node_declaration) {
        const std::size_t end = out.find("?>");
        if (end != std::string::npos) {
            out.insert(end + 2, m_afterDeclaration);
        }
    }
    out += m_atEnd;
    return out;
}

} // namespace docx
