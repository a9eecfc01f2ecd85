#pragma once

#include <cstdint>
#include <string>

namespace pomeki::bench {

// Writes an address file of `lines` lines (a heading, a sender and addressees) of invented
// people in CP932 with CR LF line ends: names of several lengths, joint names, postcodes with
// hyphens, addresses with digits and hyphens, some long enough to be set smaller. The same
// seed gives the same bytes.
std::string generateAddressFile(std::size_t lines, std::uint64_t seed = 20261212);

// The same kind of invented people as other address books, one contact each: the design
// application's CSV export (CP932), a Google Contacts CSV in the current layout (UTF-8, with a
// formatted address over two lines) and vCard 3.0 cards (UTF-8, with a folded line).
std::string generateDesignKitFile(std::size_t contacts, std::uint64_t seed = 20261212);
std::string generateGoogleContactsFile(std::size_t contacts, std::uint64_t seed = 20261212);
std::string generateVCardFile(std::size_t contacts, std::uint64_t seed = 20261212);

}  // namespace pomeki::bench
