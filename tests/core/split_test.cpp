/*
 * Checks splitEntry, which cuts a line at ASCII commas and normally drops the first field. More
 * than six fields gives TooManyFields and leaves the entry untouched; otherwise all five fields
 * are overwritten. A lone field, or a number and one field, fills only the last field. Fields keep
 * their blanks and quotes, and a full-width comma does not split.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "list/address_entry.h"

using pomeki::address::AddressEntry;
using pomeki::address::splitEntry;
using pomeki::address::SplitOutcome;

namespace {

struct SplitCase {
  const char* what;
  std::u32string text;
  SplitOutcome outcome;
  AddressEntry expected;
};

// The case's description as its name in test reports.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.what; }

// "six commas are refused" -> "SixCommasAreRefused": a stable, readable test name.
std::string caseName(const char* what) {
  std::string name;
  // upper marks that the next letter or digit starts a word, so each run of other characters is
  // dropped and capitalises what follows.
  bool upper = true;
  for (const char* p = what; *p != '\0'; ++p) {
    const char c = *p;
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesTheFieldsOrRefuses) {
  const SplitCase& c = GetParam();
  // A filled entry shows that an accepted split overwrites every field and a refused one none.
  AddressEntry out{U"前", U"前", U"前", U"前", U"前"};
  const AddressEntry before = out;

  EXPECT_EQ(splitEntry(c.text, out), c.outcome);

  // An accepted split must give exactly the expected fields; a refused one must leave out as it
  // was.
  EXPECT_EQ(out, c.outcome == SplitOutcome::Ok ? c.expected : before);
}

const SplitCase kCases[] = {
    {"five commas fill every field in order",
     U"001,山田太郎,花子,123-4567,東京都千代田区1-1,ビル2F",
     SplitOutcome::Ok,
     {U"山田太郎", U"花子", U"123-4567", U"東京都千代田区1-1", U"ビル2F"}},
    {"six commas are refused", U"001,a,b,c,d,e,", SplitOutcome::TooManyFields, {}},
    {"fifteen commas are refused",
     std::u32string(15, U',') + U"x",
     SplitOutcome::TooManyFields,
     {}},
    {"the empty text gives empty fields", U"", SplitOutcome::Ok, {}},
    {"a text without comma is the second address line",
     U"山田",
     SplitOutcome::Ok,
     {U"", U"", U"", U"", U"山田"}},
    {"number and name: the name is the second address line",
     U"003,山田",
     SplitOutcome::Ok,
     {U"", U"", U"", U"", U"山田"}},
    {"blanks and quotes stay in their field",
     U"001, 山田 ,\"花子\",,\t,",
     SplitOutcome::Ok,
     {U" 山田 ", U"\"花子\"", U"", U"\t", U""}},
    {"a full-width comma does not separate",
     U"001,山田，太郎,,,,",
     SplitOutcome::Ok,
     {U"山田，太郎", U"", U"", U"", U""}},
    {"empty fields are accepted", U",,,,,", SplitOutcome::Ok, {}},
};

// Each case runs as its own test, named after its description by caseName.
INSTANTIATE_TEST_SUITE_P(Cases, SplitTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return caseName(info.param.what); });

// Fields the second, shorter line has no value for are emptied rather than kept from the first
// split.
TEST(Split, NoFieldIsCarriedOverFromThePreviousSplit) {
  AddressEntry out;
  ASSERT_EQ(splitEntry(U"001,山田,花子,123-4567,東京,港", out), SplitOutcome::Ok);

  ASSERT_EQ(splitEntry(U"002,佐藤", out), SplitOutcome::Ok);

  EXPECT_EQ(out, (AddressEntry{U"", U"", U"", U"", U"佐藤"}));
}

}  // namespace
