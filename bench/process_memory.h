#pragma once

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace pomeki::bench {

// The resident set now, in kilobytes.
inline long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// The largest resident set so far, in kilobytes.
inline long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace pomeki::bench
