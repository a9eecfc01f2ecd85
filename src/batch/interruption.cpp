#include "batch/interruption.h"

#include <signal.h>

#include "print/live_job.h"

namespace pomeki::batch {

namespace {

// Set from a signal handler: both must work without a lock.
std::atomic<bool> requested{false};
std::atomic<int> signalNumber{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void ask(int signal) {
  int none = 0;
  signalNumber.compare_exchange_strong(none, signal);
  requested.store(true);
  // A job being sent to CUPS gives its upload up and cancels itself.
  print::stopPrinting();
}

}  // namespace

void catchInterruptions() {
  struct sigaction action {};
  action.sa_handler = &ask;
  sigemptyset(&action.sa_mask);
  // A second signal takes its usual course; calls under way go on (the job looks between cards).
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

const std::atomic<bool>& interruptionRequested() { return requested; }

int interruptingSignal() { return signalNumber.load(); }

}  // namespace pomeki::batch
