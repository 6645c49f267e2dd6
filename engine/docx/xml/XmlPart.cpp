#include "engine/docx/xml/XmlPart.h"

#include <cstring>
#include <new>
#include <string_view>

namespace docx {

namespace {

// Appends pugixml's output to a string and puts back what the tree does not hold: the
// whitespace after the declaration, and carriage returns in text as references (pugixml
// writes them raw, and a reader takes a raw one for a line end).
class PartWriter : public pugi::xml_writer {
public:
    PartWriter(std::string& out, std::string_view afterDeclaration, bool escapeCarriageReturns)
        : m_out(out), m_afterDeclaration(afterDeclaration), m_escapeCarriageReturns(escapeCarriageReturns)
    {
    }

    void write(const void* data, std::size_t size) override
    {
        const std::size_t start = m_out.size();
        append(static_cast<const char*>(data), size);
        if (!m_afterDeclaration.empty()) {
            // pugixml writes in chunks of a few kilobytes, so this moves a chunk at most.
            const std::size_t end = m_out.find("?>", start > 0 ? start - 1 : 0);
            if (end != std::string::npos) {
                m_out.insert(end + 2, m_afterDeclaration);
                m_afterDeclaration = {};
            }
        }
    }

private:
    void append(const char* data, std::size_t size)
    {
        if (m_escapeCarriageReturns) {
            while (const void* found = std::memchr(data, '\r', size)) {
                const std::size_t before = static_cast<std::size_t>(static_cast<const char*>(found) - data);
                m_out.append(data, before);
                m_out += "&#13;";
                data += before + 1;
                size -= before + 1;
            }
        }
        m_out.append(data, size);
    }

    std::string& m_out;
    std::string_view m_afterDeclaration;
    bool m_escapeCarriageReturns;
};

} // namespace

bool XmlPart::holdsCarriageReturnReference(std::string_view bytes)
{
    for (std::size_t at = bytes.find("&#"); at != std::string_view::npos; at = bytes.find("&#", at + 2)) {
        std::size_t digits = at + 2;
        const bool hex = digits < bytes.size() && bytes[digits] == 'x';
        digits += hex ? 1 : 0;
        while (digits < bytes.size() && bytes[digits] == '0') {
            ++digits;
        }
        const std::string_view rest = bytes.substr(digits, 3);
        if (hex ? rest.starts_with("d;") || rest.starts_with("D;") : rest == "13;") {
            return true;
        }
    }
    return false;
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string whitespaceAfterDeclaration(std::string_view bytes)
{
    const std::size_t start = bytes.find("<?xml");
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

std::string whitespaceAtEnd(std::string_view bytes)
{
    std::size_t start = bytes.size();
    while (start > 0 && isSpace(bytes[start - 1])) {
        --start;
    }
    return std::string(bytes.substr(start));
}

Status notWellFormed(const std::string& partName, const pugi::xml_parse_result& result, std::size_t offset)
{
    return Status::failure("part " + partName + " is not well-formed XML (" + result.description() + " at byte " +
                           std::to_string(offset + result.offset) + ")");
}

bool startsWithByteOrderMark(std::string_view bytes)
{
    return bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFE\xFF" || bytes.substr(0, 2) == "\xFF\xFE";
}

} // namespace

XmlPart::XmlPart(std::string name, std::size_t entryIndex) : m_name(std::move(name)), m_entryIndex(entryIndex) {}

Status XmlPart::parse(std::string bytes)
{
    m_bytes = std::move(bytes);
    m_byteOrderMark = startsWithByteOrderMark(m_bytes);
    m_afterDeclaration = whitespaceAfterDeclaration(m_bytes);
    m_atEnd = whitespaceAtEnd(m_bytes);
    // Line ends are kept as written, unless the text holds carriage returns of its own:
    // then the line ends are read as every reader reads them (CR LF as LF), so that each
    // carriage return left in the tree is one of the text's, written back as a reference.
    m_escapeCarriageReturns = holdsCarriageReturnReference(m_bytes);
    const unsigned options = m_escapeCarriageReturns ? parseOptions | pugi::parse_eol : parseOptions;
    const pugi::xml_parse_result result =
        m_document.load_buffer_inplace(m_bytes.data(), m_bytes.size(), options, pugi::encoding_auto);
    if (!result) {
        return notWellFormed(m_name, result, 0);
    }
    if (!root()) {
        return Status::failure("part " + m_name + " holds no XML element");
    }
    // Packages may not carry DTDs; refusing them keeps entity tricks out of what is saved.
    if (m_document.find_child([](pugi::xml_node node) { return node.type() == pugi::node_doctype; })) {
        return Status::failure("part " + m_name + " declares a document type (DTD), which a package may not");
    }
    m_encoding = result.encoding;
    if (m_encoding != pugi::encoding_utf8) {
        m_afterDeclaration.clear();
        m_atEnd.clear();
    }
    return Status::success();
}

void XmlPart::serialize(std::string& out) const
{
    out.clear();
    // A changed part grows by about a third (more run properties); one reservation
    // with room for that saves the copies of a growing string.
    out.reserve(m_bytes.size() + m_bytes.size() / 2);
    const bool declared = m_document.first_child().type() == pugi::node_declaration;
    PartWriter writer(out, declared ? std::string_view(m_afterDeclaration) : std::string_view(),
                      m_escapeCarriageReturns);
    // The original declaration is a node of the tree; pugixml must not add its own.
    unsigned flags = formatOptions;
    if (m_byteOrderMark) {
        flags |= pugi::format_write_bom;
    }
    m_document.save(writer, "", flags, m_encoding);
    out += m_atEnd;
}

Status XmlPart::parseFragment(std::string& text, pugi::xml_document& tree, const std::string& partName,
                              std::size_t offset)
{
    // With a terminating null of its own, pugixml keeps the fragment's last character
    // (trailing whitespace, say) instead of borrowing its place.
    text.push_back('\0');
    const pugi::xml_parse_result result =
        tree.load_buffer_inplace(text.data(), text.size(), parseOptions | pugi::parse_fragment, pugi::encoding_utf8);
    if (result.status == pugi::status_out_of_memory) {
        throw std::bad_alloc();
    }
    return result ? Status::success() : notWellFormed(partName, result, offset);
}

void XmlPart::appendFragment(pugi::xml_node fragment, std::string& out)
{
    PartWriter writer(out, {}, false);
    fragment.print(writer, "", formatOptions, pugi::encoding_utf8);
}

} // namespace docx
