#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "card/print_plan.h"

namespace pomeki::batch {

// What became of the job's output.
enum class Output {
  Delivered,      // written to the PDF file, or taken by CUPS
  Failed,         // not written, or not taken
  MayStillPrint,  // sent to CUPS, which stopped answering about it
  Waiting         // taken by CUPS and held in the queue, or stopped with it: not printed yet
};

// The closing lines of a batch job (UTF-8): the pages printed (or, for a check, that would be,
// or laid out when the output failed or its fate is unknown), the sender's names the sender
// block cuts (each once), then one line per addressee that got no page or whose page deserves a
// look, in the order of the addressees.
std::string reportText(const card::PrintPlan& plan, bool check, Output output);

// The progress line for a terminal: a bar, the count and the time left, starting with a
// carriage return so that each line overwrites the one before.
std::string progressLine(std::size_t done, std::size_t total,
                         std::chrono::duration<double> elapsed);

}  // namespace pomeki::batch
