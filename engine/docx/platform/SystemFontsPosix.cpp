#include "engine/docx/package/Handle.h"
#include "engine/docx/platform/SystemFonts.h"

#include <fontconfig/fontconfig.h>

namespace docx::platform {

std::vector<std::string> systemFontFamilies()
{
    std::vector<std::string> families;
    // A configuration of our own: the process-wide one belongs to the GUI toolkit.
    Handle<FcConfig, FcConfigDestroy> config(FcInitLoadConfigAndFonts());
    if (!config) {
        return families;
    }
    Handle<FcPattern, FcPatternDestroy> pattern(FcPatternCreate());
    Handle<FcObjectSet, FcObjectSetDestroy> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!pattern || !objects) {
        return families;
    }
    Handle<FcFontSet, FcFontSetDestroy> fonts(FcFontList(config.get(), pattern.get(), objects.get()));
    if (!fonts) {
        return families;
    }
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // The first family name is the font's own; later ones are translations.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family) {
            families.emplace_back(reinterpret_cast<const char*>(family));
        }
    }
    return families;
}

namespace {

// Languages in the order a face covering several is named by (a Japanese face covers
// Chinese characters too).
constexpr std::pair<const char*, const char*> eastAsianLanguages[] = {
    {"ja", "80"}, {"ko", "81"}, {"zh-tw", "88"}, {"zh-hk", "88"}, {"zh-cn", "86"}};

} // namespace

// Asked once per family and process (FontCatalog keeps the answer): fontconfig's start
// reads every font cache.
FontFacts systemFontFacts(const std::string& family)
{
    FontFacts facts;
    Handle<FcConfig, FcConfigDestroy> config(FcInitLoadConfigAndFonts());
    Handle<FcPattern, FcPatternDestroy> pattern(FcPatternCreate());
    Handle<FcObjectSet, FcObjectSetDestroy> objects(FcObjectSetBuild(FC_LANG, FC_SPACING, nullptr));
    if (!config || !pattern || !objects) {
        return facts;
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    Handle<FcFontSet, FcFontSetDestroy> fonts(FcFontList(config.get(), pattern.get(), objects.get()));
    if (!fonts || fonts->nfont == 0) {
        return facts;
    }
    facts.installed = true;
    const FcPattern* font = fonts->fonts[0];
    int spacing = FC_PROPORTIONAL;
    facts.fixedPitch = FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_MONO;
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch && languages) {
        for (const auto& [language, characterSet] : eastAsianLanguages) {
            if (FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language)) == FcLangEqual) {
                facts.characterSet = characterSet;
                break;
            }
        }
    }
    return facts;
}

} // namespace docx::platform
