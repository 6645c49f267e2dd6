#pragma once

#include <string>

// How the engine learns which programs run. Each platform has its own implementation file
// beside this one (RunningProcessesPosix.cpp).
namespace docx::platform {

// The name of a running word processor that may hold the user's documents; empty when
// none runs.
std::string runningWordProcessor();

} // namespace docx::platform
