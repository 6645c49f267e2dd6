#pragma once

namespace cli {

// Makes SIGINT, SIGTERM and SIGHUP end the offices the run started (no process, profile
// or pipe left behind) before the program ends with the signal's status. Call first in
// main, before any thread starts, so that every thread inherits the blocked signals.
void endOfficesWhenInterrupted();

} // namespace cli
