#pragma once

#include <string_view>

namespace doc {

// What a compound file holding a WordDocument stream is, for the back-end picker.
enum class WordBinaryKind {
    Word97,    // Word 97 or later, readable: the native engine changes it
    Older,     // Word 6/95, or a FIB or container this engine cannot read
    Encrypted, // encrypted or obfuscated with a password
    Signed,    // carries a digital signature
};

WordBinaryKind sniffWordBinary(std::string_view fileBytes);

} // namespace doc
