#pragma once

#include <QString>

namespace filelist {

// The directory search's name match, ignoring case: "*" matches any run of characters,
// "?" any one character. A trailing ".*" also matches nothing, so "*.*" takes names
// without a dot. A pattern whose extension has exactly three characters also matches
// names whose longer extension begins with a match of it ("*.doc" takes "a.docx"), as
// the Windows search does through short 8.3 names; users expect "doc" to find .docx.
bool matchesWildcard(const QString& name, const QString& pattern);

} // namespace filelist
