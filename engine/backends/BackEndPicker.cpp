#include "engine/backends/BackEndPicker.h"

#include "engine/doc/document/Sniff.h"
#include "engine/docx/package/FileKind.h"
#include "engine/shared/Utf8Path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace backends {

namespace {

using BackEnd = BackEndPick::BackEnd;

// Enough to see the root element of an XML document and the mimetype of a package.
constexpr std::size_t kLeadingBytes = 64 * 1024;

bool contains(std::string_view bytes, std::string_view what)
{
    return bytes.find(what) != std::string_view::npos;
}

// An OpenDocument package starts with an uncompressed "mimetype" entry.
std::string_view openDocumentMimeType(std::string_view bytes)
{
    constexpr std::size_t nameOffset = 30;
    constexpr std::string_view name = "mimetype";
    // A file shorter than a local header names no entry at all.
    if (bytes.size() < nameOffset + name.size() || bytes.substr(nameOffset, name.size()) != name) {
        return {};
    }
    const std::string_view rest = bytes.substr(nameOffset + name.size());
    const std::size_t end = rest.find("PK");
    return rest.substr(0, std::min<std::size_t>(end, 80));
}

BackEndPick refused(std::string reason)
{
    return {BackEnd::Refused, false, std::move(reason)};
}

// Shown with the protection message, as a password-protected document is.
BackEndPick protectedDocument()
{
    return {BackEnd::Refused, true, {}};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool isRightsManagementName(std::string_view segment)
{
    return equalsIgnoringCase(segment, "\x06"
                                       "DataSpaces") ||
           equalsIgnoringCase(segment, "DataSpaces") || equalsIgnoringCase(segment.substr(0, 10), "DRMContent") ||
           equalsIgnoringCase(segment.substr(0, 11), "\tDRMContent");
}

// A package carrying rights-management parts (the data spaces that say how its content
// is encrypted, the encrypted content), named in the central directory's entries
// ("PK\1\2", name length at 28, name at 46).
bool hasRightsManagementParts(std::string_view bytes)
{
    constexpr std::string_view entrySignature("PK\x01\x02", 4);
    constexpr std::size_t nameOffset = 46;
    for (std::size_t at = bytes.find(entrySignature); at != std::string_view::npos && at + nameOffset <= bytes.size();
         at = bytes.find(entrySignature, at + 1)) {
        const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 28]) |
                                                     (static_cast<unsigned char>(bytes[at + 29]) << 8));
        const std::string_view name = bytes.substr(at + nameOffset, length);
        for (std::size_t start = 0; start <= name.size();) {
            const std::size_t slash = std::min(name.find('/', start), name.size());
            if (isRightsManagementName(name.substr(start, slash - start))) {
                return true;
            }
            start = slash + 1;
        }
    }
    return false;
}

bool isUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            // A sequence cut off by the end of what was read still counts as text.
            if (i + k < bytes.size() && (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// WordPerfect 4.2 has no signature: text, with function codes above 0x7F; a code from
// 0xC0 up opens a group that the same code closes. Text of some other encoding (UTF-8
// above all) seldom closes every such byte with its twin.
bool looksLikeWordPerfect42(std::string_view bytes)
{
    int groups = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0xFF || c == 0) {
            return false;
        }
        if (c < 0xC0) {
            continue;
        }
        const std::size_t close = bytes.find(static_cast<char>(c), i + 1);
        if (close == std::string_view::npos) {
            // What was read may end inside a group; the rest is not looked at.
            break;
        }
        ++groups;
        i = close;
    }
    return groups > 0 && !isUtf8(bytes);
}

// Formats LibreOffice reads but cannot write, by their leading bytes: writing another
// format under the same name would mislead every program that opens it.
std::string readOnlyFormat(std::string_view bytes)
{
    if (bytes.starts_with("\xFFWPC")) {
        return "a WordPerfect document";
    }
    // Word for Windows 1.x and 2.0 (wIdent 0xA59B, 0xA5DB), Word for DOS (0xBE31).
    if (bytes.starts_with("\x9B\xA5") || bytes.starts_with("\xDB\xA5")) {
        return "a Word for Windows 1.x or 2.0 document";
    }
    if (bytes.starts_with(std::string_view("\x31\xBE\x00\x00", 4))) {
        return "a Word for DOS document";
    }
    if (looksLikeWordPerfect42(bytes)) {
        return "a WordPerfect 4.2 document";
    }
    return {};
}

BackEndPick pickZip(std::string_view bytes)
{
    const std::string_view mimeType = openDocumentMimeType(bytes);
    if (mimeType.empty()) {
        return {BackEnd::Native, false, {}};
    }
    if (mimeType.starts_with("application/vnd.oasis.opendocument.text")) {
        return {BackEnd::Office, false, {}};
    }
    return refused("it is an OpenDocument file (" + std::string(mimeType) + "), not a word-processing document");
}

