#include "cli/platform/Terminal.h"

#include <io.h>
#include <windows.h>

namespace cli::platform {

// A console, not merely a character device: the NUL device is one too.
bool isTerminal(std::FILE* stream)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// The program's narrow encoding is UTF-8 (its manifest); a console shows the OEM code
// page unless told otherwise.
void prepareTerminal()
{
    ::SetConsoleOutputCP(CP_UTF8);
}

} // namespace cli::platform
