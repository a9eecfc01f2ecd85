#pragma once

#include <cstdint>
#include <string>

namespace pomeki::bench {

// Writes an address file of `lines` lines (a heading, a sender and addressees) of invented
// people in CP932 with CR LF line ends: names of several lengths, joint names, postcodes with
// hyphens, addresses with digits and hyphens, some long enough to be set smaller. The same
// seed gives the same bytes.
std::string generateAddressFile(std::size_t lines, std::uint64_t seed = 20261212);

}  // namespace pomeki::bench
