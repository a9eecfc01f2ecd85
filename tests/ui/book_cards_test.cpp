// Cards of address-book entries: set from the entries' own fields, recorded, printed to PDF
// files and measured where the ink lands.
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../core/book_fixtures.h"
#include "book/book_entry.h"
#include "card/card_pipeline.h"
#include "layout/card_face.h"
#include "layout/recording_surface.h"
#include "layout/units.h"
#include "paint/painter_surface.h"
#include "ui/book_card.h"
#include "ui_support.h"

using namespace pomeki;
using address::Field;

namespace {

// Twips per layout millimetre. Every millimetre measure below is multiplied by it and mm() divides
// by it, so the 100 by 148 mm card spans 100*kBai by 148*kBai twips.
constexpr double kBai = layout::units::kPrinterTwipsPerLayoutMm;
// Raster resolution used both for pdftoppm and for px(), so pixel boxes computed from twips line
// up with the rendered page.
constexpr int kDpi = 400;

// One expected vertical name column, read top to bottom: the given name followed directly by its
// honorific, with nothing else below it at the same x.
struct Column {
  std::u32string given;      // as set, from its first character on
  std::u32string honorific;  // after it; empty for none
};

// One test case: the fields that are laid over the fixed base address, and what the set addressee
// must and must not show.
struct Case {
  const char* name;
  std::vector<std::pair<Field, std::string>> fields;
  std::vector<Column> columns;  // the name columns, right to left
  // Checked one character at a time against all the set text, so order and adjacency are not
  // tested.
  std::u32string present;       // characters that must be set
  std::u32string absent;        // characters that must not
  // Passed to makeCard to choose how zero digits are set.
  layout::Zero zero = layout::Zero::Circle;
  // When false, the last characters of the given names need not line up, so givenEnds is not
  // collected.
  bool spacedOut = true;  // the given names are spaced out to the longest
};

// Fills a fixed postcode and Tokyo address first, then applies the case's fields in order, so a
// case that sets Prefecture, City or Street replaces the defaults, and a later pair for the same
// field wins.
address::BookEntry entryOf(const Case& c) {
  address::BookEntry entry;
  entry[Field::Postcode] = "100-0001";
  entry[Field::Prefecture] = "東京都";
  entry[Field::City] = "千代田区";
  entry[Field::Street] = "千代田1-1";
  for (const auto& [field, value] : c.fields) entry[field] = value;
  return entry;
}

// Takes a by value, so the caller's vector stays unchanged. b is appended after a, which matters
// because entryOf assigns fields in order.
std::vector<std::pair<Field, std::string>> joined(
    std::vector<std::pair<Field, std::string>> a,
    const std::vector<std::pair<Field, std::string>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The main addressee that most cases build on: family, given name and honorific 様.
const std::vector<std::pair<Field, std::string>> kYamada = {
    {Field::Family, "山田"}, {Field::Given, "太郎"}, {Field::Honorific, "様"}};

std::vector<Case> cases() {
  using F = Field;
  std::vector<Case> out;
  // A single addressee: one column reading 太郎様, and the family name 山田 must be set.
  out.push_back({"one name", kYamada, {{U"太郎", U"様"}}, U"山田", U""});
  const char* const givens[] = {"花子", "翔", "美也子", "健一郎", "桜"};
  const std::u32string givens32[] = {U"花子", U"翔", U"美也子", U"健一郎", U"桜"};
  // The main name plus n joint given names, each with 様. So n=1 gives two columns, and n=5 gives
  // six.
  for (std::size_t n = 1; n <= 5; ++n) {
    // The name is left null here and picked from names[n] below; index 0 is never used.
    Case c{nullptr, kYamada, {{U"太郎", U"様"}}, U"", U""};
    for (std::size_t j = 0; j < n; ++j) {
      // Joint slots are numbered from 0. Field, honorific and expected column are added together,
      // so each column matches its slot.
      c.fields.push_back({address::jointGiven(j), givens[j]});
      c.fields.push_back({address::jointHonorific(j), "様"});
      c.columns.push_back({givens32[j], U"様"});
    }
    static const char* const names[] = {"",           "two names",  "three names",
                                        "four names", "five names", "six names"};
    c.name = names[n];
    out.push_back(c);
  }
  // A joint name with its own family name: 佐藤 must appear as well as the two given-name columns.
  out.push_back({"a joint name of another family",
                 joined(kYamada, {{address::jointFamily(0), "佐藤"},
                                  {address::jointGiven(0), "恵美"},
                                  {address::jointHonorific(0), "様"}}),
                 {{U"太郎", U"様"}, {U"恵美", U"様"}},
                 U"佐藤",
                 U""});
  // Slot 2 has no honorific field, so its column must read 美也子 alone. It is then left out of
  // honorificBottoms.
  out.push_back(
      {"mixed honorifics",
       joined(kYamada, {{address::jointGiven(0), "花子"},
                        {address::jointHonorific(0), "ちゃん"},
                        {address::jointGiven(1), "翔"},
                        {address::jointHonorific(1), "くん"},
                        {address::jointGiven(2), "美也子"},
                        {address::jointGiven(3), "健"},
                        {address::jointHonorific(3), "殿"}}),
       {{U"太郎", U"様"}, {U"花子", U"ちゃん"}, {U"翔", U"くん"}, {U"美也子", U""}, {U"健", U"殿"}},
       U"",
       U""});
  // 先生 replaces 様 for the main name. 次郎様 already ends in 様, and its column must read exactly 次郎様
  // with no honorific added after it.
  out.push_back({"own honorific text, and one already in the name",
                 {{F::Family, "鈴木"},
                  {F::Given, "正雄"},
                  {F::Honorific, "先生"},
                  {address::jointGiven(0), "次郎様"},
                  {address::jointHonorific(0), "様"}},
                 {{U"正雄", U"先生"}, {U"次郎様", U""}},
                 U"",
                 U""});
  // A joint given name of ご家族様 is expected as the column ご家族 plus 様, and the other joint name 花子
  // must not be set at all.
  out.push_back({"household instead of the others",
                 joined(kYamada, {{address::jointGiven(0), "花子"},
                                  {address::jointHonorific(0), "様"},
                                  {address::jointGiven(1), "ご家族様"}}),
                 {{U"太郎", U"様"}, {U"ご家族", U"様"}},
                 U"",
                 U"花子"});
  // Company and department shared by the office cases below.
  const std::vector<std::pair<Field, std::string>> kOffice = {{F::Company, "株式会社三和商事"},
                                                              {F::Department, "営業部"}};
  // Every character of company, department and the short title must be set somewhere.
  out.push_back({"company, department and a short title",
                 joined(joined(kYamada, kOffice), {{F::Title, "部長"}}),
                 {{U"太郎", U"様"}},
                 U"株式会社三和商事営業部部長",
                 U""});
  out.push_back({"a long title in a column of its own",
                 joined(joined(kYamada, kOffice), {{F::Title, "代表取締役社長"}}),
                 {{U"太郎", U"様"}},
                 U"代表取締役社長",
                 U""});
  // A title that is itself an honorific takes the honorific's place: the column reads 太郎先生, and 様
  // appears nowhere.
  out.push_back({"a title that is an honorific",
                 joined(joined(kYamada, kOffice), {{F::Title, "先生"}}),
                 {{U"太郎", U"先生"}},
                 U"",
                 U"様"});
  // Only 財団法人 is required, so the test does not check how the long company name is broken or
  // shortened.
  out.push_back(
      {"a company too long for one column",
       joined(kYamada, {{F::Company, "一般財団法人みなとみらい国際総合印刷技術研究開発センター"},
                        {F::Department, "東日本営業本部第二営業部法人顧客課"},
                        {F::Title, "課長"}}),
       {{U"太郎", U"様"}},
       U"財団法人",
       U""});
  // Addressed to the organisation: the company column has no honorific and the department ends in
  // 御中. None of the characters 山, 太 or 様 may be set, and spacing out is not checked.
  out.push_back({"to the organisation",
                 joined(joined(kYamada, kOffice), {{F::Recipient, "組織"}}),
                 {{U"株式会社三和商事", U""}, {U"営業部", U"御中"}},
                 U"",
                 U"山太様",
                 layout::Zero::Circle,
                 false});
  out.push_back({"building in a column of its own",
                 joined(kYamada, {{F::Building, "丸の内ビル"}}),
                 {{U"太郎", U"様"}},
                 U"丸の内ビル",
                 U""});
  // Prefecture, City and Street here override the defaults from entryOf, and a joint name is added
  // so two name columns sit beside a long address.
  out.push_back({"an address in three columns",
                 joined(joined(kYamada, {{F::Prefecture, "神奈川県"},
                                         {F::City, "横浜市西区みなとみらい"},
                                         {F::Street,
                                          "二丁目三番一号クイーンズスクエア横浜アット東棟業務用区画"
                                          "および西棟共用部南側通路奥"},
                                         {F::Building, "タワーレジデンス第三期号室"}}),
                        {{address::jointGiven(0), "花子"}, {address::jointHonorific(0), "様"}}),
                 {{U"太郎", U"様"}, {U"花子", U"様"}},
                 U"",
                 U""});
  // Digits spread over street, company, department, building and title, so digit setting is
  // checked in every field.
  const std::vector<std::pair<Field, std::string>> kDigits = {{F::Street, "千代田1-10"},
                                                              {F::Company, "第1製作所"},
                                                              {F::Department, "20課"},
                                                              {F::Building, "ビル101号室"},
                                                              {F::Title, "2係長"}};
  // Each listed character must appear somewhere. The kanji zero 〇 must not appear in this case,
  // and the kanji case below swaps the two zero forms.
  Case circle{"digits, zero as a circle",
              joined(kYamada, kDigits),
              {{U"太郎", U"様"}},
              U"一｜一○1202101",
              U"〇"};
  out.push_back(circle);
  Case kanji{"digits, zero as a kanji",
             joined(kYamada, kDigits),
             {{U"太郎", U"様"}},
             U"一｜一〇1202101",
             U"○",
             layout::Zero::Kanji};
  out.push_back(kanji);
  return out;
}

// A recorded glyph in twips. em is the font size converted to twips, and the glyph's cell is taken
// as an em square at (x, y).
struct Glyph {
  std::u32string text;
  double x = 0;  // twips
  double y = 0;
  double em = 0;
  bool vertical = false;
};

// fontSize is in points; times 20 gives twips, at 20 twips to a point.
std::vector<Glyph> glyphsOf(const layout::RecordingSurface& surface) {
  std::vector<Glyph> out;
  for (const auto& g : surface.glyphs()) {
    out.push_back({g.text, g.x, g.y, g.fontSize * 20.0, g.vertical});
  }
  return out;
}

double mm(double twips) { return twips / kBai; }

// Writes a recording to a PDF of one 100 by 148 mm page with no margins. At 1440 dpi one device
// unit is one twip. The painter ends when the function returns, which completes the file.
QString pdfOf(const QTemporaryDir& folder, const QString& name,
              const layout::RecordingSurface& drawn) {
  const QString pdf = folder.filePath(name + QStringLiteral(".pdf"));
  QPdfWriter writer(pdf);
  writer.setResolution(1440);
  writer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 148), QPageSize::Millimeter),
                                   QPageLayout::Portrait, QMarginsF()));
  QPainter painter(&writer);
  paint::FontCache fonts;
  paint::PainterSurface surface(painter, fonts);
  drawn.replay(surface);
  return pdf;
}

