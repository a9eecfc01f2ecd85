#pragma once

#include <string>
#include <vector>

namespace pomeki::addressbook {

// A second person on the same card, as the source holds them.
struct JointName {
  std::u32string family;
  std::u32string given;
  std::u32string full;  // family and given name in one, where the source has only that
  std::u32string honorific;
};

// One contact as a reader found it, before it becomes a line of the five-field list.
struct Contact {
  std::u32string family;
  std::u32string given;
  std::u32string full;  // the whole name, used when there are no separate parts
  std::u32string honorific;
  std::vector<JointName> joints;

  std::u32string postcode;
  std::u32string region;    // prefecture
  std::u32string locality;  // city, ward, town
  std::u32string street;    // street and number; a line break starts the building part
  std::u32string extended;  // building and room

  std::u32string organisation;        // company, department and title, which the list cannot hold
  std::vector<std::u32string> notes;  // what the reader itself left out or changed
  std::size_t line = 0;               // the line of the source the contact begins in, from 1
};

}  // namespace pomeki::addressbook
