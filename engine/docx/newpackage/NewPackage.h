#pragma once

// New small word-processing packages written from their parts: the sample documents
// shipped with the program and the packages the tests make. Plain C++; not part of the
// engine's own reading and saving.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace docx::newpackage {

// One zip entry: its name and its bytes.
using Entry = std::pair<std::string, std::string>;
using Entries = std::vector<Entry>;

// Writes the entries in this order, deflated at the default level unless `levels` names
// another for an entry (0: stored). False with *error set when it cannot be written.
bool writeZip(const std::string& path, const Entries& entries, std::string* error,
              const std::map<std::string, int>& levels = {});

// The namespace declarations every part's root carries (w, r, mc, wp, a, wps, wpg, v,
// o, w14), with w14 ignorable.
const std::string& namespaces();

// A part of WordprocessingML: the declaration, then <w:ROOT namespaces>inner</w:ROOT>.
std::string part(const std::string& root, const std::string& inner);

// A word-processing package. Each text is the inside of its part's root element; an
// empty styles, settings or font table text leaves that part out. Header i is word/header<i>.xml
// with relationship id rIdH<i> (footers: footer<i>.xml, rIdF<i>); the body's sectPr
// references them (see sectionReferences). A non-empty title adds core properties.
struct Document {
    std::string body;
    std::string styles;
    std::string settings;
    std::string fontTable;
    std::vector<std::string> headers;
    std::vector<std::string> footers;
    std::string title;
};

// The entries of the package: content types, relationships, the main part, then styles,
// settings, headers, footers and core properties.
Entries entriesOf(const Document& document);

// The first header and footer as the default ones of a sectPr
// (<w:headerReference w:type="default" r:id="rIdH1"/>...).
std::string sectionReferences(const Document& document);

} // namespace docx::newpackage
