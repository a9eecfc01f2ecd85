#pragma once

#include <QString>
#include <string>

#include "print/cups_client.h"

namespace pomeki::print {

// Why the CUPS queue of that name cannot print now, or empty when it can: the print system out
// of reach or not answering, the queue gone, refusing jobs or stopped.
std::u32string cupsQueueProblem(const QString& name);

// The message for a print system that could not be reached or did not answer.
std::u32string cupsUnreachable(cups::Reach reach);

// A job whose document went out without an answer from CUPS: it may still print. While
// `following`, the program is still asking CUPS; otherwise it has given up asking. Never tells
// the user to print again: the job is there.
std::u32string jobMayPrint(const QString& queue, int jobId, bool following);

// What CUPS says of a job, named by its queue and id: waiting, printing, printed, or its problem.
std::u32string jobStateText(const QString& queue, int jobId, const cups::JobState& state);

// A job that waits in its queue, held or stopped with it, named by its queue and id with its
// state and how to let it print or take it back.
std::u32string jobWaitingText(const QString& queue, int jobId, const cups::JobState& state);

// The queue a job goes to when the user chose none: the print system's default, never another.
struct DefaultQueue {
  QString name;            // empty when there is none
  std::u32string problem;  // why there is none, for the window
  cups::Reach reach = cups::Reach::Answered;
  bool anyQueue = false;  // the print system has queues, just no default one
};
DefaultQueue defaultQueue();

}  // namespace pomeki::print
