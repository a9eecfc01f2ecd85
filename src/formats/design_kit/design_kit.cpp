/*
 * Converts between the card-design application's CSV and this program's contacts and book.
 * readDesignKit takes the first record as the header and resolves every column index once. It then
 * builds each later record into one Contact for builder.add, using readHistory for the 送受履歴 cell
 * and noting what it leaves out. designKitCsv goes the other way: it writes a byte order mark, a
 * fixed header and one CR LF row per non-sender entry, with notes for what the layout cannot hold.
 */
#include "formats/design_kit/design_kit.h"

#include <array>
#include <optional>
#include <string>

#include "book/book_marks.h"
#include "text/blanks.h"
#include "text/csv_cell.h"
#include "text/csv_rows.h"
#include "text/groups.h"
#include "text/mark_words.h"
#include "text/unicode.h"

namespace pomeki::addressbook {

namespace {

// The columns of one side of a card: home (自宅欄) or company (会社欄).
struct Side {
  int postcode, prefecture, city, street, building;
  std::array<std::array<int, 4>, 3> joints;  // family, given, full name, honorific
};

Side sideColumns(const text::CsvColumns& columns, const std::string& address,
                 const std::string& box, int firstJoint) {
  Side side{};
  side.postcode = columns.find("郵便番号(" + box + ")");
  side.prefecture = columns.find(address + "(都道府県)");
  side.city = columns.find(address + "(市区町村)");
  side.street = columns.find(address + "(番地等)");
  side.building = columns.find(address + "(建物名)");
  // Home reads 連名1 to 3 and company 連名4 to 6 because the callers pass 1 or 4 as `firstJoint`; for
  // example, i = 1 with firstJoint 4 looks up 連名5(姓:会社欄).
  for (int i = 0; i < 3; ++i) {
    const std::string n = "連名" + std::to_string(firstJoint + i) + "(";
    auto& joint = side.joints[static_cast<std::size_t>(i)];
    joint[0] = columns.find(n + "姓:" + box + ")");
    joint[1] = columns.find(n + "名:" + box + ")");
    joint[2] = columns.find(n + "姓名:" + box + ")");
    joint[3] = columns.find(n + "敬称:" + box + ")");
  }
  return side;
}

std::u32string field(const text::CsvRecord& record, int column) {
  return text::fromUtf8(text::CsvColumns::value(record, column));
}

// The joint names of one side that have any name.
std::vector<JointName> joints(const text::CsvRecord& record, const Side& side) {
  std::vector<JointName> out;
  for (const auto& columns : side.joints) {
    JointName joint{field(record, columns[0]), field(record, columns[1]), field(record, columns[2]),
                    field(record, columns[3])};
    // A joint with only an honorific is dropped; a family, given or full name keeps it.
    if (!text::isBlank(joint.family) || !text::isBlank(joint.given) || !text::isBlank(joint.full)) {
      out.push_back(std::move(joint));
    }
  }
  return out;
}

bool hasAddress(const text::CsvRecord& record, const Side& side) {
  // Names are not looked at: a side has an address when any of its five address columns holds more
  // than blanks.
  for (int column : {side.postcode, side.prefecture, side.city, side.street, side.building}) {
    if (!text::isBlank(field(record, column))) return true;
  }
  return false;
}

std::u32string jointList(const std::vector<JointName>& list) {
  std::u32string out;
  for (const auto& joint : list) {
    if (!out.empty()) out += U"、";
    // Each joint is shown by its given name, else its full name, else its family name, joined with
    // 、 for the note of dropped joint names.
    out += text::isBlank(joint.given) ? (text::isBlank(joint.full) ? joint.family : joint.full)
                                      : joint.given;
  }
  return out;
}

// The year of four digits (ASCII or full-width) at `at`, or 0.
int yearAt(std::u32string_view text, std::size_t at) {
  int year = 0;
  // Full-width digits are mapped onto ASCII first, so ２０２５ reads as 2025. A non-digit, or the end
  // of the text within the four places, gives 0, and so does 0000, which then counts as no year.
  for (std::size_t i = at; i < at + 4; ++i) {
    if (i >= text.size()) return 0;
    char32_t c = text[i];
    if (c >= U'０' && c <= U'９') c = U'0' + (c - U'０');
    if (c < U'0' || c > U'9') return 0;
    year = year * 10 + static_cast<int>(c - U'0');
  }
  return year;
}

}  // namespace

bool readHistory(std::u32string_view text, std::vector<HistoryMark>& out) {
  if (text::isBlank(text)) return true;
  // Each year of four digits is followed by the words of its marks, up to the next year.
  std::vector<std::pair<int, std::size_t>> years;
  // A year is taken only at the last four-digit window of a run of digits: in "12025送" the window
  // 1202 is passed over because 2025 follows. Then i += 3 and the loop's ++i jump past the year
  // just taken.
  for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
    if (const int year = yearAt(text, i);
        year != 0 && (i + 4 == text.size() || yearAt(text, i + 1) == 0)) {
      years.emplace_back(year, i);
      i += 3;
    }
  }
  if (years.empty()) return false;
  // A year's words run from just after its digits to the start of the next year or the end: in
  // "2025送受 2026送", 2025 gets "送受 " and 2026 gets "送".
  for (std::size_t y = 0; y < years.size(); ++y) {
    const std::size_t from = years[y].second + 4;
    const std::size_t to = y + 1 < years.size() ? years[y + 1].second : text.size();
    const std::u32string_view words = text.substr(from, to - from);
    bool any = false;
    // A mark is named by the first character of its word: 喪 for 喪中.
    for (std::size_t m = 0; m < text::kMarkWords.size(); ++m) {
      if (words.find(text::fromUtf8(text::kMarkWords[m]).front()) == std::u32string_view::npos) {
        continue;
      }
      out.push_back({years[y].first, static_cast<int>(m)});
      any = true;
    }
    if (!any) return false;
  }
  return true;
}

