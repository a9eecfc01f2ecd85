#pragma once

#include <QPrinter>
#include <string_view>

namespace pomeki::ui {

// Names the next job: the title the print queue and the PDF show (card::jobTitle) and, for a
// PDF, Pomeki and its version as the creator.
void nameJob(QPrinter& printer, std::u32string_view title);

}  // namespace pomeki::ui
