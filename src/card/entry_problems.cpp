/*
 * Finds what keeps one address book entry from making a good card. entryProblems checks the
 * entry's own fields. cardProblem decides the entry's card as a print would, through a one-entry
 * five-field list and planRange, then turns that decision into label text.
 */
#include "card/entry_problems.h"

#include "address/address_file.h"
#include "address/book_convert.h"
#include "card/messages.h"
#include "layout/postcode.h"
#include "text/unicode.h"

namespace pomeki::card {

namespace {

// True for an empty text or one of only ASCII spaces and tabs; any other blank character counts as
// content.
bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

std::vector<EntryProblem> entryProblems(const address::BookEntry& entry) {
  using address::Field;
  std::vector<EntryProblem> problems;
  const std::string& postcode = entry[Field::Postcode];
  // A blank postcode is reported missing; a non-blank one that isPostcode rejects gets the format
  // hint.
  if (!layout::isPostcode(text::fromUtf8(postcode))) {
    problems.push_back(
        {Field::Postcode, blank(postcode)
                              ? U"郵便番号がありません"
                              : U"郵便番号は 3 桁と 4 桁で書いてください（例：100-0001）"});
  }
  // The address is missing only when all three of its fields are blank.
  if (blank(entry[Field::Prefecture]) && blank(entry[Field::City]) && blank(entry[Field::Street])) {
    problems.push_back({Field::Prefecture, U"住所がありません"});
  }
  if (entry.toOrganisation()) {
    if (blank(entry[Field::Company])) problems.push_back({Field::Company, U"会社名がありません"});
  } else if (blank(entry[Field::Family]) && blank(entry[Field::Given])) {
    problems.push_back({Field::Family, U"氏名がありません"});
  }
  return problems;
}

std::u32string cardProblem(const address::AddressBook& book, std::size_t place, PrintJob job) {
  const addressbook::ImportedList list = address::fiveFieldList(book, {place});
  // A place that yields no addressee entry has no card to judge, so there is no message.
  if (list.entries.size() <= address::kFirstAddresseeEntry) return {};
  // job is a copy: without a printer, progress or stop the card is only decided, never drawn or
  // cancelled.
  job.printer = nullptr;
  job.senders = list.senders.empty() ? nullptr : &list.senders;
  job.book = &book;
  job.places = &list.places;
  job.progress = nullptr;
  job.stop = nullptr;
  const PrintPlan plan = planRange(list.entries, 1, 1, job);
  if (plan.decisions.empty()) return {};
  const Decision& decision = plan.decisions.front();
  if (decision.fate != Fate::Printed) return messages::cardNotPrinted(plan);
  std::u32string out = messages::outsidePrintableCards(plan);
  // A card that printed can still carry its printable-area, smallest-size and postcode notes, each
  // on its own line.
  if (decision.smallestSize) {
    out = messages::joined(out, U"住所がいちばん小さい文字でも長いため、はがきで確かめてください");
  }
  return messages::joined(out, messages::postcodeWarning(decision));
}

}  // namespace pomeki::card
