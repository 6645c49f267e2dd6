#pragma once

#include <atomic>

// How the command line learns that it is asked to stop. Each platform has its own
// implementation file beside this one (InterruptionPosix.cpp).
namespace cli {

// Takes SIGINT, SIGTERM and SIGHUP on a thread of its own. The first one ends the offices
// the run started (no process, profile or pipe left behind; the documents they held fail)
// and sets stopRequested(), so that the run starts no further document and reports what
// it did; a second one removes the temporary files of saves under way and ends the
// program at once. A write to a closed pipe fails instead of ending the program (see
// outputClosed). Call first in main, before any thread starts, so that every thread
// inherits the blocked signals.
void watchForInterruption();

// Set once a signal asked the run to stop.
const std::atomic<bool>& stopRequested();

// The signal that asked the run to stop, or 0.
int interruptingSignal();

// Standard output can no longer be written (a pipe whose reader ended, as with
// `| head -1`): the run stops as at a first signal, as if by SIGPIPE, so that no
// document is left half saved.
void outputClosed();

} // namespace cli
