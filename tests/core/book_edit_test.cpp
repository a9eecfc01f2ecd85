/*
 * Covers editing a book read from CSV bytes. Edits are built as values and applied with
 * `applyEdit`, which returns the edit that undoes them; applying the undos in reverse must give
 * back the exact bytes read. Also checks how new and duplicated entries are numbered, which
 * entries a year's list selects, which fields `entryProblems` names, and the print plan's refusal
 * of a name too long for the card.
 */
#include "book/book_edit.h"

#include <gtest/gtest.h>

#include <random>

#include "book/book_file.h"
#include "book/book_selection.h"
#include "session/entry_problems.h"

using namespace pomeki;
using address::BookEdit;
using address::Field;
using address::Mark;

namespace {

// Numbers 1, 2 and 5 leave a gap. There is an unknown column (旧欄), one year column, and a quoted
// cell holding a line break, so an undo must restore all three exactly.
const std::string kBook =
    "\xEF\xBB\xBF番号,区分,姓,名,敬称,郵便番号,都道府県,市区町村,番地,グループ,メモ,旧欄,2026送\r\n"
    "1,差出人,小松原,誠,,184-0013,東京都,小金井市,前原町3-12-7,,,x,\r\n"
    "2,宛先,山田,太郎,様,100-0001,東京都,千代田区,千代田1-1,親戚,\"改行\r\nあり\",,○\r\n"
    "5,宛先,鈴木,花子,様,530-0001,大阪府,大阪市北区,梅田1-1,友人,,y,\r\n";

// Reading must succeed for every fixture here; a failure is reported and an empty book is
// returned.
address::AddressBook read(const std::string& bytes) {
  address::BookRead r = address::bookFromBytes(bytes);
  EXPECT_TRUE(r.ok());
  return std::move(r.book);
}

// Twenty edits of every kind, drawn from a fixed seed, then every one undone in the reverse
// order: the book's bytes are those it was read from.
TEST(BookEdit, UndoingMixedEditsGivesBackTheSameBytes) {
  address::AddressBook book = read(kBook);
  // A fixed seed makes the twenty edits and their places the same on every run.
  std::mt19937 random(7);
  std::vector<BookEdit> undos;
  for (int i = 0; i < 20; ++i) {
    // Inserts and removes change the entry count, so each place is drawn against the book as it is
    // now.
    const std::size_t place = random() % book.entries.size();
    BookEdit edit;
    switch (i % 6) {
      case 0:
        edit = address::setFieldEdit(place, Field::Family, "変更" + std::to_string(i));
        break;
      case 1:
        edit = address::setMarkEdit(place, 2027 + i % 3, Mark::Sent, "○");
        break;
      case 2:
        edit = address::insertEdit(place, address::newAddressee(book));
        break;
      case 3:
        edit = address::insertEdit(place, address::duplicateEntry(book, place));
        break;
      case 4:
        edit = address::removeEdit(place);
        break;
      case 5:
        edit = address::setMarkEdit(place, 2026, Mark::Sent, "");
        break;
    }
    // Each undo is made against the book as it stands right before its edit, which is why they
    // must be applied from last to first.
    undos.push_back(address::applyEdit(book, edit));
  }
  EXPECT_NE(address::bookBytes(book), kBook);
  for (auto undo = undos.rbegin(); undo != undos.rend(); ++undo) address::applyEdit(book, *undo);
  // Undoing must also remove any year columns the mark edits added, or the header would differ.
  EXPECT_EQ(address::bookBytes(book), kBook);
}

TEST(BookEdit, RedoingAnUndoneEditMakesItAgain) {
  address::AddressBook book = read(kBook);
  const BookEdit mark = address::setMarkEdit(2, 2028, Mark::Mourning, "祖母");
  const BookEdit undo = address::applyEdit(book, mark);
  const std::string marked = address::bookBytes(book);
  address::applyEdit(book, undo);
  // Undoing the only mark of a new year and kind removes its column, so `yearColumn` gives -1.
  EXPECT_EQ(book.yearColumn(2028, Mark::Mourning), -1);
  address::applyEdit(book, mark);
  EXPECT_EQ(address::bookBytes(book), marked);
  EXPECT_TRUE(book.hasMark(book.entries[2], 2028, Mark::Mourning));
}

TEST(BookEdit, NewAndDuplicatedEntriesTakeTheNextNumberAndNoMarks) {
  address::AddressBook book = read(kBook);
  const address::BookEntry copy = address::duplicateEntry(book, 1);
  // The highest number in kBook is 5, so the copy of entry 1 gets 6, written both in `id` and the
  // Id field.
  EXPECT_EQ(copy.id, 6);
  EXPECT_EQ(copy[Field::Id], "6");
  EXPECT_EQ(copy[Field::Street], "千代田1-1");
  EXPECT_FALSE(book.hasMark(copy, 2026, Mark::Sent));
  address::applyEdit(book, address::insertEdit(3, copy));
  // Inserting the copy takes 6, so the next new addressee gets 7.
  EXPECT_EQ(address::newAddressee(book).id, 7);
  // Read back, the copy is an entry like any other.
  EXPECT_EQ(read(address::bookBytes(book)).entries[3].fields, copy.fields);
}

// For 2027, the list leaves out an addressee who was sent a card that year, is in mourning that
// year, or had a card returned in 2026. A card received, a return in 2027 itself, or a cell
// holding only an ideographic space does not count. The sender (1) is never listed.
TEST(YearsList, LeavesOutSentMourningAndReturnedTheYearBefore) {
  const address::AddressBook book = read(
      "\xEF\xBB\xBF番号,区分,姓,2027送,2027受,2027喪中,2026戻,2027戻\r\n"
      "1,差出人,差出,,,,,\r\n"
      "2,,送った,○,,,,\r\n"
      "3,,受けただけ,,○,,,\r\n"
      "4,,喪中,,,祖父,,\r\n"
      "5,,去年戻った,,,,○,\r\n"
      "6,,今年戻った,,,,,○\r\n"
      "7,,印なし,　,,,,\r\n");
  address::Selection selection;
  selection.year = 2027;
  selection.yearsList = true;
  std::vector<long long> chosen;
  for (std::size_t i : address::selectAddressees(book, selection)) {
    chosen.push_back(book.entries[i].id);
  }
  EXPECT_EQ(chosen, (std::vector<long long>{3, 6, 7}));
}

struct ProblemCase {
  std::string name;
  std::string line;  // 区分,宛て方,姓,名,会社,郵便番号,都道府県,市区町村,番地,差出人番号
  std::vector<Field> fields;
};
void PrintTo(const ProblemCase& c, std::ostream* out) { *out << c.name; }

class EntryProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(EntryProblems, NameTheFieldToLookAt) {
  // The entry of the case is number 1, a sender number 2 and another addressee number 3.
  const address::AddressBook book =
      read("\xEF\xBB\xBF区分,宛て方,姓,名,会社,郵便番号,都道府県,市区町村,番地,差出人番号\r\n" +
           GetParam().line +
           "\r\n差出人,,差出,,,100-0001,東京都,,1-1,\r\n"
           ",,山田,,,100-0001,東京都,,1-1,\r\n");
  // The fixture has no 番号 column, so entries are numbered 1, 2, 3 in order; this confirms the
  // sender is number 2.
  ASSERT_EQ(book.entries.at(1).id, 2);
  std::vector<Field> fields;
  // Only the case's entry (index 0) is checked. Each problem must name a field and carry a
  // message.
  for (const card::EntryProblem& p : card::entryProblems(book, book.entries.at(0))) {
    EXPECT_FALSE(p.text.empty());
    fields.push_back(p.field);
  }
  // The order matters: the case lists the fields in the order the problems come.
  EXPECT_EQ(fields, GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    , EntryProblems,
    testing::Values(
        ProblemCase{"Whole", ",,山田,太郎,,100-0001,東京都,千代田区,1-1,", {}},
        ProblemCase{"SevenDigitsInARow", ",,山田,,,1000001,,,1-1,", {}},
        ProblemCase{"FullWidthDigits", ",,山田,,,１００－０００１,東京都,,,", {}},
        ProblemCase{"ShortPostcode", ",,山田,,,100-001,東京都,,,", {Field::Postcode}},
        ProblemCase{"NoPostcodeNoAddress", ",,山田,,,,,,,", {Field::Postcode, Field::Prefecture}},
        ProblemCase{"NoName", ",,,,,100-0001,東京都,,,", {Field::Family}},
        ProblemCase{
            "OrganisationWithoutCompany", ",組織,山田,,,100-0001,東京都,,,", {Field::Company}},
        ProblemCase{"Organisation", ",組織,,,山田商店,100-0001,東京都,,,", {}},
        // A name of an ideographic space alone prints no name.
        ProblemCase{
            "FamilyNameOfAnIdeographicSpace", ",,　,,,100-0001,東京都,,1-1,", {Field::Family}},
        ProblemCase{"BothRoleWords", "宛先,,山田,,,100-0001,東京都,,1-1,2", {}},
        // A typo would make a sender an addressee without a word.
        ProblemCase{"UnknownRole", "差出し人,,山田,,,100-0001,東京都,,1-1,", {Field::Role}},
        ProblemCase{"SenderNumberOfNoEntry", ",,山田,,,100-0001,東京都,,1-1,9", {Field::Sender}},
        ProblemCase{
            "SenderNumberOfAnAddressee", ",,山田,,,100-0001,東京都,,1-1,3", {Field::Sender}}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return info.param.name; });

TEST(CardProblem, ThePrintPlanKeepsBackANameTooLongForTheCard) {
  address::AddressBook book = read(kBook);
  card::PrintJob job;
  // An empty string means the entry prints as planned.
  EXPECT_EQ(card::cardProblem(book, 1, job), U"");
  // Forty 長 of three UTF-8 bytes each fill a buffer of 120 bytes, three at a time.
  book.entries[1][Field::Given] = std::string(40 * 3, '\0');
  for (std::size_t i = 0; i < 40; ++i) book.entries[1][Field::Given].replace(i * 3, 3, "長");
  EXPECT_NE(card::cardProblem(book, 1, job).find(U"はみ出す"), std::u32string::npos)
      << "a name of forty characters runs off the card";
}

}  // namespace
