/*
 * Tells an address book's kind from its first non-blank line and gives each kind a name for
 * messages. A line opening with BEGIN:VCARD, in any ASCII case, is a vCard. Any other line is
 * split into column names and tried against the card-design export, this program's own book and
 * Google Contacts, in that order, so a header matching more than one takes the first. Whatever
 * matches none is read as a five-field list.
 */
#include "formats/book_kind.h"

#include <algorithm>
#include <vector>

#include "text/blanks.h"

namespace pomeki::addressbook {

namespace {

using text::trimmed;

// The header's column names; a header line has no commas inside its names, so quotes are
// only taken off.
std::vector<std::u32string_view> headerNames(std::u32string_view line) {
  std::vector<std::u32string_view> names;
  for (;;) {
    const std::size_t comma = line.find(U',');
    // Each piece is trimmed before its quotes come off; an empty line or a trailing comma gives an
    // empty name, which matches no known column.
    std::u32string_view name = trimmed(line.substr(0, comma));
    if (name.size() >= 2 && name.front() == U'"' && name.back() == U'"') {
      name = name.substr(1, name.size() - 2);
    }
    names.push_back(name);
    if (comma == std::u32string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  return names;
}

bool startsWithNoCase(std::u32string_view text, std::u32string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char32_t c = text[i];
    // Only ASCII lower case is raised, and only in `text`, so `prefix` must be written in upper
    // case.
    if (c >= U'a' && c <= U'z') c -= U'a' - U'A';
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

BookKind recogniseBook(std::u32string_view firstLine) {
  const std::u32string_view line = trimmed(firstLine);
  if (startsWithNoCase(line, U"BEGIN:VCARD")) return BookKind::VCard;
  const std::vector<std::u32string_view> names = headerNames(line);
  auto has = [&](std::u32string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  if ((has(U"氏名(姓)") || has(U"氏名（姓）")) &&
      (has(U"郵便番号(自宅欄)") || has(U"郵便番号（自宅欄）") || has(U"自宅住所(都道府県)") ||
       has(U"自宅住所（都道府県）"))) {
    return BookKind::DesignKit;
  }
  if (has(U"姓") && has(U"郵便番号")) return BookKind::OwnBook;
  if ((has(U"Given Name") && has(U"Family Name")) || (has(U"First Name") && has(U"Last Name"))) {
    return BookKind::GoogleContacts;
  }
  return BookKind::AddressList;
}

std::u32string_view bookName(BookKind kind) {
  switch (kind) {
    case BookKind::DesignKit:
      return U"はがきデザインキットの住所録";
    case BookKind::GoogleContacts:
      return U"Google 連絡先";
    case BookKind::VCard:
      return U"vCard ファイル";
    case BookKind::OwnBook:
      return U"Pomeki の住所録";
    case BookKind::AddressList:
      break;
  }
  return U"住所録";
}

}  // namespace pomeki::addressbook