void readDesignKit(std::string_view utf8, ContactSink& builder) {
  // Empty until the first record, which is the header; the indices below are set from it once and
  // used for every later record.
  std::optional<text::CsvColumns> columns;
  Side home{};
  Side company{};
  int family = -1, given = -1, listName = -1, honorific = -1;
  int companyName = -1, department = -1, title = -1;
  int familyReading = -1, givenReading = -1, category = -1, history = -1;
  Contact contact;
  text::CsvReader reader;
  // An unclosed quote becomes a refusal of that record in the sink, and the reader's progress
  // callback asks the sink's goOn.
  reader.onUnclosedQuote = [&](std::size_t record, std::size_t quote, bool resumed) {
    builder.refuse(record, text::unclosedQuoteNote(quote, resumed));
  };
  reader.goOn = [&](std::size_t done) { return builder.goOn(done); };
  reader.onRecord = [&](const text::CsvRecord& record, std::size_t line) {
    if (!columns) {
      columns.emplace(record);
      home = sideColumns(*columns, "自宅住所", "自宅欄", 1);
      company = sideColumns(*columns, "会社住所", "会社欄", 4);
      family = columns->find("氏名(姓)");
      given = columns->find("氏名(名)");
      listName = columns->find("リスト表示用氏名");
      honorific = columns->find("敬称");
      companyName = columns->find("会社名(会社欄)");
      department = columns->find("部署名(会社欄)");
      title = columns->find("役職(会社欄)");
      familyReading = columns->find("フリガナ(姓)");
      givenReading = columns->find("フリガナ(名)");
      category = columns->find("カテゴリ");
      history = columns->find("送受履歴");
      return;
    }
    // `contact` is shared across records, so it is reset first and nothing of the previous record
    // carries over.
    contact = Contact{};
    contact.line = line;
    contact.family = field(record, family);
    contact.given = field(record, given);
    contact.full = field(record, listName);
    contact.honorific = field(record, honorific);
    contact.familyReading = field(record, familyReading);
    contact.givenReading = field(record, givenReading);
    contact.company = field(record, companyName);
    contact.department = field(record, department);
    contact.title = field(record, title);
    contact.groups = field(record, category);
    const std::u32string historyText = field(record, history);
    // When the history cannot be made into marks, its text is kept in the memo under 送受履歴 and a
    // note says so.
    if (!readHistory(historyText, contact.history)) {
      contact.memo = U"送受履歴：" + historyText;
      contact.notes.push_back(U"送受履歴「" + historyText + U"」を年ごとの印にできませんでした");
    }
    // The company, department and title that are not blank are also joined with a full-width space
    // into one organisation line.
    for (int column : {companyName, department, title}) {
      const std::u32string part = field(record, column);
      if (text::isBlank(part)) continue;
      if (!contact.organisation.empty()) contact.organisation += U'　';
      contact.organisation += part;
    }

    const bool atHome = hasAddress(record, home);
    const bool atCompany = hasAddress(record, company);
    // The home box is used when it has an address or when neither box has one; only a company
    // address without a home address switches boxes, and either way a note tells of the address
    // left aside.
    const Side& used = atHome || !atCompany ? home : company;
    const Side& other = &used == &home ? company : home;
    contact.postcode = field(record, used.postcode);
    contact.region = field(record, used.prefecture);
    contact.locality = field(record, used.city);
    contact.street = field(record, used.street);
    contact.extended = field(record, used.building);
    contact.joints = joints(record, used);
    if (&used == &company) contact.notes.push_back(U"自宅の住所がないため会社の住所にしました");
    if (&used == &home && atCompany) contact.notes.push_back(U"会社の住所を省きました");
    std::vector<JointName> otherJoints = joints(record, other);
    // The joint names of a box without an address of its own belong to no other card: they
    // follow those of the box used, as joint names 4 and 5 of a long list are written.
    if (!hasAddress(record, other)) {
      contact.joints.insert(contact.joints.end(), otherJoints.begin(), otherJoints.end());
      otherJoints.clear();
    }
    // Joint names of a box with its own address are dropped, and the note lists them through
    // jointList.
    if (!otherJoints.empty()) {
      contact.notes.push_back((&other == &home ? U"自宅欄の連名（" : U"会社欄の連名（") +
                              jointList(otherJoints) + U"）を省きました");
    }
    // Only names, organisation, an address or a joint name make a contact; a record with just
    // readings, honorific, groups or history is dropped without a note.
    if (text::isBlank(contact.family) && text::isBlank(contact.given) &&
        text::isBlank(contact.full) && text::isBlank(contact.organisation) && !atHome &&
        !atCompany && contact.joints.empty()) {
      return;  // an empty record is no contact
    }
    builder.add(contact);
  };
  text::readCsvRecords(utf8, reader);
}

