#pragma once

#include <string>
#include <string_view>

namespace docx {

// The name of a running word processor that may hold the user's documents, found by
// the process names under procRoot (/proc on Linux); empty when none runs.
std::string runningWordProcessorIn(const std::string& procRoot);

// The word processor a program of that name (in lower case, "winword.exe") is; empty for
// any other program.
std::string wordProcessorNamed(std::string_view command);

} // namespace docx
