#pragma once

#include <string>
#include <string_view>

namespace backends {

// What the user asked for: each document by its kind, or all through one back end.
enum class EngineChoice { Auto, Native, Office };

struct BackEndPick {
    // Native: the Office Open XML engine; NativeWordBinary: the Word 97-2003 one.
    enum class BackEnd { Native, NativeWordBinary, Office, Refused };
    BackEnd backEnd = BackEnd::Refused;
    // Refused: encrypted with a password (the protection message) or, when not,
    // why neither back end changes it, as the end of a sentence.
    bool encrypted = false;
    std::string reason;
};

// Judges a file by its leading bytes: Office Open XML goes to the native engine, Word
// 97-2003 binaries (Word 97 or later) to the native Word 97-2003 engine; Word 6/95
// binaries, RTF, OpenDocument text and Word 2003 XML go to the office; encrypted files,
// signed Word binaries and anything else are refused. A compound file needs all its
// bytes.
BackEndPick pickBackEnd(std::string_view leadingBytes, EngineChoice choice);

// The same for a file on disk; a file that cannot be read goes to the native engine,
// whose open reports why.
BackEndPick pickBackEndForFile(const std::string& path, EngineChoice choice);

// Parses "auto", "native" or "office"; false for anything else.
bool parseEngineChoice(std::string_view text, EngineChoice& choice);

} // namespace backends
