#pragma once

#include <string>
#include <string_view>

namespace docx {

// What a file is, judged by its leading bytes (a legacy .doc can carry a zip inside it
// that a zip reader would happily open, so the zip reader is never asked first).
enum class FileKind {
    Empty,
    Zip,
    OleEncryptedPackage, // a password-protected Office Open XML document
    OleRightsManaged,    // a rights-managed (IRM) document: its content is encrypted
    OleWordDocument,     // a Word 97-2003 .doc
    Ole,                 // some other compound file
    Rtf,
    Xml,
    Other,
};

FileKind sniffFileKind(std::string_view bytes);

// Why a file of this kind is not a package, as the end of a sentence; empty for Zip.
std::string notAPackageReason(FileKind kind);

} // namespace docx
