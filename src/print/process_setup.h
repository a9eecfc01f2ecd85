#pragma once

namespace pomeki::print {

// The settings of the whole process that the drawing and printing code relies on, made before
// anything else runs (the allocator takes its settings before the first large block). Called
// first thing in every main, and by test programs before they draw.
void setUpProcess();

}  // namespace pomeki::print
