/*
 * Lists the installed font families and looks up facts about them. The list is sorted by
 * case-folded name with plain byte order breaking ties, then exact duplicates are removed. Facts
 * about each family come from the platform once per process and are then served from a cache
 * guarded by a mutex.
 */
#include "engine/docx/automation/FontCatalog.h"

#include "engine/docx/platform/SystemFonts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace docx {

namespace {

// As strcasecmp in the C locale: letters of ASCII folded to lower case.
int compareIgnoringCase(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) {
            return x - y;
        }
    }
    // When one string is a prefix of the other, the shorter sorts first: "Arial" against "arial
    // black" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

std::vector<std::string> installedFontFamilies()
{
    std::vector<std::string> families = platform::systemFontFamilies();
    std::sort(families.begin(), families.end(), [](const std::string& a, const std::string& b) {
        const int folded = compareIgnoringCase(a, b);
        // The byte-order tiebreak puts exact duplicates next to each other, which std::unique
        // needs. "Arial" and "arial" both stay, with "Arial" first.
        return folded != 0 ? folded < 0 : a < b;
    });
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

FontFacts installedFontFacts(const std::string& family)
{
    static std::mutex mutex;
    static std::map<std::string, FontFacts> known;
    // The lock is held while the platform is asked. A concurrent caller waits instead of asking
    // twice, and any result is kept for the process, including one for a family that is not
    // installed.
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = known.find(family);
    if (found != known.end()) {
        return found->second;
    }
    return known.emplace(family, platform::systemFontFacts(family)).first->second;
}

bool isEastAsianCharacterSet(std::string_view characterSet)
{
    // SHIFTJIS, HANGUL, JOHAB, GB2312, CHINESEBIG5, in either case of hexadecimal digits.
    return characterSet == "80" || characterSet == "81" || characterSet == "82" || characterSet == "86" ||
           characterSet == "88";
}

} // namespace docx
