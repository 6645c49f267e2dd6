#pragma once

#include <cstdio>

// What the command line asks the operating system about its output. Each platform has
// its own implementation file beside this one (TerminalPosix.cpp).
namespace cli::platform {

// True when `stream` goes to a terminal a person watches (where a progress bar helps).
bool isTerminal(std::FILE* stream);

// Has a console show the program's text (in its narrow encoding) as it is; call once,
// before the first line is written.
void prepareTerminal();

// The width in columns of the terminal `stream` goes to, or 0 when it is unknown.
int terminalColumns(std::FILE* stream);

} // namespace cli::platform
