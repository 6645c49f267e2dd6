#include "cli/platform/Interruption.h"
#include "job/BackEnds.h"

#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <thread>

namespace cli {

namespace {

std::atomic<bool> g_stop = false;
std::atomic<int> g_signal = 0;

} // namespace

void watchForInterruption()
{
    // The watched are taken by one thread waiting for them, where ending the offices
    // needs none of the limits of a signal handler.
    static sigset_t watched;
    sigemptyset(&watched);
    sigaddset(&watched, SIGINT);
    sigaddset(&watched, SIGTERM);
    sigaddset(&watched, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &watched, nullptr);
    // SIGPIPE would end the program in the middle of a save; the failed write says it instead.
    std::signal(SIGPIPE, SIG_IGN);
    std::thread([] {
        int signal = 0;
        sigwait(&watched, &signal);
        g_signal = signal;
        g_stop = true;
        job::stopOffices();
        sigwait(&watched, &signal);
        job::endAllOffices();
        std::_Exit(128 + signal);
    }).detach();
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
    if (g_signal.compare_exchange_strong(none, SIGPIPE)) {
        g_stop = true;
        job::stopOffices();
    }
}

} // namespace cli
