#pragma once

// What a document's own bytes say where the document the office loads from them does
// not tell. Internal to engine/office.

#include <string_view>

namespace office {

// The embedded objects and formulas the bytes declare: an object the office cannot read
// (a formula without its formula editor, a package of another program) is missing from
// the document it loads, or comes as a mere picture, and a comparison with what it
// loaded would not see it go.
struct DeclaredObjects {
    int objects = 0;  // OLE objects: RTF \object, a Word 97-2003 document's object pool
    int formulas = 0; // RTF \mmath
};

DeclaredObjects declaredObjects(std::string_view bytes);

// A Word 97-2003 document that only recommends opening it read-only (its FIB's
// fReadOnlyRecommended, without fWriteReservation, the password to modify). The office
// opens either one read-only alike.
bool onlyRecommendsReadOnly(std::string_view bytes);

// The protection an RTF document declares (\formprot, \revprot, \annotprot, \readprot)
// where a password guards it (\passwordhash), as Word's ProtectionType; wdNoProtection
// for none or none with a password. The office reads neither.
int rtfPasswordProtection(std::string_view bytes);

} // namespace office
