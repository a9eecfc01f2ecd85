/*
 * Checks one address book entry for problems visible without laying out its card, and asks the
 * print planner what would happen to that entry's card. entryProblems reads only the entry's
 * fields plus, for an addressee naming a sender number, one lookup in the book. cardProblem builds
 * the entry's five-field list, plans a single card with printing, progress and stopping turned
 * off, and turns the first decision into text through the messages functions, joining its parts
 * with newlines.
 */
#include "session/entry_problems.h"

#include <charconv>

#include "formats/address_file.h"
#include "formats/book_convert.h"
#include "session/messages.h"
#include "text/blanks.h"
#include "text/postcode_chars.h"
#include "text/unicode.h"

namespace pomeki::card {

std::vector<EntryProblem> entryProblems(const address::AddressBook& book,
                                        const address::BookEntry& entry) {
  using address::Field;
  std::vector<EntryProblem> problems;
  const std::string& postcode = entry[Field::Postcode];
  // The text is converted from UTF-8 before the postcode check. A blank field gets the "missing"
  // message, while anything else gets the format hint.
  if (!text::isPostcode(text::fromUtf8(postcode))) {
    problems.push_back(
        {Field::Postcode, text::isBlank(postcode)
                              ? U"郵便番号がありません"
                              : U"郵便番号は 3 桁と 4 桁で書いてください（例：100-0001）"});
  }
  // An address counts as missing only when prefecture, city and street are all blank; any one of
  // them is enough.
  if (text::isBlank(entry[Field::Prefecture]) && text::isBlank(entry[Field::City]) &&
      text::isBlank(entry[Field::Street])) {
    problems.push_back({Field::Prefecture, U"住所がありません"});
  }
  // A card to an organisation needs a company name. Otherwise either the family or the given name
  // is enough.
  if (entry.toOrganisation()) {
    if (text::isBlank(entry[Field::Company])) {
      problems.push_back({Field::Company, U"会社名がありません"});
    }
  } else if (text::isBlank(entry[Field::Family]) && text::isBlank(entry[Field::Given])) {
    problems.push_back({Field::Family, U"氏名がありません"});
  }
  if (!entry.hasKnownRole()) {
    problems.push_back({Field::Role, U"区分「" +
                                         messages::bounded(text::fromUtf8(entry[Field::Role])) +
                                         U"」は分かりません（差出人か空欄にしてください）"});
  }
  const std::string& sender = entry[Field::Sender];
  if (!entry.isSender() && !text::isBlank(sender)) {
    long long id = 0;
    // Surrounding blanks are ignored. The rest must parse whole as an integer: for "3a",
    // from_chars stops before 'a', so no entry is looked up and the problem is reported.
    const std::string_view number = text::trimmed(sender);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), id);
    const address::BookEntry* named =
        error == std::errc() && end == number.data() + number.size() ? book.find(id) : nullptr;
    // A number that names an entry that is not itself a sender counts the same as one naming
    // nothing.
    if (named == nullptr || !named->isSender()) {
      problems.push_back(
          {Field::Sender,
           U"差出人番号 " + messages::bounded(text::fromUtf8(number)) + U" の差出人がありません"});
    }
  }
  return problems;
}

std::u32string cardProblem(const address::AddressBook& book, std::size_t place, PrintJob job) {
  const address::BookList list = address::fiveFieldList(book, {place});
  // With no entry at or past the first addressee position, there is no card to plan, so there is
  // nothing to report.
  if (list.entries.size() <= address::kFirstAddresseeEntry) return {};
  // Printer, progress and stop are cleared so planning has nowhere to print and nothing to report
  // progress to or stop it. The book is set so the card's sender can be looked up in it.
  job.printer = nullptr;
  job.book = &book;
  job.progress = nullptr;
  job.stop = nullptr;
  const PrintPlan plan = planRange(list.entries, 1, 1, job);
  if (plan.decisions.empty()) return {};
  const Decision& decision = plan.decisions.front();
  if (decision.fate != Fate::Printed) return messages::cardNotPrinted(plan);
  std::u32string out = messages::outsidePrintableCards(plan);
  if (decision.smallestSize) {
    out = messages::joined(out, U"住所がいちばん小さい文字でも長いため、はがきで確かめてください");
  }
  return messages::joined(out, messages::postcodeWarning(decision));
}

}  // namespace pomeki::card
