#include "cli/platform/Terminal.h"

#include <io.h>
#include <windows.h>

namespace cli::platform {

namespace {

HANDLE consoleOf(std::FILE* stream)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
}

} // namespace

// A console, not merely a character device: the NUL device is one too.
bool isTerminal(std::FILE* stream)
{
    const HANDLE handle = consoleOf(stream);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// The program's narrow encoding is UTF-8 (its manifest); a console shows the OEM code
// page unless told otherwise.
void prepareTerminal()
{
    ::SetConsoleOutputCP(CP_UTF8);
}

// The window's width, not the buffer's: a buffer is often far wider than what shows.
int terminalColumns(std::FILE* stream)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(consoleOf(stream), &info)) {
        return 0;
    }
    return info.srWindow.Right - info.srWindow.Left + 1;
}

} // namespace cli::platform
