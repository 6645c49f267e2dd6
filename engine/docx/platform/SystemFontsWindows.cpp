#include "engine/docx/platform/SystemFonts.h"
#include "engine/shared/platform/WindowsFile.h"

#include <cwchar>

namespace docx::platform {

namespace {

// The screen's device context, for asking about fonts.
class ScreenContext {
public:
    ScreenContext() : m_context(::GetDC(nullptr)) {}
    ~ScreenContext() { ::ReleaseDC(nullptr, m_context); }
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;

    HDC get() const { return m_context; }

private:
    HDC m_context;
};

int CALLBACK addFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM list)
{
    // "@Name" is the vertical-writing face of an East Asian family, not a family of its own.
    if (font->lfFaceName[0] != L'@') {
        reinterpret_cast<std::vector<std::string>*>(list)->push_back(utf8Text(font->lfFaceName));
    }
    return 1;
}

struct FaceCharacterSets {
    bool found = false;
    bool fixedPitch = false;
    bool japanese = false, korean = false, traditionalChinese = false, simplifiedChinese = false;
};

int CALLBACK noteCharacterSet(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM facts)
{
    FaceCharacterSets& sets = *reinterpret_cast<FaceCharacterSets*>(facts);
    sets.found = true;
    sets.fixedPitch = sets.fixedPitch || (font->lfPitchAndFamily & 0x3) == FIXED_PITCH;
    sets.japanese = sets.japanese || font->lfCharSet == SHIFTJIS_CHARSET;
    sets.korean = sets.korean || font->lfCharSet == HANGUL_CHARSET;
    sets.traditionalChinese = sets.traditionalChinese || font->lfCharSet == CHINESEBIG5_CHARSET;
    sets.simplifiedChinese = sets.simplifiedChinese || font->lfCharSet == GB2312_CHARSET;
    return 1;
}

} // namespace

std::vector<std::string> systemFontFamilies()
{
    std::vector<std::string> families;
    const ScreenContext screen;
    LOGFONTW any{};
    any.lfCharSet = DEFAULT_CHARSET; // every family once per character set it covers
    ::EnumFontFamiliesExW(screen.get(), &any, addFamily, reinterpret_cast<LPARAM>(&families), 0);
    return families;
}

// The character set is the font table's (w:charset) value, in the order a face covering
// several is named by, as on Linux: a Japanese face covers Chinese characters too.
FontFacts systemFontFacts(const std::string& family)
{
    FontFacts facts;
    const std::wstring name = widePath(family);
    if (name.empty() || name.size() >= LF_FACESIZE) {
        return facts;
    }
    const ScreenContext screen;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(wanted.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    FaceCharacterSets sets;
    ::EnumFontFamiliesExW(screen.get(), &wanted, noteCharacterSet, reinterpret_cast<LPARAM>(&sets), 0);
    facts.installed = sets.found;
    facts.fixedPitch = sets.fixedPitch;
    facts.characterSet = sets.japanese             ? "80"
                         : sets.korean             ? "81"
                         : sets.traditionalChinese ? "88"
                         : sets.simplifiedChinese  ? "86"
                                                   : "00";
    return facts;
}

} // namespace docx::platform
