#include "cli/platform/Terminal.h"

#include <unistd.h>

namespace cli::platform {

bool isTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

// A terminal shows the locale's encoding, the program's own.
void prepareTerminal() {}

} // namespace cli::platform
