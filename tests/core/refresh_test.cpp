/*
 * Tests card::kosin, which rebuilds the window's current card from the selected entry and redraws
 * the preview surface. The addressee comes from the selected text; the sender comes from the 000
 * row or, for a book's card, from the sender entry its number names. Both are converted unless
 * ConvertOff is set. A row with too many fields refuses the card with a message in the label and
 * leaves the preview holding only its Cls.
 */
#include <gtest/gtest.h>

#include "book_fixtures.h"
#include "fake_window.h"
#include "session/commands.h"

using namespace pomeki;
using pomeki::fixtures::FakeWindow;
using Kind = layout::RecordingSurface::Kind;

namespace {

// The first row holds column names, the 000 row serves as the sender and the later rows are
// addressees; selectEntry takes an index into this list, so selectEntry(2) picks 山田太郎.
const std::vector<std::u32string> kEntries{
    U"-001,氏名1,氏名2,郵便番号,住所1,住所2",
    U"000,佐藤一,,987-6543,大阪市北区1-2,梅田3",
    U"001,山田太郎,花子,123-4567,東京都港区1-2-3,青山ビル5F",
    U"002,鈴木次郎,,111-2222,横浜市,",
};

FakeWindow loaded() {
  FakeWindow window;
  window.entries = fixtures::entriesOf(kEntries);
  window.selectEntry(2);
  return window;
}

// Joins the printed texts in drawing order, so a name drawn one character at a time can be
// searched for as a whole.
std::u32string printed(const layout::RecordingSurface& surface) {
  std::u32string out;
  for (const auto& g : surface.glyphs()) out += g.text;
  return out;
}

TEST(Kosin, StoresBothPersonsConvertedAndDrawsSenderAddresseeFrame) {
  FakeWindow window = loaded();
  window.label = U"old message";

  EXPECT_EQ(card::kosin(window), card::CardOutcome::Made);

  const auto& card = window.currentCard;
  // Each digit becomes a kanji and each hyphen ｜: 1-2-3 gives 一｜二｜三, and 5F gives 五F.
  EXPECT_EQ(card.addressee, (address::AddressEntry{U"山田太郎", U"花子", U"123-4567",
                                                   U"東京都港区一｜二｜三", U"青山ビル五F"}));
  EXPECT_EQ(card.sender,
            (address::AddressEntry{U"佐藤一", U"", U"987-6543", U"大阪市北区一｜二", U"梅田三"}));
  EXPECT_EQ(window.label, U"");
  const auto& ops = window.previewSurface.ops();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front().kind(), Kind::Cls);
  EXPECT_EQ(ops.back().kind(), Kind::Circle) << "the guide frame comes last";
  const auto glyphs = window.previewSurface.glyphs();
  // The sender's first address column (x 33 mm) comes before the addressee's (x 85 mm).
  EXPECT_EQ(glyphs.front().x, 33 * 40);
  EXPECT_EQ(glyphs.front().text, U"大");
  EXPECT_TRUE(window.printerSurface.ops().empty());
}

TEST(Kosin, TheConversionChoiceIsReadAtEachRefresh) {
  FakeWindow window = loaded();
  card::kosin(window);
  ASSERT_EQ(window.currentCard.addressee.address1, U"東京都港区一｜二｜三");

  // kosin reads the option on each call, so the same entry drawn again keeps its digits and
  // hyphens as typed.
  window.setOption(card::Option::ConvertOff, true);
  card::kosin(window);

  EXPECT_EQ(window.currentCard.addressee.address1, U"東京都港区1-2-3");
  EXPECT_EQ(window.currentCard.sender.address1, U"大阪市北区1-2");
}

TEST(Kosin, TooManyFieldsInTheAddresseeKeepsTheWholeCardAndBlanksThePreview) {
  FakeWindow window = loaded();
  card::kosin(window);
  const address::CurrentCard before = window.currentCard;
  window.previewSurface.clear();
  // Seven comma fields, one more than each row of kEntries has.
  window.current = U"009,a,b,c,d,e,f";

  EXPECT_EQ(card::kosin(window), card::CardOutcome::AddresseeRefused);

  EXPECT_EQ(window.label, card::kTooManyFields);
  EXPECT_EQ(window.currentCard.addressee, before.addressee);
  EXPECT_EQ(window.currentCard.sender, before.sender);
  // The preview was cleared just before, so this single Cls is everything the refused refresh
  // drew.
  ASSERT_EQ(window.previewSurface.ops().size(), 1U);
  EXPECT_EQ(window.previewSurface.ops()[0].kind(), Kind::Cls);
}

