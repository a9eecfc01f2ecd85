#pragma once

#include <QString>
#include <string>

namespace pomeki::ui {

// Why the CUPS queue of that name cannot print now, or empty when it can: the print system out
// of reach, the queue gone, refusing jobs or stopped. Qt hands a job to CUPS without saying
// whether CUPS took it, so the queue is asked before a job and again after it.
std::u32string cupsQueueProblem(const QString& name);

}  // namespace pomeki::ui
