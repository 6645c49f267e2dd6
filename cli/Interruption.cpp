#include "cli/Interruption.h"

#include "engine/backends/OfficeModule.h"

#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <thread>

namespace cli {

void endOfficesWhenInterrupted()
{
    // The signals are taken by one thread waiting for them, where ending the offices
    // needs none of the limits of a signal handler.
    static sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([] {
        int signal = 0;
        sigwait(&signals, &signal);
        backends::endAllOffices();
        std::_Exit(128 + signal);
    }).detach();
}

} // namespace cli
