// Entries of an address book built for a test.
#pragma once

#include <string>

#include "book/book_entry.h"

namespace pomeki::fixtures {

// Where a test's entries live: all of them in Tokyo.
struct TokyoAddress {
  const char* postcode;
  const char* city;
  const char* street;
};

// Adds an entry of that number, 区分 and name, at `address`, to the book.
inline address::BookEntry& addEntry(address::AddressBook& book, long long id, const char* role,
                                    const char* family, const char* given,
                                    const TokyoAddress& address) {
  using address::Field;
  address::BookEntry& entry = book.entries.emplace_back();
  entry.id = id;
  entry[Field::Id] = std::to_string(id);
  entry[Field::Role] = role;
  entry[Field::Family] = family;
  entry[Field::Given] = given;
  entry[Field::Postcode] = address.postcode;
  entry[Field::Prefecture] = "東京都";
  entry[Field::City] = address.city;
  entry[Field::Street] = address.street;
  return entry;
}

}  // namespace pomeki::fixtures