// -singlefile makes pdftoppm write base.pgm with no page number, so the name can be rebuilt here.
// A failed run leaves a null image, which callers check.
QImage rendered(const QString& pdf) {
  const QString base = pdf + QStringLiteral("-page");
  uitest::run(QStringLiteral("pdftoppm"),
              {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"),
               QStringLiteral("-singlefile"), pdf, base});
  return QImage(base + QStringLiteral(".pgm")).convertToFormat(QImage::Format_RGB32);
}

// Twips to pixels at 1440 twips per inch. For example, 1440 twips becomes 400 px at kDpi 400.
int px(double twips) { return static_cast<int>(std::lround(twips / 1440.0 * kDpi)); }
// QRect's corner constructor includes the bottom-right pixel, so 1 is taken off each far edge to
// keep adjacent cells from sharing a pixel.
QRect pxRect(double x, double y, double w, double h) {
  return QRect(QPoint(px(x), px(y)), QPoint(px(x + w) - 1, px(y + h) - 1));
}

// The ink of each glyph, measured in its cell.
std::vector<QRect> inkOf(const QImage& page, const std::vector<Glyph>& glyphs) {
  std::vector<QRect> out;
  // Each glyph is measured only inside its own em cell. A glyph with no ink there, such as a
  // space, gives an empty box.
  for (const Glyph& g : glyphs) out.push_back(uitest::inkBox(page, pxRect(g.x, g.y, g.em, g.em)));
  return out;
}

}  // namespace

