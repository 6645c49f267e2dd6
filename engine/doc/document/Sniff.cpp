/*
 * Classifies a file's bytes for the back-end choice: a container that cannot be opened or lacks a
 * usable FIB is Older, a signature entry makes it Signed, and the FIB's flag bits make it
 * Encrypted.
 */
#include "engine/doc/document/Sniff.h"

#include "engine/doc/binary/Fib.h"
#include "engine/doc/container/CompoundFile.h"

namespace doc {

namespace {

constexpr std::uint16_t encryptedBits = 0x0100 | 0x8000; // fEncrypted, fObfuscated

} // namespace

WordBinaryKind sniffWordBinary(std::string_view fileBytes)
{
    auto file = cfb::CompoundFile::open(cfb::Bytes(fileBytes.begin(), fileBytes.end()));
    if (!file) {
        return WordBinaryKind::Older;
    }
    // Signature entries are checked before the WordDocument stream is read, so a signed file is
    // Signed even when its FIB is older or encrypted.
    for (const std::string& path : file->entryPaths()) {
        if (path == "_signatures" || path == "_xmlsignatures" ||
            path == "\x05"
                    "DigitalSignature") {
            return WordBinaryKind::Signed;
        }
    }
    const auto stream = file->readStream("WordDocument");
    if (!stream) {
        return WordBinaryKind::Older;
    }
    const auto ident = readU16(*stream, 0);
    const auto version = readU16(*stream, 2);
    const auto flags = readU16(*stream, 0x0A);
    // A stream too short for any of the three fields gives nullopt and counts as Older.
    if (!ident || !version || !flags || *ident != Fib::word97Ident || *version < Fib::firstWord97Version) {
        return WordBinaryKind::Older;
    }
    if (*flags & encryptedBits) {
        return WordBinaryKind::Encrypted;
    }
    return WordBinaryKind::Word97;
}

} // namespace doc
