#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace docx {

// The engine keeps paths as UTF-8 text. std::filesystem reads text of char as the
// system's narrow encoding (on Windows the ANSI code page, which cannot name every file)
// and text of char8_t as UTF-8; these convert through char8_t, a no-op on Linux.
inline std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace docx
