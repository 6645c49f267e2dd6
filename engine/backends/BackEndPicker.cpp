#include "engine/backends/BackEndPicker.h"

#include "engine/docx/package/FileKind.h"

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

BackEndPick pickXml(std::string_view bytes)
{
    if (contains(bytes, "http://schemas.microsoft.com/office/word/2003/wordml") ||
        contains(bytes, "urn:oasis:names:tc:opendocument:xmlns:office:1.0")) {
        return {BackEnd::Office, false, {}};
    }
    return refused("it is an XML file, but neither Word 2003 XML nor OpenDocument");
}

} // namespace

BackEndPick pickBackEnd(std::string_view bytes, EngineChoice choice)
{
    const docx::FileKind kind = docx::sniffFileKind(bytes);
    if (kind == docx::FileKind::OleEncryptedPackage) {
        return {BackEnd::Refused, true, {}};
    }
    if (kind == docx::FileKind::Empty) {
        return refused("the file is empty");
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
    case docx::FileKind::OleWordDocument:
    case docx::FileKind::Rtf:
        return {BackEnd::Office, false, {}};
    case docx::FileKind::Xml:
        return pickXml(bytes);
    case docx::FileKind::Ole:
        return refused("it is an OLE compound file that holds no Word document");
    default:
        break;
    }
    if (bytes.starts_with("\xFFWPC")) {
        return refused("it is a WordPerfect document, which LibreOffice reads but cannot write");
    }
    return refused("it is not a word-processing document (neither Office Open XML, Word, RTF, OpenDocument "
                   "text nor Word 2003 XML)");
}

BackEndPick pickBackEndForFile(const std::string& path, EngineChoice choice)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {BackEnd::Native, false, {}};
    }
    std::string bytes(kLeadingBytes, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    // A compound file's directory can lie anywhere in it.
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        bytes.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return pickBackEnd(bytes, choice);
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
