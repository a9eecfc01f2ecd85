#include "book/book_selection.h"

#include <gtest/gtest.h>

#include "book/book_file.h"

using namespace pomeki;
using address::Selection;

namespace {

// A sender, then addressees with marks: 2 was sent a card for 2027, 3 is in mourning for 2027
// (a notice received in November 2026), 4 was sent one for 2026 only, 5 has no marks, 7's 2026
// cell holds a space and 8's 2027 cell an ideographic space only (no marks), 9's card of 2026
// came back.
const std::string kBook =
    "\xEF\xBB\xBF番号,区分,姓,グループ,2026送,2027送,2027喪中,2026戻\r\n"
    "1,差出人,差出,,,,,\r\n"
    "2,,山田,親戚;友人,○,○,,\r\n"
    "3,,鈴木,親戚,○,,祖父,\r\n"
    "4,,佐藤,友人、親戚,○,,,\r\n"
    "5,,田中,会社,,,,\r\n"
    "7,,高橋,親戚, ,,,\r\n"
    "8,,伊藤,親戚；友人,,　,,\r\n"
    "9,,渡辺,友人,○,,,○\r\n";

struct SelectionCase {
  std::string name;
  Selection selection;
  std::vector<long long> ids;  // the numbers of the entries chosen
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

class BookSelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(BookSelection, ChoosesTheAddresseesThatMeetEveryCriterion) {
  const address::BookRead read = address::bookFromBytes(kBook);
  ASSERT_TRUE(read.ok());

  std::vector<long long> chosen;
  for (std::size_t i : address::selectAddressees(read.book, GetParam().selection)) {
    chosen.push_back(read.book.entries[i].id);
  }

  EXPECT_EQ(chosen, GetParam().ids);
}

Selection unsent(int year) {
  Selection s;
  s.year = year;
  s.unsent = true;
  return s;
}

Selection group(const std::string& name, std::optional<int> year = {}) {
  Selection s = year ? unsent(*year) : Selection{};
  s.group = name;
  return s;
}

Selection ids(std::string_view text) {
  Selection s;
  s.ids = address::parseIdRanges(text).value();
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    , BookSelection,
    testing::Values(
        SelectionCase{"AllButTheSender", Selection{}, {2, 3, 4, 5, 7, 8, 9}},
        // The editor's year's list: no 送 or 喪中 that year (a blank cell is none) and no 戻 the
        // year before.
        SelectionCase{"Unsent2027SkipsSentMourningAndReturned", unsent(2027), {4, 5, 7, 8}},
        SelectionCase{"Unsent2026", unsent(2026), {5, 7, 8}},
        SelectionCase{"UnsentInAYearWithoutColumns", unsent(2030), {2, 3, 4, 5, 7, 8, 9}},
        SelectionCase{"GroupBetweenEitherSeparator", group("親戚"), {2, 3, 4, 7, 8}},
        SelectionCase{"GroupAfterAFullWidthSemicolon", group("友人"), {2, 4, 8, 9}},
        SelectionCase{"GroupAndUnsent", group("親戚", 2027), {4, 7, 8}},
        SelectionCase{"IdsAndRanges", ids("3,5-7"), {3, 5, 7}},
        SelectionCase{"IdsOfTheSenderChooseNoOne", ids("1"), {}}),
    [](const testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

}  // namespace