// An HTML page (often saved under a Word name): a doctype or root element named html,
// after any XML declaration and comments.
bool isHtml(std::string_view bytes)
{
    constexpr std::size_t enough = 4096;
    std::string head(bytes.substr(0, enough));
    std::ranges::transform(head, head.begin(), [](unsigned char c) { return std::tolower(c); });
    for (std::size_t at = head.find('<'); at != std::string::npos; at = head.find('<', at + 1)) {
        const std::string_view tag = std::string_view(head).substr(at + 1);
        if (tag.starts_with("?") || tag.starts_with("!--")) {
            continue;
        }
        return tag.starts_with("!doctype html") || tag.starts_with("html");
    }
    return false;
}

// A Word binary the office would change goes there unless it is a Word 97+ one.
BackEndPick pickWordBinary(std::string_view bytes, EngineChoice choice)
{
    switch (doc::sniffWordBinary(bytes)) {
    case doc::WordBinaryKind::Word97:
        return {BackEnd::NativeWordBinary, false, {}};
    case doc::WordBinaryKind::Encrypted:
        return protectedDocument();
    case doc::WordBinaryKind::Signed:
        return refused("it carries a digital signature, which a change would break");
    case doc::WordBinaryKind::Older:
        break;
    }
    return {choice == EngineChoice::Native ? BackEnd::Native : BackEnd::Office, false, {}};
}

BackEndPick pickXml(std::string_view bytes)
{
    if (contains(bytes, "http://schemas.microsoft.com/office/word/2003/wordml") ||
        contains(bytes, "urn:oasis:names:tc:opendocument:xmlns:office:1.0")) {
        return {BackEnd::Office, false, {}};
    }
    if (isHtml(bytes)) {
        return refused("it is an HTML page, not a word-processing document");
    }
    return refused("it is an XML file, but neither Word 2003 XML nor OpenDocument");
}

} // namespace

BackEndPick pickBackEnd(std::string_view bytes, EngineChoice choice)
{
    const docx::FileKind kind = docx::sniffFileKind(bytes);
    if (kind == docx::FileKind::OleEncryptedPackage || kind == docx::FileKind::OleRightsManaged ||
        (kind == docx::FileKind::Zip && hasRightsManagementParts(bytes))) {
        return protectedDocument();
    }
    if (kind == docx::FileKind::Empty) {
        return refused("the file is empty");
    }
    if (kind == docx::FileKind::OleWordDocument && choice != EngineChoice::Office) {
        return pickWordBinary(bytes, choice);
    }
    if (choice == EngineChoice::Native) {
        return {BackEnd::Native, false, {}};
    }
    if (choice == EngineChoice::Office) {
        return {BackEnd::Office, false, {}};
    }
    switch (kind) {
    case docx::FileKind::Zip:
        return pickZip(bytes);
    case docx::FileKind::Rtf:
        return {BackEnd::Office, false, {}};
    case docx::FileKind::Xml:
        return pickXml(bytes);
    case docx::FileKind::Ole:
        return refused("it is an OLE compound file that holds no Word document");
    default:
        break;
    }
    if (const std::string format = readOnlyFormat(bytes); !format.empty()) {
        return refused("it is " + format + ", which LibreOffice reads but cannot write");
    }
    return refused("it is not a word-processing document (neither Office Open XML, Word, RTF, OpenDocument "
                   "text nor Word 2003 XML)");
}

// WordPerfect before 5.0 has no signature in its bytes; its name is all there is to go by.
bool hasWordPerfectName(const std::string& path)
{
    std::string extension = docx::utf8FromPath(docx::pathFromUtf8(path).extension());
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".wp" || extension == ".wpd" || extension == ".wp4" || extension == ".wp5" ||
           extension == ".wp6";
}

BackEndPick pickBackEndForFile(const std::string& path, EngineChoice choice)
{
    std::ifstream file(docx::pathFromUtf8(path), std::ios::binary);
    if (!file) {
        return {BackEnd::Native, false, {}};
    }
    std::string bytes(kLeadingBytes, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    // A compound file's directory can lie anywhere in it.
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        bytes.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } else if (bytes.starts_with("PK") && bytes.size() == kLeadingBytes) {
        // A package's central directory, with every part's name, is at its end.
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        file.seekg(std::max<std::streamoff>(size - static_cast<std::streamoff>(kLeadingBytes),
                                            static_cast<std::streamoff>(kLeadingBytes)));
        bytes.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    BackEndPick pick = pickBackEnd(bytes, choice);
    if (pick.backEnd == BackEnd::Refused && docx::sniffFileKind(bytes) == docx::FileKind::Other &&
        readOnlyFormat(bytes).empty() && hasWordPerfectName(path)) {
        pick.reason = "it is named as a WordPerfect document, which LibreOffice reads but cannot write";
    }
    return pick;
}

bool parseEngineChoice(std::string_view text, EngineChoice& choice)
{
    if (text == "auto") {
        choice = EngineChoice::Auto;
    } else if (text == "native") {
        choice = EngineChoice::Native;
    } else if (text == "office") {
        choice = EngineChoice::Office;
    } else {
        return false;
    }
    return true;
}

} // namespace backends
