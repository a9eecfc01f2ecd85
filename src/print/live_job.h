#pragma once

#include <atomic>
#include <string>

namespace pomeki::print {

// This process's live job: one CUPS has created but not yet confirmed whole (being sent, or
// sent without an answer). Stopping printing, e.g. on a signal, goes in two steps: the signal
// handler calls stopPrinting(), which only stores a flag; the job being sent notices it at its
// next step and cancels itself; normal code then calls cancelLiveJob() for a job that was left
// (its upload had ended without an answer). Thread-safe.

// From now on this process creates no job and the one being sent is given up and cancelled.
// Async-signal-safe: one store to a lock-free atomic.
void stopPrinting() noexcept;
bool printingStopped() noexcept;
// The flag stopPrinting() sets, for calls that wait and can give up when it turns true.
const std::atomic<bool>* stopFlag() noexcept;

// The live job's queue and id; jobId 0 when there is none.
struct LiveJob {
  std::string queue;
  int jobId = 0;
};
LiveJob liveJob();

// Cancels the live job, if any, and forgets it once CUPS has cancelled it. Talks to CUPS:
// normal code only, never a signal handler. True when no live job is left.
bool cancelLiveJob();

// Kept by the CUPS client as a job is created and confirmed or cancelled.
void noteLiveJob(const std::string& queue, int jobId);
void forgetLiveJob(int jobId);

}  // namespace pomeki::print