class BookCardsTest : public QObject {
  Q_OBJECT

 private:
  // Holds every PDF and PGM written during the run.
  QTemporaryDir folder_;

 private slots:
  void initTestCase() { QVERIFY(uitest::startInFolder(folder_)); }

  // For each case, the card is made, drawn and split into addressee and sender, then checked both
  // as recorded glyphs and as ink on a rendered page.
  void entriesAreSetAsATypesetterWould() {
    // Mincho at 12 points, upright.
    const layout::FontChoice font{std::u32string(layout::kMincho), 12.0F, false};
    // Scale of kBai twips per millimetre with no offset, so glyph coordinates are twips from the
    // card's top-left.
    const layout::Target target{kBai, 0, 0};
    int caseNumber = 0;
    for (const Case& c : cases()) {
      ++caseNumber;
      const QByteArray name(c.name);
      const address::BookEntry entry = entryOf(c);
      address::CurrentCard card;
      // The entry is given a sender as comma-separated text. The card must come out as Made before
      // anything else is checked.
      QCOMPARE(card::makeCard({{}, &entry}, U"0,小松原　誠,,184-0013,東京都小金井市前原町3-12-7,",
                              true, card, c.zero),
               card::CardOutcome::Made);
      layout::RecordingSurface whole;
      card::drawCard(whole, card, font, true, target, card::Sheet::Paper);
      layout::RecordingSurface addressee;
      // The addressee and the sender are drawn again on their own, so the whole card can be
      // compared against them.
      layout::atenaBook(addressee, card.book, font, true, target);
      layout::RecordingSurface sender;
      layout::sasidasi(sender, card.sender, font, true, target);
      // The card prints the entry's own addressee, then the sender.
      QVERIFY2(whole.ops().size() == addressee.ops().size() + sender.ops().size(), name);
      // Only the leading ops are compared, by kind and text, which fixes that the addressee comes
      // first. The sender's ops are checked only by count.
      QVERIFY2(std::equal(addressee.ops().begin(), addressee.ops().end(), whole.ops().begin(),
                          [&](const auto& a, const auto& b) {
                            return a.kind() == b.kind() && addressee.text(a) == whole.text(b);
                          }),
               name);

      // With POMEKI_BOOK_CARDS_OUT set, each whole card with its guide frame is kept there as
      // a PDF file to look at (the pictures of the README are made from them).
      if (const QString out = qEnvironmentVariable("POMEKI_BOOK_CARDS_OUT"); !out.isEmpty()) {
        layout::RecordingSurface framed;
        card::drawCard(framed, card, font, true, target, card::Sheet::Preview);
        QDir().mkpath(out);
        // Copies are named by the zero-padded case number, for example card03.pdf for the third
        // case.
        QFile::copy(pdfOf(folder_, QStringLiteral("framed%1").arg(caseNumber), framed),
                    out + QStringLiteral("/card%1.pdf").arg(caseNumber, 2, 10, QLatin1Char('0')));
      }
      // All text checks use the addressee alone, so sender text cannot satisfy present or trip
      // absent.
      const std::vector<Glyph> glyphs = glyphsOf(addressee);
      std::u32string all;
      for (const Glyph& g : glyphs) all += g.text;
      for (char32_t ch : c.present) {
        QVERIFY2(all.find(ch) != std::u32string::npos,
                 name + " lacks " + QString::fromUcs4(&ch, 1).toUtf8());
      }
      for (char32_t ch : c.absent) {
        QVERIFY2(all.find(ch) == std::u32string::npos,
                 name + " has " + QString::fromUcs4(&ch, 1).toUtf8());
      }

      // The name columns: found by the first character of each given name.
      std::vector<double> givenTops, givenEnds, honorificBottoms;
      // Horizontal extent of all name columns, used for the centring check.
      double left = 1e9, right = -1e9;
      for (const Column& col : c.columns) {
        const QByteArray what = name + " " + QString::fromStdU32String(col.given).toUtf8();
        std::vector<const Glyph*> starts;
        for (const Glyph& g : glyphs) {
          // The first character must match exactly one vertical glyph. Two given names starting
          // with the same character, or the same character elsewhere, would fail the next check.
          if (g.vertical && g.text.front() == col.given.front()) starts.push_back(&g);
        }
        QVERIFY2(starts.size() == 1, what + " is not found once");
        const Glyph& start = *starts.front();
        std::vector<const Glyph*> column;
        for (const Glyph& g : glyphs) {
          // The column is every vertical glyph at exactly the start's x from the start downward,
          // sorted by y. Exact equality relies on the layout placing a column's glyphs at one x.
          if (g.vertical && g.x == start.x && g.y >= start.y) column.push_back(&g);
        }
        std::sort(column.begin(), column.end(), [](auto* a, auto* b) { return a->y < b->y; });
        std::u32string text;
        for (const Glyph* g : column) text += g->text;
        // Anything else set in that column below the name, such as a repeated honorific, makes
        // this read differently.
        QVERIFY2(text == col.given + col.honorific,
                 what + " reads " + QString::fromStdU32String(text).toUtf8());
        // Never squeezed: each character at least a cell below the one before.
        for (std::size_t i = 1; i < column.size(); ++i) {
          // One twip of tolerance allows for rounding in the positions.
          QVERIFY2(column[i]->y - column[i - 1]->y >= column[i]->em - 1, what);
        }
        givenTops.push_back(start.y);
        // The y of the given name's last character. One-character names are skipped because they
        // have nothing to spread.
        if (c.spacedOut && col.given.size() > 1)
          givenEnds.push_back(column[col.given.size() - 1]->y);
        // Honorifics must end level; their bottom is the last glyph's y plus its em.
        if (!col.honorific.empty())
          honorificBottoms.push_back(column.back()->y + column.back()->em);
        left = std::min(left, start.x);
        right = std::max(right, start.x + start.em);
      }
      // Max minus min in millimetres, or 0 for an empty list.
      auto spread = [](const std::vector<double>& v) {
        return v.empty() ? 0.0
                         : mm(*std::max_element(v.begin(), v.end()) -
                              *std::min_element(v.begin(), v.end()));
      };
      QVERIFY2(spread(givenTops) <= 0.1, name + " given names' tops");
      QVERIFY2(spread(givenEnds) <= 0.1, name + " given names spaced out to the longest");
      QVERIFY2(spread(honorificBottoms) <= 0.1, name + " honorifics' bottoms");
      // The name columns together must be centred within 0.2 mm of 50 mm, the middle of the 100 mm
      // card.
      QVERIFY2(std::abs(mm(left + right) / 2 - 50) <= 0.2,
               name + " centred at " + QByteArray::number(mm(left + right) / 2));

      // The ink, printed to PDF: the addressee's glyphs on one page, the sender's on another.
      const QString base = QStringLiteral("case%1").arg(caseNumber);
      // Addressee and sender are rendered on separate pages, so one bounding box of the sender's
      // ink can be tested against every addressee glyph.
      const QImage page = rendered(pdfOf(folder_, base, addressee));
      const QImage senderPage = rendered(pdfOf(folder_, base + QStringLiteral("-sender"), sender));
      QVERIFY2(!page.isNull() && !senderPage.isNull(), name);
      const QRect senderInk = uitest::inkBox(senderPage, senderPage.rect());
      QVERIFY2(!senderInk.isEmpty(), name);
      // The whole card, and the postcode boxes' area from 44 to 92 mm across and 11 to 19 mm down.
      const QRect cardRect = pxRect(0, 0, 100 * kBai, 148 * kBai);
      const QRect postcodeBoxes = pxRect(44 * kBai, 11 * kBai, 48 * kBai, 8 * kBai);
      const std::vector<QRect> ink = inkOf(page, glyphs);
      std::map<double, QRect> columns;  // by the cells' left edge
      for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (ink[i].isEmpty()) continue;
        const QByteArray what = name + " " + QString::fromStdU32String(glyphs[i].text).toUtf8();
        QVERIFY2(cardRect.contains(ink[i]), what + " off the card");
        QVERIFY2(!ink[i].intersects(senderInk), what + " in the sender block");
        // Horizontal glyphs are the postcode digits, so they are exempt from the postcode and
        // column checks.
        if (!glyphs[i].vertical) continue;  // the postcode digits belong in their boxes
        QVERIFY2(!ink[i].intersects(postcodeBoxes), what + " in the postcode boxes");
        // Ink is merged per column, keyed by the exact left edge of its cells.
        columns[glyphs[i].x] |= ink[i];
      }
      // Every pair of columns is compared, not just neighbours, so any overlap between column inks
      // fails.
      for (auto a = columns.begin(); a != columns.end(); ++a) {
        for (auto b = std::next(a); b != columns.end(); ++b) {
          QVERIFY2(!a->second.intersects(b->second),
                   name + " columns at " + QByteArray::number(mm(a->first)) + " and " +
                       QByteArray::number(mm(b->first)) + " touch");
        }
      }
    }
  }

  // A book's sender, the one its addressee's 差出人番号 names, is set whole: its name and the
  // joint name beside it, in the editor's preview and on paper, every name's ink inside the
  // sender block and clear of the addressee, the sender's address and its postcode.
  void aBookSenderIsSetWholeInItsBlock() {
    // Run once without and once with a joint family name on the sender.
    for (const char* jointFamily : {"", "佐々木"}) {
      const QByteArray name = QByteArray("joint family '") + jointFamily + "'";
      address::AddressBook book = address::AddressBook::withAllColumns();
      // Every entry gets the same postcode and address. The returned pointer is used to add fields
      // after creation.
      auto add = [&](long long id, const char* role, const char* family, const char* given) {
        return &fixtures::addEntry(book, id, role, family, given,
                                   {"184-0013", "小金井市", "前原町3-12-7"});
      };
      // A second sender whose name, 佐藤, must never be set; it shows the addressee's sender number,
      // not the first sender, is used.
      add(1, "差出人", "佐藤", "一");
      address::BookEntry* sender = add(2, "差出人", "長谷川", "美智子");
      (*sender)[address::jointFamily(0)] = jointFamily;
      (*sender)[address::jointGiven(0)] = "健";
      (*sender)[Field::Building] = "梅田ビル";
      (*add(3, "", "山田", "太郎"))[Field::Sender] = "2";
      // The expected names in set order: main name, then the joint family if there is one, then
      // the joint given name.
      const std::u32string names =
          std::u32string(U"長谷川美智子") + (*jointFamily != 0 ? U"佐々木" : U"") + U"健";

      // The editor's preview of the addressee and of the sender itself.
      for (std::size_t place : {std::size_t{2}, std::size_t{1}}) {
        layout::RecordingSurface preview;
        ui::drawBookCard(preview, book, place, card::PrintSettings{}, card::PrintArea{});
        std::u32string text;
        // Glyph texts are joined in drawing order, so the names must be drawn contiguously and in
        // this order to be found.
        for (const auto& g : preview.glyphs()) text += g.text;
        QVERIFY2(text.find(names) != std::u32string::npos,
                 name + " " + QString::fromStdU32String(text).toUtf8());
        QVERIFY2(text.find(U"佐藤") == std::u32string::npos, name);
      }

      // On paper, measured in a PDF file.
      address::CurrentCard card;
      // The sender comes from the book here, and the text sender is left empty.
      QCOMPARE(card::makeCard({{}, &book.entries[2], book.senderOf(book.entries[2])}, {}, true,
                              card, layout::Zero::Circle),
               card::CardOutcome::Made);
      const layout::FontChoice font;
      const layout::Target target{kBai, 0, 0};
      layout::RecordingSurface addressee;
      layout::atenaBook(addressee, card.book, font, true, target);
      layout::RecordingSurface senderBlock;
      layout::sasidasiBook(senderBlock, card.bookSender, font, true, target);
      layout::RecordingSurface whole;
      card::drawCard(whole, card, font, true, target, card::Sheet::Paper);
      // Addressee and book sender together account for every op on the whole card.
      QCOMPARE(whole.ops().size(), addressee.ops().size() + senderBlock.ops().size());

      const std::vector<Glyph> glyphs = glyphsOf(senderBlock);
      const QImage page =
          rendered(pdfOf(folder_, QStringLiteral("sender-") + jointFamily, senderBlock));
      const QImage addresseePage =
          rendered(pdfOf(folder_, QStringLiteral("addressee-") + jointFamily, addressee));
      QVERIFY(!page.isNull() && !addresseePage.isNull());
      const QRect addresseeInk = uitest::inkBox(addresseePage, addresseePage.rect());
      const std::vector<QRect> ink = inkOf(page, glyphs);
      // The room allowed for the names: 3 to 25 mm across, 72 to 114 mm down.
      const QRect block = pxRect(3 * kBai, 72 * kBai, 22 * kBai, 42 * kBai);
      std::u32string set;
      for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // Vertical glyphs left of 28 mm count as the sender's names; everything else is address or
        // postcode.
        const bool isName = glyphs[i].vertical && mm(glyphs[i].x) < 28;
        if (!isName) continue;
        set += glyphs[i].text;
        const QByteArray what = name + " " + QString::fromStdU32String(glyphs[i].text).toUtf8();
        // Every name glyph must leave ink.
        QVERIFY2(!ink[i].isEmpty(), what);
        QVERIFY2(block.contains(ink[i]), what + " outside the names' room");
        QVERIFY2(!ink[i].intersects(addresseeInk), what + " on the addressee");
        for (std::size_t j = 0; j < glyphs.size(); ++j) {
          // Name glyphs are checked against every other glyph's ink, but not against each other.
          const bool other = !(glyphs[j].vertical && mm(glyphs[j].x) < 28);
          QVERIFY2(!other || !ink[i].intersects(ink[j]), what + " on the address or postcode");
        }
      }
      // The names set must be exactly the expected ones, in order, with nothing extra.
      QVERIFY2(set == names, name + " " + QString::fromStdU32String(set).toUtf8());
    }
  }

  // A long address goes on in a third column rather than below the smallest size, and the
  // building keeps a column of its own.
  void aLongAddressTakesAThirdColumn() {
    // No honorific and no postcode are set. Only the address length matters here.
    address::BookEntry entry;
    entry[Field::Family] = "山田";
    entry[Field::Given] = "太郎";
    entry[Field::Prefecture] = "神奈川県";
    entry[Field::City] = "横浜市西区みなとみらい";
    entry[Field::Street] =
        "二丁目三番一号クイーンズスクエア横浜アット東棟業務用区画および西棟共用部南側通路奥";
    entry[Field::Building] = "タワー";
    address::CurrentCard card;
    // The outcome is not checked; the layout below is what is tested.
    card::makeCard({{}, &entry}, U"0,,,,,", true, card, layout::Zero::Circle);
    layout::RecordingSurface drawn;
    layout::atenaBook(drawn, card.book, layout::FontChoice{}, true, {kBai, 0, 0});
    // Keyed by left edge, so each column counts once. Sizes are truncated to whole points.
    std::map<double, int> sizes;  // the address columns' left edges, right of the names
    for (const auto& g : drawn.glyphs()) {
      // Vertical glyphs right of 60 mm are taken as the address columns.
      if (g.vertical && mm(g.x) > 60) sizes[g.x] = g.fontSize;
    }
    // The address must fill exactly three columns.
    QCOMPARE(sizes.size(), std::size_t{3});
    for (const auto& [x, points] : sizes)
      QCOMPARE(points, static_cast<int>(std::floor(kBai * 6 / 40)));
  }
};

// Runs the slots in declaration order. initTestCase runs first, so folder_ is prepared before any
// PDF is written.
QTEST_MAIN(BookCardsTest)
#include "book_cards_test.moc"
