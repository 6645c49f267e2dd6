#pragma once

#include <string>
#include <utility>
#include <vector>

namespace samples {

// One part of a package: its name inside the zip and its bytes.
using Part = std::pair<std::string, std::string>;

struct SampleDocument {
    std::string fileName;
    std::vector<Part> parts;
};

// The documents shipped in the Samples folder: a body, a header and a footer each, a
// text box in one of them, in serif and monospace fonts at 11 and 12 points (what the
// sample size conditions "11 to 12" and "12 to 14" act on), some of it coloured.
std::vector<SampleDocument> sampleDocuments();

// Writes the parts as a zip package. False with *error set when it cannot be written.
bool writePackage(const std::string& path, const std::vector<Part>& parts, std::string* error);

} // namespace samples
