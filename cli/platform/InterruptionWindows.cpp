#include "cli/platform/Interruption.h"
#include "job/BackEnds.h"

#include <csignal>
#include <cstdlib>
#include <windows.h>

namespace cli {

namespace {

std::atomic<bool> g_stop = false;
std::atomic<int> g_signal = 0;

// Windows has no SIGPIPE; its number elsewhere gives a closed output the same exit
// status (128 + 13) on every system.
constexpr int kBrokenPipe = 13;

// The console's events under the names and exit statuses of the signals they stand for
// elsewhere: Ctrl+C and Ctrl+Break ask as SIGINT does; closing the console, logging off
// and shutting down as SIGTERM.
int signalOf(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
}

// Runs on a thread the system starts for each event, where ending the offices is safe.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    const int signal = signalOf(event);
    // Windows ends the process once a close, logoff or shutdown handler returns: no
    // report would follow, so those end at once, as a second interruption does.
    const bool endsNow = signal == SIGTERM;
    if (!g_stop.exchange(true) && !endsNow) {
        g_signal = signal;
        job::stopOffices();
        return TRUE;
    }
    job::endAllOffices();
    std::_Exit(128 + (g_signal ? g_signal.load() : signal));
}

} // namespace

void watchForInterruption()
{
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

const std::atomic<bool>& stopRequested()
{
    return g_stop;
}

int interruptingSignal()
{
    return g_signal;
}

void outputClosed()
{
    int none = 0;
    if (g_signal.compare_exchange_strong(none, kBrokenPipe)) {
        g_stop = true;
        job::stopOffices();
    }
}

} // namespace cli
