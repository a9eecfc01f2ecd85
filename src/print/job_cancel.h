#pragma once

#include <string>

#include "print/cups_client.h"

namespace pomeki::print::cups {

// Cancels a job of the queue, giving up after the timeout; false when the print system did not
// take the request.
bool cancelJob(const std::string& queue, int jobId, int timeoutMs = kAnswerTimeoutMs);

}  // namespace pomeki::print::cups
