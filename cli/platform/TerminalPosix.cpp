#include "cli/platform/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace cli::platform {

bool isTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

// A terminal shows the locale's encoding, the program's own.
void prepareTerminal() {}

int terminalColumns(std::FILE* stream)
{
    winsize size{};
    return ::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

} // namespace cli::platform
