#include "engine/docx/package/FileKind.h"

#include <cstdint>

namespace docx {

namespace {

constexpr std::string_view oleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::size_t oleHeaderSize = 512;
constexpr std::size_t oleDirectoryEntrySize = 128;

std::uint16_t readLe16(std::string_view bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

// True when a record shaped like a compound-file directory entry (UTF-16LE name, its
// byte length at 0x40 and a stream or storage type at 0x42) names this stream. Entries
// sit on 128-byte boundaries after the header, so scanning those is enough to tell.
bool isDirectoryEntryNamed(std::string_view entry, std::u16string_view name)
{
    const std::size_t nameBytes = (name.size() + 1) * 2;
    if (readLe16(entry, 0x40) != nameBytes) {
        return false;
    }
    const auto type = static_cast<unsigned char>(entry[0x42]);
    if (type != 1 && type != 2) {
        return false;
    }
    // Compound-file names compare without regard to case.
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; };
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (upper(readLe16(entry, i * 2)) != upper(name[i])) {
            return false;
        }
    }
    return readLe16(entry, name.size() * 2) == 0;
}

bool oleHasStream(std::string_view bytes, std::u16string_view name)
{
    for (std::size_t offset = oleHeaderSize; offset + oleDirectoryEntrySize <= bytes.size();
         offset += oleDirectoryEntrySize) {
        if (isDirectoryEntryNamed(bytes.substr(offset, oleDirectoryEntrySize), name)) {
            return true;
        }
    }
    return false;
}

std::string_view skipByteOrderMarkAndSpace(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    while (!bytes.empty() &&
           (bytes.front() == ' ' || bytes.front() == '\t' || bytes.front() == '\r' || bytes.front() == '\n')) {
        bytes.remove_prefix(1);
    }
    return bytes;
}

} // namespace

FileKind sniffFileKind(std::string_view bytes)
{
    if (bytes.empty()) {
        return FileKind::Empty;
    }
    if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) ||
        bytes.substr(0, 4) == std::string_view("PK\x05\x06", 4)) {
        return FileKind::Zip;
    }
    if (bytes.substr(0, oleSignature.size()) == oleSignature) {
        if (oleHasStream(bytes, u"EncryptedPackage")) {
            return FileKind::OleEncryptedPackage;
        }
        // Rights management keeps the real document encrypted in these streams, beside a
        // placeholder that any reader would take for the document.
        if (oleHasStream(bytes, u"\tDRMContent") || oleHasStream(bytes, u"\x06"
                                                                        u"DataSpaces")) {
            return FileKind::OleRightsManaged;
        }
        if (oleHasStream(bytes, u"WordDocument")) {
            return FileKind::OleWordDocument;
        }
        return FileKind::Ole;
    }
    if (bytes.substr(0, 5) == "{\\rtf") {
        return FileKind::Rtf;
    }
    const std::string_view text = skipByteOrderMarkAndSpace(bytes);
    // Word and LibreOffice open RTF after a byte-order mark or blank lines too.
    if (text.substr(0, 5) == "{\\rtf") {
        return FileKind::Rtf;
    }
    if (!text.empty() && text.front() == '<') {
        return FileKind::Xml;
    }
    const std::string_view utf16Le("<\0", 2);
    const std::string_view utf16LeBom("\xFF\xFE<\0", 4);
    if (bytes.substr(0, 2) == utf16Le || bytes.substr(0, 4) == utf16LeBom) {
        return FileKind::Xml;
    }
    return FileKind::Other;
}

std::string notAPackageReason(FileKind kind)
{
    switch (kind) {
    case FileKind::Empty:
        return "the file is empty";
    case FileKind::Zip:
        return {};
    case FileKind::OleEncryptedPackage:
        return "it is encrypted with a password";
    case FileKind::OleRightsManaged:
        return "it is protected by rights management";
    case FileKind::OleWordDocument:
        return "it is a Word 97-2003 document (.doc), not an Office Open XML package";
    case FileKind::Ole:
        return "it is an OLE compound file, not an Office Open XML package";
    case FileKind::Rtf:
        return "it is an RTF document, not an Office Open XML package";
    case FileKind::Xml:
        return "it is a plain XML file (such as Word 2003 XML or flat XML), not an Office Open XML package";
    case FileKind::Other:
        break;
    }
    return "it is not an Office Open XML package (not a zip file)";
}

} // namespace docx
