#pragma once

#include <QString>
#include <string>

#include "print/cups_client.h"

namespace pomeki::print {

// Why the CUPS queue of that name cannot print now, or empty when it can: the print system out
// of reach or not answering, the queue gone, refusing jobs or stopped.
std::u32string cupsQueueProblem(const QString& name);

// What a followed job's last state means for the user, or empty when it printed or is still
// on its way.
std::u32string jobProblem(const QString& queue, const cups::JobState& state);

// The message for a print system that could not be reached or did not answer.
std::u32string cupsUnreachable(cups::Reach reach);

}  // namespace pomeki::print
