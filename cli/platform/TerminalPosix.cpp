#include "cli/platform/Terminal.h"

#include <unistd.h>

namespace cli::platform {

bool isTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

} // namespace cli::platform
