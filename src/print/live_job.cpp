/*
 * Keeps the process's one live job under a mutex, apart from the lock-free stop flag that a signal
 * handler sets. noteLiveJob replaces any job already noted; forgetLiveJob clears it only when the
 * id matches.
 */
#include "print/live_job.h"

#include <mutex>

#include "print/cups_client.h"

namespace pomeki::print {

namespace {

// Lock-free, so that a signal handler may store to it.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> stopped{false};

std::mutex liveMutex;
LiveJob live;

}  // namespace

void stopPrinting() noexcept { stopped.store(true); }

bool printingStopped() noexcept { return stopped.load(); }

const std::atomic<bool>* stopFlag() noexcept { return &stopped; }

LiveJob liveJob() {
  const std::lock_guard lock(liveMutex);
  return live;
}

bool cancelLiveJob() {
  const LiveJob job = liveJob();
  if (job.jobId == 0) return true;
  if (!cups::cancelJob(job.queue, job.jobId)) return false;
  // Forgets by the id that was cancelled, so a job noted meanwhile stays.
  forgetLiveJob(job.jobId);
  return true;
}

void noteLiveJob(const std::string& queue, int jobId) {
  const std::lock_guard lock(liveMutex);
  live = LiveJob{queue, jobId};
}

void forgetLiveJob(int jobId) {
  const std::lock_guard lock(liveMutex);
  if (live.jobId == jobId) live = LiveJob{};
}

}  // namespace pomeki::print
