#pragma once

#include <cstdlib>

namespace pomeki::fuzz {

// Stops the run with a crash report when a property does not hold.
inline void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace pomeki::fuzz
