/*
 * Matches a file name against a search pattern, ignoring case, by trying three glob matches in
 * turn: the pattern itself, the pattern without a trailing ".*", and the name cut to three
 * extension characters.
 */
#include "filelist/Wildcard.h"

namespace filelist {

namespace {

char16_t asciiFolded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

bool sameLetter(QChar a, QChar b)
{
    if (a == b) {
        return true;
    }
    // Most names are ASCII; folding them needs no look-up in the Unicode tables.
    if (a.unicode() < 128 && b.unicode() < 128) {
        return asciiFolded(a.unicode()) == asciiFolded(b.unicode());
    }
    return a.toCaseFolded() == b.toCaseFolded();
}

// Plain "*" and "?" matching; on a mismatch after a "*", the star takes one more character.
bool globMatch(QStringView name, QStringView pattern)
{
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype starTook = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            starTook = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            // On a mismatch the last star takes one more name character and the pattern resumes
            // just after it. For "abd" against "*d", the star takes "", then "a", then "ab" before
            // "d" matches.
            p = starAt + 1;
            n = ++starTook;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match nothing.
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

qsizetype extensionLength(QStringView text, qsizetype dot)
{
    return dot < 0 ? -1 : text.size() - dot - 1;
}

} // namespace

bool matchesWildcard(const QString& name, const QString& pattern)
{
    if (globMatch(name, pattern)) {
        return true;
    }
    if (pattern.endsWith(QLatin1String(".*")) && globMatch(name, QStringView(pattern).chopped(2))) {
        return true;
    }
    const qsizetype nameDot = name.lastIndexOf(u'.');
    if (extensionLength(pattern, pattern.lastIndexOf(u'.')) == 3 && extensionLength(name, nameDot) > 3) {
        // For "a.docx" and "*.doc", the dot is at 1 and the name is cut to five characters,
        // "a.doc", which matches.
        return globMatch(QStringView(name).left(nameDot + 4), pattern);
    }
    return false;
}

} // namespace filelist