std::string designKitCsv(const address::AddressBook& book, std::vector<std::u32string>& notes) {
  using address::Field;
  static constexpr std::string_view kHeader =
      "氏名(姓),氏名(名),フリガナ(姓),フリガナ(名),リスト表示用氏名,リスト表示用フリガナ,"
      "郵便番号(自宅欄),自宅住所(都道府県),自宅住所(市区町村),自宅住所(番地等),自宅住所(建物名),"
      "会社名(会社欄),部署名(会社欄),役職(会社欄),郵便番号(会社欄),会社住所(都道府県),"
      "会社住所(市区町村),会社住所(番地等),会社住所(建物名),敬称,"
      "連名1(姓:自宅欄),連名1(名:自宅欄),連名1(姓名:自宅欄),連名1(敬称:自宅欄),"
      "連名2(姓:自宅欄),連名2(名:自宅欄),連名2(姓名:自宅欄),連名2(敬称:自宅欄),"
      "連名3(姓:自宅欄),連名3(名:自宅欄),連名3(姓名:自宅欄),連名3(敬称:自宅欄),"
      "連名4(姓:会社欄),連名4(名:会社欄),連名4(姓名:会社欄),連名4(敬称:会社欄),"
      "連名5(姓:会社欄),連名5(名:会社欄),連名5(姓名:会社欄),連名5(敬称:会社欄),"
      "連名6(姓:会社欄),連名6(名:会社欄),連名6(姓名:会社欄),連名6(敬称:会社欄),カテゴリ,"
      "送受履歴\r\n";
  // The UTF-8 byte order mark comes first, then the fixed header; each row must add its cells in
  // the header's order, 46 in all.
  std::string out = "\xEF\xBB\xBF" + std::string(kHeader);
  for (const auto& entry : book.entries) {
    // Sender entries are never written; `who` names the entry in its notes.
    if (entry.isSender()) continue;
    const std::u32string who =
        text::fromUtf8(entry[address::Field::Family] + entry[address::Field::Given]);
    std::vector<std::string> cells;
    auto cell = [&](std::string_view value) { cells.emplace_back(value); };
    cell(entry[address::Field::Family]);
    cell(entry[address::Field::Given]);
    cell(entry[address::Field::FamilyReading]);
    cell(entry[address::Field::GivenReading]);
    // The list display name has a full-width space between family and given name only when both
    // are present; the reading is joined without one.
    cell(entry[address::Field::Family].empty() || entry[address::Field::Given].empty()
             ? entry[address::Field::Family] + entry[address::Field::Given]
             : entry[address::Field::Family] + "　" + entry[address::Field::Given]);
    cell(entry[address::Field::FamilyReading] + entry[address::Field::GivenReading]);
    for (Field f : {address::Field::Postcode, address::Field::Prefecture, address::Field::City,
                    address::Field::Street, address::Field::Building}) {
      cell(entry[f]);
    }
    cell(entry[address::Field::Company]);
    cell(entry[address::Field::Department]);
    cell(entry[address::Field::Title]);
    // The five company address cells stay empty, so every entry's address is in the home box.
    for (int i = 0; i < 5; ++i) cell("");
    cell(entry[address::Field::Honorific]);
    // Joint names 1 to 3 in the home box, 4 and 5 in the company's; the application reads those
    // of the box whose address it uses, the home box here.
    for (std::size_t j = 0; j < 6; ++j) {
      // Six joint slots of four cells each are written, with the full name left empty. Slots from
      // kJointNames on are blank, and a filled slot from the fourth on lies under company-box
      // columns, which the note records.
      const bool there = j < address::kJointNames;
      cell(there ? entry[address::jointFamily(j)] : "");
      cell(there ? entry[address::jointGiven(j)] : "");
      cell("");
      cell(there ? entry[address::jointHonorific(j)] : "");
      if (there && j >= 3 &&
          !(entry[address::jointFamily(j)] + entry[address::jointGiven(j)]).empty()) {
        notes.push_back(who + U"：連名" + text::fromUtf8(std::to_string(j + 1)) + U"「" +
                        text::fromUtf8(entry[address::jointGiven(j)]) + U"」は会社欄に入れました");
      }
    }
    cell(entry[address::Field::Groups]);
    // The history is built by historyText from the book's marks for this entry; a memo has no
    // column and only gets a note.
    cell(text::toUtf8(address::historyText(entry, book)));
    if (!entry[address::Field::Memo].empty())
      notes.push_back(who + U"：メモは書き出せませんでした");
    // Cells are joined with commas through appendCsvCell, and each row ends in CR LF like the
    // header.
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out += ',';
      text::appendCsvCell(out, cells[i]);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace pomeki::addressbook
