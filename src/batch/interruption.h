#pragma once

#include <atomic>

namespace pomeki::batch {

// From here on SIGINT, SIGTERM and SIGHUP ask the running job to stop: it ends between cards,
// writes no file and cancels a print job it has handed over. The same signal a second time ends
// the process at once, which leaves nothing behind either: the job's files have no names until
// they are put in place.
void catchInterruptions();

// Turns true at the first of those signals.
const std::atomic<bool>& interruptionRequested();

// The signal that asked the job to stop; 0 when none did.
int interruptingSignal();

}  // namespace pomeki::batch
