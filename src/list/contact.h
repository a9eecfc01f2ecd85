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

// A year of a contact's card history: sent (0), received (1), mourning (2) or returned (3).
struct HistoryMark {
  int year = 0;
  int mark = 0;
  bool operator==(const HistoryMark&) const = default;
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

  std::u32string organisation;  // company, department and title in one, as the list notes them
  std::u32string company;
  std::u32string department;
  std::u32string title;

  std::u32string familyReading;  // よみ
  std::u32string givenReading;
  std::u32string groups;  // several, between ";"
  std::u32string memo;
  // The source's record of cards sent and received, year by year.
  std::vector<HistoryMark> history;

  std::vector<std::u32string> notes;  // what the reader itself left out or changed
  std::size_t line = 0;               // the line of the source the contact begins in, from 1
};

// Where readers put the contacts they read, in the order of the source.
class ContactSink {
 public:
  virtual ~ContactSink() = default;
  virtual void add(const Contact& contact) = 0;
  // A contact that could not be read at all, from `line` of the source: why, in a few words.
  virtual void refuse(std::size_t line, std::u32string why) = 0;
  // Called by the readers once a line or a record, with the bytes of the text read so far.
  // False once the import is to stop.
  virtual bool goOn(std::size_t /*done*/) { return true; }
};

}  // namespace pomeki::addressbook
