#pragma once

#include <string>

namespace docx {

// The name of a running word processor that may hold the user's documents, found by
// the process names under procRoot (/proc on Linux); empty when none runs.
std::string runningWordProcessorIn(const std::string& procRoot);

} // namespace docx
