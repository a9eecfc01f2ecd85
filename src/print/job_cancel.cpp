/*
 * Cancels one CUPS job over a connection of its own, so that both connecting and waiting for the
 * answer are bounded by the timeout.
 */
#include "print/job_cancel.h"

#include <cups/cups.h>

namespace pomeki::print::cups {

bool cancelJob(const std::string& queue, int jobId, int timeoutMs) {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              timeoutMs, nullptr);
  if (http == nullptr) return false;
  // A callback returning 0 makes CUPS give up when the timeout runs out instead of waiting on.
  httpSetTimeout(
      http, timeoutMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
  const ipp_status_t status = cupsCancelJob2(http, queue.c_str(), jobId, 0);
  httpClose(http);
  // Statuses up to OK_CONFLICTING are IPP's successful ones.
  return status <= IPP_STATUS_OK_CONFLICTING;
}

}  // namespace pomeki::print::cups
