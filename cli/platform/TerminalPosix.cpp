#include "cli/platform/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace cli::platform {

bool isTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

int terminalColumns(std::FILE* stream)
{
    winsize size{};
    return ::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

} // namespace cli::platform
