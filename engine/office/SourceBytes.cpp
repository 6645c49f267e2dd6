#include "engine/office/SourceBytes.h"

#include "engine/word/WordApi.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

namespace office {

namespace {

// A control word, not a longer one that starts the same (\mmathPr) nor escaped text.
int controlWords(std::string_view rtf, std::string_view word)
{
    int count = 0;
    for (std::size_t at = rtf.find(word); at != std::string_view::npos; at = rtf.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end]))) {
            continue;
        }
        std::size_t backslashes = 0;
        while (backslashes < at && rtf[at - 1 - backslashes] == '\\') {
            ++backslashes;
        }
        if (backslashes % 2 == 0) {
            ++count;
        }
    }
    return count;
}

constexpr std::size_t headerSize = 512;
constexpr std::size_t entrySize = 128;

std::uint16_t le16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// A directory entry's name, ASCII only ("" for any other).
std::string entryName(std::string_view entry)
{
    const std::size_t length = le16(entry, 0x40);
    std::string name;
    for (std::size_t i = 0; length >= 2 && i + 2 < length && i + 1 < 0x40; i += 2) {
        const std::uint16_t c = le16(entry, i);
        if (c > 0x7F) {
            return {};
        }
        name.push_back(static_cast<char>(c));
    }
    return name;
}

// Word keeps each object in a storage of the object pool named "_" and a number; an
// ActiveX control lives there too, with an "\3OCXNAME" stream, and is not an object.
int objectPoolObjects(std::string_view bytes)
{
    int storages = 0;
    int controls = 0;
    for (std::size_t at = headerSize; at + entrySize <= bytes.size(); at += entrySize) {
        const std::string_view entry = bytes.substr(at, entrySize);
        const auto type = static_cast<unsigned char>(entry[0x42]);
        const std::string name = entryName(entry);
        if (type == 1 && name.size() > 1 && name[0] == '_' &&
            name.find_first_not_of("0123456789", 1) == std::string::npos) {
            ++storages;
        } else if (type == 2 && name == "\x03OCXNAME") {
            ++controls;
        }
    }
    return storages > controls ? storages - controls : 0;
}

constexpr std::string_view oleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// The FIB's flags (FibBase at the start of the WordDocument stream: wIdent 0xA5EC, nFib
// of Word 97 or later, flags at 0x0A). The stream starts on a sector, or on a sector of
// the mini stream where it is small: 64-byte boundaries cover both.
std::optional<std::uint16_t> fibFlags(std::string_view bytes)
{
    constexpr std::size_t miniSector = 64;
    for (std::size_t at = headerSize; at + 0x0C <= bytes.size(); at += miniSector) {
        const std::uint16_t nFib = le16(bytes, at + 2);
        if (le16(bytes, at) == 0xA5EC && nFib >= 0x00C1 && nFib <= 0x0112) {
            return le16(bytes, at + 0x0A);
        }
    }
    return std::nullopt;
}

bool isRtf(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    const std::size_t start = bytes.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && bytes.substr(start).starts_with("{\\rtf");
}

} // namespace

DeclaredObjects declaredObjects(std::string_view bytes)
{
    if (bytes.starts_with(oleSignature)) {
        return {objectPoolObjects(bytes), 0};
    }
    if (isRtf(bytes)) {
        return {controlWords(bytes, "\\object"), controlWords(bytes, "\\mmath")};
    }
    return {};
}

bool onlyRecommendsReadOnly(std::string_view bytes)
{
    constexpr std::uint16_t readOnlyRecommended = 0x0400;
    constexpr std::uint16_t writeReservation = 0x0800;
    if (!bytes.starts_with(oleSignature)) {
        return false;
    }
    const std::optional<std::uint16_t> flags = fibFlags(bytes);
    return flags && (*flags & readOnlyRecommended) != 0 && (*flags & writeReservation) == 0;
}

int rtfPasswordProtection(std::string_view bytes)
{
    if (!isRtf(bytes) || controlWords(bytes, "\\passwordhash") == 0) {
        return word::wdNoProtection;
    }
    const std::pair<std::string_view, int> kinds[] = {{"\\readprot", word::wdAllowOnlyReading},
                                                      {"\\formprot", word::wdAllowOnlyFormFields},
                                                      {"\\revprot", word::wdAllowOnlyRevisions},
                                                      {"\\annotprot", word::wdAllowOnlyComments}};
    for (const auto& [control, type] : kinds) {
        if (controlWords(bytes, control) > 0) {
            return type;
        }
    }
    return word::wdNoProtection;
}

} // namespace office