TEST(Kosin, TooManyFieldsInTheSenderUpdatesTheAddresseeOnly) {
  FakeWindow window = loaded();
  card::kosin(window);
  const address::AddressEntry previousSender = window.currentCard.sender;
  // The sender row gets seven fields and the 鈴木 row is chosen, so the addressee changes while the
  // sender is refused.
  window.entries[1].text = U"000,a,b,c,d,e,f";
  window.selectEntry(3);
  window.previewSurface.clear();

  EXPECT_EQ(card::kosin(window), card::CardOutcome::SenderRefused);

  EXPECT_EQ(window.label, card::kSenderTooManyFields);
  EXPECT_EQ(window.currentCard.addressee.name1, U"鈴木次郎");
  EXPECT_EQ(window.currentCard.sender, previousSender);
  EXPECT_EQ(window.previewSurface.ops().size(), 1U);
}

TEST(Kosin, TypingWithoutAFileDrawsTheAddresseeWithAnEmptySender) {
  // No entries are loaded, so there is no sender row and the typed text alone makes the card.
  FakeWindow window;
  window.setCurrentText(U"x,山田");

  EXPECT_EQ(card::kosin(window), card::CardOutcome::Made);

  EXPECT_EQ(window.currentCard.sender, address::AddressEntry{});
  EXPECT_EQ(window.currentCard.addressee.address2, U"山田");
  // Only blanks of the sender block, the addressee and the guide frame.
  std::u32string visible;
  for (char32_t c : printed(window.previewSurface)) {
    if (c != U'　') visible += c;
  }
  // An empty first address line leaves one row for the second: only its last character shows.
  EXPECT_EQ(visible, U"田様");
}

TEST(Kosin, TheSenderChoiceOffLeavesTheSenderBlockOut) {
  FakeWindow window = loaded();
  window.setOption(card::Option::SenderOff, true);

  card::kosin(window);

  EXPECT_EQ(printed(window.previewSurface).find(U"佐藤"), std::u32string::npos);
  EXPECT_NE(printed(window.previewSurface).find(U"山田太郎"), std::u32string::npos);
}

// A book's card sets its sender from the sender entry its 差出人番号 names, whole, else from the
// first sender; a text edited in the list box has the five fields' sender.
TEST(Kosin, ABookCardHasTheWholeSenderItsNumberNames) {
  // Rows 1 and 2 have the 差出人 role; row 3 names sender 2 in its Sender field and row 4 names none,
  // so row 4 falls back to the first sender.
  address::AddressBook book = address::AddressBook::withAllColumns();
  using address::Field;
  auto add = [&](long long id, const char* role, const char* family, const char* given,
                 const char* sender) -> address::BookEntry& {
    address::BookEntry& entry =
        fixtures::addEntry(book, id, role, family, given, {"184-0013", "小金井市", "前原町3-12"});
    entry[Field::Sender] = sender;
    return entry;
  };
  add(1, "差出人", "佐藤", "一", "");
  address::BookEntry& own = add(2, "差出人", "長谷川", "美智子", "");
  // A joint name on the sender entry becomes its second CardName; the honorific set on it is not
  // carried over.
  own[address::jointFamily(0)] = "佐々木";
  own[address::jointGiven(0)] = "健";
  own[Field::Honorific] = "様";
  add(3, "", "山田", "太郎", "2");
  add(4, "", "鈴木", "次郎", "");
  FakeWindow window;
  window.book = std::make_unique<card::OpenBook>(card::OpenBook{"", book, {}, ""});
  // The test expects list index 2 to be the 山田 row and index 3 the 鈴木 row.
  card::showEditedBook(window);
  window.selectEntry(2);

  ASSERT_EQ(card::kosin(window), card::CardOutcome::Made);

  const address::BookSender& sender = window.currentCard.bookSender;
  ASSERT_TRUE(sender.present);
  ASSERT_EQ(sender.nameCount, 2u);
  EXPECT_EQ(sender.names[0], (address::CardName{U"長谷川", U"美智子", U""})) << "no honorific";
  EXPECT_EQ(sender.names[1], (address::CardName{U"佐々木", U"健", U""}));
  // 3-12 is converted digit by digit, giving 三｜一二 rather than 三｜十二.
  EXPECT_EQ(sender.address, U"東京都小金井市前原町三｜一二") << "converted as the addressee's";
  EXPECT_NE(printed(window.previewSurface).find(U"長谷川美智子佐々木健"), std::u32string::npos);

  window.selectEntry(3);
  card::kosin(window);
  EXPECT_EQ(window.currentCard.bookSender.names[0], (address::CardName{U"佐藤", U"一", U""}));

  // Editing the text makes it a typed card, so neither the book nor its sender stays attached.
  window.setCurrentText(window.current + U"様");
  card::kosin(window);
  EXPECT_FALSE(window.currentCard.bookSender.present);
  EXPECT_FALSE(window.currentCard.book.present);
}

}  // namespace
