#include "engine/docx/automation/FontCatalog.h"

#include "engine/docx/package/Handle.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <strings.h>

namespace docx {

std::vector<std::string> installedFontFamilies()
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
    std::sort(families.begin(), families.end(), [](const std::string& a, const std::string& b) {
        const int folded = strcasecmp(a.c_str(), b.c_str());
        return folded != 0 ? folded < 0 : a < b;
    });
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

} // namespace docx
