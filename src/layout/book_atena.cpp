#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "layout/card_face.h"
#include "layout/character_runs.h"
#include "layout/name_columns.h"
#include "layout/postcode.h"

namespace pomeki::layout {

namespace {

using detail::cells;
using detail::kGroupGap;
using detail::NameColumn;
using std::u32string_view;
constexpr double kSmallest = detail::kSmallestSize;

// Layout millimetres of the card (100 wide, 148 tall, the postcode boxes at its top right, the
// stamp at its top left and the sender block at its lower left).
constexpr double kCentre = 50;        // the card's vertical centre line
constexpr double kNameTop = 32;       // the top of the first cell of a name column
constexpr double kBottom = 138;       // no cell of the addressee ends lower
constexpr double kAddressTop = 20;    // the first address cell starts one step lower
constexpr double kAddressX = 85;      // the first address column's left edge
constexpr double kAddressPitch = 10;  // from one address column to the next, at most
constexpr std::size_t kAddressColumns = 3;
constexpr double kSenderColumnX = 33;  // the left edge of the sender's first address column
constexpr double kLeftEdge = 6;        // the name area's left end with no sender block

// Honorifics a name may already end with, and titles that are honorifics themselves.
constexpr u32string_view kHonorifics[] = {U"様",     U"殿",   U"先生", U"くん",
                                          U"ちゃん", U"さん", U"御中"};
constexpr u32string_view kHonorificTitles[] = {U"先生"};
// What a joint name may be instead of a person: the first name's whole household.
constexpr u32string_view kHouseholds[] = {U"ご家族", U"ご一同", U"御家族", U"御一同"};
constexpr u32string_view kSama = U"様";
constexpr u32string_view kOnchu = U"御中";
constexpr std::size_t kShortTitle = 4;  // a longer title takes a column of its own

bool endsWithHonorific(u32string_view text) {
  return std::any_of(std::begin(kHonorifics), std::end(kHonorifics),
                     [&](u32string_view h) { return text.ends_with(h); });
}

bool isHonorificTitle(u32string_view title) {
  return std::find(std::begin(kHonorificTitles), std::end(kHonorificTitles), title) !=
         std::end(kHonorificTitles);
}

// The household a joint name stands for ("ご家族" of "ご家族様"), or empty.
u32string_view household(const address::CardName& name) {
  if (!name.family.empty()) return {};
  u32string_view given = name.given;
  if (given.ends_with(kSama)) given.remove_suffix(kSama.size());
  for (u32string_view h : kHouseholds) {
    if (given == h) return h;
  }
  return {};
}

// The honorific set after a name: its own, none when the name already ends with one, and the
// title instead when the title is an honorific itself (never 様 after 先生, never two).
u32string_view honorificOf(const address::CardName& name, u32string_view honorificTitle) {
  if (!honorificTitle.empty()) return honorificTitle;
  const u32string_view last = name.given.empty() ? name.family : name.given;
  if (endsWithHonorific(last)) return {};
  return name.honorific;
}

// A column of the organisation at the smaller size: company, department or a long title,
// `lower` steps below the name's top.
struct OrgColumn {
  u32string_view text;
  double lower = 0;
};

constexpr std::size_t kMaxNames = 1 + address::kJointNames;
constexpr std::size_t kMaxOrg = 6;

using Runs = detail::Runs<4 * kMaxNames + kMaxOrg + 4>;

// The texts of the name area, read once for every size tried.
struct NameArea {
  std::array<NameColumn, kMaxNames> names{};
  std::size_t nameCount = 0;
  bool organisation = false;  // the names are the company and department, 御中 at the end
  u32string_view company;
  u32string_view department;
  u32string_view longTitle;
};

NameArea nameAreaOf(const address::BookAddressee& a) {
  NameArea area;
  area.organisation =
      (a.toOrganisation || a.nameCount == 0) && !(a.company.empty() && a.department.empty());
  if (area.organisation) {
    for (u32string_view text : {u32string_view(a.company), u32string_view(a.department)}) {
      if (!text.empty()) area.names[area.nameCount++] = {{}, {}, text, {}};
    }
    area.names[area.nameCount - 1].honorific = kOnchu;
    return area;
  }
  area.company = a.company;
  area.department = a.department;
  const bool titleIsHonorific = isHonorificTitle(a.title);
  if (!titleIsHonorific && a.title.size() > kShortTitle) area.longTitle = a.title;
  for (std::size_t i = 0; i < a.nameCount; ++i) {
    const address::CardName& name = a.names[i];
    if (i > 0) {
      if (const u32string_view h = household(name); !h.empty()) {
        // The household stands instead of the other joint names.
        area.names[1] = {{}, {}, h, kSama};
        area.nameCount = 2;
        break;
      }
    }
    NameColumn& column = area.names[area.nameCount++];
    column = detail::nameColumnOf(name, a.names[0], i > 0);
    column.honorific = honorificOf(name, i == 0 && titleIsHonorific ? a.title : u32string_view());
    if (i == 0 && !titleIsHonorific && a.title.size() <= kShortTitle) column.title = a.title;
  }
  return area;
}

// The kind of script of a character, for breaking a name where the script changes.
int scriptOf(char32_t c) {
  if (c >= U'\u3040' && c <= U'\u309F') return 1;                  // hiragana
  if ((c >= U'\u30A0' && c <= U'\u30FF') || c == U'ｰ') return 2;   // katakana
  if ((c >= U'\u4E00' && c <= U'\u9FFF') || c == U'々') return 3;  // kanji
  return 0;
}

// Where a text too long for a column of `capacity` characters breaks: after a blank, else where
// the script changes (between the kana and the kanji of a name), in the last third of the
// column; else at the column's end.
std::size_t breakAt(u32string_view text, std::size_t capacity) {
  if (text.size() <= capacity) return text.size();
  const std::size_t earliest = std::max<std::size_t>(1, capacity * 2 / 3);
  const std::size_t blank = text.substr(0, capacity + 1).find_last_of(U"　 ");
  if (blank != u32string_view::npos && blank >= earliest) return blank;
  for (std::size_t at = capacity; at >= earliest; --at) {
    if (scriptOf(text[at - 1]) != scriptOf(text[at])) return at;
  }
  return capacity;
}

// A text in columns of at most `capacity` characters, each later one a step lower and so one
// character shorter (breakAt tells where). The last column there is room for takes the rest,
// however long: nothing is left out.
std::size_t splitOrg(u32string_view text, std::size_t capacity, double lower,
                     std::array<OrgColumn, kMaxOrg>& out, std::size_t count) {
  while (!text.empty() && count < out.size()) {
    const std::size_t take = count + 1 == out.size() ? text.size() : breakAt(text, capacity);
    out[count++] = {text.substr(0, take), lower};
    text.remove_prefix(take);
    while (!text.empty() && (text.front() == U'　' || text.front() == U' ')) text.remove_prefix(1);
    lower += 1;
    capacity = capacity > 1 ? capacity - 1 : 1;
  }
  return count;
}

// Sets the name area at name size `nameFf` between xLeft and xRight; false when it does not
// fit there (a column too long or the columns too wide).
bool setNames(const NameArea& area, double nameFf, double chosen, double xLeft, double xRight,
              Runs& runs) {
  const double step = 0.5 * nameFf;
  const double orgFf = detail::organisationSize(nameFf, chosen);
  const double orgStep = 0.5 * orgFf;
  bool fits = true;

  // Heights: the titles above, the family names, the given names, the honorifics.
  const auto [familyLength, givenLength, honorificLength] =
      detail::longestOf(area.names.data(), area.nameCount);
  double titleHeight = 0;
  for (std::size_t i = 0; i < area.nameCount; ++i) {
    const NameColumn& c = area.names[i];
    if (!c.title.empty()) titleHeight = cells(c.title.size(), orgFf) + 0.5 * step;
  }
  const double familyGap = familyLength > 0 ? 0.5 * step : 0;
  const double givenTop = kNameTop + titleHeight + cells(familyLength, nameFf) + familyGap;
  const double givenEnd = givenTop + cells(givenLength, nameFf);
  const double honorificGap = 0.5 * step;
  const double honorificBottom =
      givenEnd + (honorificLength > 0 ? honorificGap + cells(honorificLength, nameFf) : 0);
  if (honorificBottom > kBottom) fits = false;

  // Widths: the name columns evenly spaced about the centre line.
  const double n = static_cast<double>(area.nameCount);
  const double gap = detail::nameColumnGap(step);
  const double width = n * step + (n - 1) * gap;
  const double namesLeft = area.nameCount > 0 ? kCentre - width / 2 : kCentre;
  const double namesRight = area.nameCount > 0 ? kCentre + width / 2 : kCentre;
  if (namesLeft < xLeft) fits = false;

  for (std::size_t i = 0; i < area.nameCount; ++i) {
    const NameColumn& c = area.names[i];
    const double x = namesRight - step - static_cast<double>(i) * (step + gap);
    if (!c.title.empty()) runs.add(c.title, x + (step - orgStep) / 2, kNameTop, orgFf);
    runs.add(c.family, x, givenTop - familyGap - cells(c.family.size(), nameFf), nameFf);
    // Spaced out to the longest given name; the organisation's names are not.
    const double advance =
        area.organisation ? step : detail::givenAdvance(c.given.size(), givenLength, step);
    runs.add(c.given, x, givenTop, nameFf, advance);
    runs.add(c.honorific, x, honorificBottom - cells(c.honorific.size(), nameFf), nameFf);
  }

  // The company, department and a long title, right to left, between the names and xRight.
  std::array<OrgColumn, kMaxOrg> org{};
  const std::size_t capacity = static_cast<std::size_t>((kBottom - kNameTop) / orgStep);
  std::size_t orgCount = splitOrg(area.company, capacity, 0, org, 0);
  orgCount = splitOrg(area.department, capacity, 0, org, orgCount);
  if (!area.longTitle.empty()) {
    // A column of its own, a character lower; too long for it, it is set smaller.
    const std::size_t before = orgCount;
    orgCount = splitOrg(area.longTitle, capacity - 1, 1, org, orgCount);
    if (orgCount > before + 1) fits = false;
  }
  const double m = static_cast<double>(orgCount);
  const double free = xRight - namesRight - m * orgStep;
  const double orgGap = orgCount > 0 ? free / (m + 1) : free;
  if (orgGap < kGroupGap) fits = false;
  for (std::size_t i = 0; i < orgCount; ++i) {
    const double x = xRight - static_cast<double>(i + 1) * (orgGap + orgStep);
    const double top = kNameTop + org[i].lower * orgStep;
    if (top + cells(org[i].text.size(), orgFf) > kBottom) fits = false;
    runs.add(org[i].text, x, top, orgFf);
  }
  return fits;
}

// Sets the address columns from the right: the address, continued in a second column a
// character lower when it does not fit one at the smallest size, then the building. Returns the
// left edge of the last column.
double setAddress(const address::BookAddressee& a, double chosen, Runs& runs) {
  const u32string_view address = a.address;
  const u32string_view building = a.building;
  // The size the length rule gives, no larger than what fits the longest column in the height,
  // but not below the smallest for that.
  constexpr double kHeight = kBottom - kAddressTop;
  const std::size_t longest = std::max(address.size(), building.size());
  const double fitting = std::floor(2 * kHeight / static_cast<double>(longest + 1));
  double ff = addressSize(chosen, address.size(), building.size());
  if (!(ff > 0)) ff = kSmallest;  // a size of no use: not a number
  ff = std::min(ff, std::max(fitting, std::min(ff, kSmallest)));
  auto capacity = [&](double size) {
    return static_cast<std::size_t>(std::max(1.0, std::floor(kHeight / (0.5 * size)) - 1));
  };
  const double step = 0.5 * ff;
  const std::size_t cap = capacity(ff);
  // The columns' left edges: the first where the five fields put it, the others closer as the
  // size goes down (two cells apart, ten millimetres at most).
  auto columnX = [&](std::size_t column) {
    return kAddressX - static_cast<double>(column) * std::min(kAddressPitch, 2 * step);
  };
  std::size_t column = 0;
  u32string_view rest = address;
  double end = kAddressTop + step;  // the bottom of the address's last cell
  const std::size_t addressColumns = kAddressColumns - (building.empty() ? 0 : 1);
  while (!rest.empty() && column < addressColumns) {
    const std::size_t lower = column == 0 ? 0 : 1;
    const bool last = column + 1 == addressColumns;
    const std::size_t take = last ? rest.size() : std::min(rest.size(), cap - lower);
    const double top = kAddressTop + step * static_cast<double>(1 + lower);
    runs.add(rest.substr(0, take), columnX(column), top, ff);
    end = top + cells(take, ff);
    rest.remove_prefix(take);
    ++column;
  }
  if (!building.empty()) {
    // Ends a step below the address, starting at least a step lower than it.
    const double top = std::max(kAddressTop + 2 * step, end + step - cells(building.size(), ff));
    runs.add(building, columnX(column), top, ff);
    ++column;
  }
  return columnX(std::max<std::size_t>(column, 1) - 1);
}

}  // namespace

void atenaBook(DrawingSurface& ob, const address::BookAddressee& addressee, const FontChoice& font,
               bool senderOn, const Target& target) {
  const auto [bai, dx, dy] = target;
  const double chosen = font.size;
  Runs runs;
  const double addressLeft = setAddress(addressee, chosen, runs);

  const NameArea area = nameAreaOf(addressee);
  const double xLeft =
      senderOn ? kSenderColumnX + 0.5 * std::floor(0.82 * chosen) + kGroupGap : kLeftEdge;
  const double xRight = addressLeft - kGroupGap;
  const std::size_t addressRuns = runs.count;
  // The largest name size at which everything fits, down to the smallest.
  // No column is taller than the name area, so no name is larger than one cell of its height.
  constexpr double kLargest = 2 * (kBottom - kNameTop);
  for (double ff = std::clamp(std::floor(1.64 * chosen), kSmallest, kLargest); ff >= kSmallest;
       ff -= 1) {
    runs.count = addressRuns;
    if (setNames(area, ff, chosen, xLeft, xRight, runs)) break;
  }

  runs.draw(ob, font, target);
  yokogaki(ob, postcodeDigits(addressee.postcode), bai, dx + 38, dy + 12, 10, 1.45, kPGothic,
           font.bold);
}

}  // namespace pomeki::layout
