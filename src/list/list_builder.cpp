/*
 * Turns contacts, in the order a reader finds them, into the entries of an imported five-field
 * list with a report. The constructor puts the heading entry and the sender entry first. Each add
 * then either leaves a contact out or appends one numbered line, noting what changed. refuse only
 * counts and notes an unreadable contact. finish, callable only on an rvalue, moves the list out,
 * so it comes last. notes_ decides whether notes about what only the five fields lose are kept;
 * line_ is a buffer reused across adds.
 */
#include "list/list_builder.h"

#include <utility>

#include "text/blanks.h"
#include "text/numbers.h"
#include "text/postcode_chars.h"
#include "text/unicode.h"

namespace pomeki::addressbook {

namespace {

constexpr char32_t kIdeographicSpace = U'　';

using text::isBlank;
using text::trimmed;

// Two parts with a full-width space between them, or the one that is there.
std::u32string joinedParts(std::u32string_view first, std::u32string_view second) {
  // Trimming before the check makes a part of blanks alone count as absent, so no lone full-width
  // space is added.
  first = trimmed(first);
  second = trimmed(second);
  std::u32string out(first);
  if (!first.empty() && !second.empty()) out.push_back(kIdeographicSpace);
  out += second;
  return out;
}

std::u32string quoted(std::u32string_view text) { return U"「" + std::u32string(text) + U"」"; }

// What cleaning a field changed.
struct Changes {
  bool comma = false;
  bool lineBreak = false;
};

// Appends a field: trimmed, line breaks as one full-width space, ASCII commas full-width.
void appendField(std::u32string& out, std::u32string_view field, Changes& changes) {
  // Trimming comes first, so a line break at either end of a field is dropped rather than turned
  // into a space.
  field = trimmed(field);
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char32_t c = field[i];
    if (c == U',') {
      out.push_back(U'，');
      changes.comma = true;
    } else if (c == U'\r' || c == U'\n') {
      if (c == U'\r' && i + 1 < field.size() && field[i + 1] == U'\n') ++i;
      out.push_back(kIdeographicSpace);
      changes.lineBreak = true;
    } else {
      out.push_back(c);
    }
  }
}

// Only digits and hyphens, as in "-001" or "000"; decides whether the sender text begins with a
// list number.
bool isListNumber(std::u32string_view text) {
  if (text.empty()) return false;
  for (char32_t c : text) {
    if (c != U'-' && (c < U'0' || c > U'9')) return false;
  }
  return true;
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

// Full-width digits fold to ASCII; hyphens, 〒 and blanks are skipped. Any other character, or a
// count other than seven digits, returns the trimmed text unchanged. For example, "1234567" gives
// "123-4567".
std::u32string normalisedPostcode(std::u32string_view postcode) {
  postcode = trimmed(postcode);
  std::u32string digits;
  for (char32_t c : postcode) {
    if (c >= U'０' && c <= U'９') c = U'0' + (c - U'０');
    if (isDigit(c)) {
      digits.push_back(c);
    } else if (!text::isHyphen(c) && c != U'〒' && !isBlank(c)) {
      return std::u32string(postcode);
    }
  }
  if (digits.size() != 7) return std::u32string(postcode);
  return digits.substr(0, 3) + U"-" + digits.substr(3);
}

ListBuilder::ListBuilder(std::u32string_view senderEntry, ImportProgress progress, ListNotes notes)
    : progress_(std::move(progress)), notes_(notes) {
  // The heading is entry 0 with number -001 and the sender entry 1 with number 000, so the first
  // addressee is entry 2 with number 1.
  list_.entries.push_back(U"-001," + std::u32string(kListHeading));
  const std::size_t comma = senderEntry.find(U',');
  // A leading list number is removed so that the sender always stands with number 000.
  if (comma != std::u32string_view::npos && isListNumber(senderEntry.substr(0, comma))) {
    senderEntry.remove_prefix(comma + 1);
  }
  // When only commas and blanks remain, the sender entry is stored as "000," alone and the report
  // marks it empty.
  bool empty = true;
  for (char32_t c : senderEntry) {
    if (c != U',' && !isBlank(c)) empty = false;
  }
  list_.report.senderEmpty = empty;
  list_.entries.push_back(U"000," + (empty ? std::u32string() : std::u32string(senderEntry)));
}

std::u32string contactName(const Contact& contact) {
  std::u32string display = joinedParts(contact.family, contact.given);
  if (display.empty()) display = trimmed(contact.full);
  if (display.empty()) display = trimmed(contact.organisation);
  if (display.empty()) display = trimmed(contact.company);
  if (display.empty()) display = U"（名前なし）";
  return display;
}

bool hasPostalAddress(const Contact& contact) {
  return !trimmed(contact.postcode).empty() || !trimmed(contact.region).empty() ||
         !trimmed(contact.locality).empty() || !trimmed(contact.street).empty() ||
         !trimmed(contact.extended).empty();
}

void ListBuilder::add(const Contact& contact) {
  ImportReport& report = list_.report;
  ++report.contacts;
  const std::u32string display = contactName(contact);

  if (!hasPostalAddress(contact)) {
    ++report.leftOut;
    report.notes.push_back(
        {0, display, U"郵便の住所がないため宛名に入れませんでした", contact.line});
    return;
  }

  // Only contacts that are kept are counted here, so leaving a contact out leaves no gap in the
  // numbers.
  const std::size_t number = ++report.addressees;
  auto note = [&](std::u32string text) {
    report.notes.push_back({number, display, std::move(text), contact.line});
  };
  // What only the five fields lose or change.
  auto fiveFieldNote = [&](std::u32string text) {
    // note always records; fiveFieldNote records only when notes_ is FiveFields.
    if (notes_ == ListNotes::FiveFields) note(std::move(text));
  };

  // Name, with the organisation standing in when there is no personal name.
  std::u32string name = joinedParts(contact.family, contact.given);
  if (name.empty()) name = trimmed(contact.full);
  bool organisationIsName = false;
  if (name.empty() && !trimmed(contact.organisation).empty()) {
    name = trimmed(contact.organisation);
    organisationIsName = true;
    fiveFieldNote(U"氏名がないため会社名を氏名にしました");
  }
  const std::u32string_view honorific = trimmed(contact.honorific);
  if (!honorific.empty() && honorific != U"様") {
    fiveFieldNote(U"敬称" + quoted(honorific) + U"を「様」にしました");
  }

  // The first joint name, given name only.
  std::u32string joint;
  std::vector<std::u32string> otherJoints;
  const std::u32string_view family = trimmed(contact.family);
  for (const JointName& j : contact.joints) {
    std::u32string given(trimmed(j.given));
    if (given.empty()) {
      std::u32string_view full = trimmed(j.full);
      // A joint with only a full name loses the main family name at its start: with family "山田", a
      // full name "山田 花子" gives "花子".
      if (!family.empty() && full.starts_with(family)) full = trimmed(full.substr(family.size()));
      given = full;
    }
    const std::u32string_view jointFamily = trimmed(j.family);
    if (given.empty()) given = jointFamily;
    if (given.empty()) continue;
    // Only the first non-empty joint fills the second name field; later ones are gathered for one
    // note.
    if (!joint.empty()) {
      otherJoints.push_back(given);
      continue;
    }
    joint = given;
    if (!jointFamily.empty() && jointFamily != family && jointFamily != given) {
      fiveFieldNote(U"連名" + quoted(given) + U"の姓" + quoted(jointFamily) + U"を省きました");
    }
    const std::u32string_view jointHonorific = trimmed(j.honorific);
    if (!jointHonorific.empty() && jointHonorific != U"様") {
      fiveFieldNote(U"連名" + quoted(given) + U"の敬称" + quoted(jointHonorific) +
                    U"を「様」にしました");
    }
  }
  if (!otherJoints.empty()) {
    std::u32string names;
    for (const auto& other : otherJoints) names += (names.empty() ? U"" : U"、") + other;
    fiveFieldNote(U"連名" + quoted(joint) + U"以外の連名（" + names + U"）を省きました");
  }

  const std::u32string postcode = normalisedPostcode(contact.postcode);
  // True only for the normalised "123-4567" form; any other non-empty postcode gets a note.
  const bool sevenDigits = postcode.size() == 8 && postcode[3] == U'-';
  if (!postcode.empty() && !sevenDigits) {
    note(U"郵便番号" + quoted(postcode) + U"は7桁ではありません");
  }

  // A line break in the street starts the building part.
  const std::u32string_view street = trimmed(contact.street);
  const std::size_t lineEnd = street.find_first_of(U"\r\n");
  std::u32string address1(trimmed(contact.region));
  address1 += trimmed(contact.locality);
  address1 += trimmed(street.substr(0, lineEnd));
  std::u32string address2;
  // The break characters are stripped from the start of the rest, which becomes the building part;
  // any later breaks become spaces in appendField.
  if (lineEnd != std::u32string_view::npos) {
    std::u32string_view rest = street.substr(lineEnd);
    while (!rest.empty() && (rest.front() == U'\r' || rest.front() == U'\n')) rest.remove_prefix(1);
    address2 = rest;
  }
  address2 = joinedParts(address2, contact.extended);

  if (!organisationIsName && !trimmed(contact.organisation).empty()) {
    fiveFieldNote(U"会社・部署" + quoted(trimmed(contact.organisation)) + U"を省きました");
  }
  for (const auto& readerNote : contact.notes) note(readerNote);

  Changes changes;
  // line_ is reused between calls so that it keeps its storage.
  line_.clear();
  text::appendListNumber(line_, static_cast<long long>(number));
  for (const std::u32string_view field :
       {std::u32string_view(name), std::u32string_view(joint), std::u32string_view(postcode),
        std::u32string_view(address1), std::u32string_view(address2)}) {
    line_.push_back(U',');
    appendField(line_, field, changes);
  }
  if (changes.comma) fiveFieldNote(U"項目の中の「,」を「，」にしました");
  if (changes.lineBreak) fiveFieldNote(U"項目の中の改行を空白にしました");
  list_.entries.emplace_back(line_);
}

// A refused contact counts as a contact and gets a note with number 0, like one left out, but adds
// no entry.
void ListBuilder::refuse(std::size_t line, std::u32string why) {
  ++list_.report.contacts;
  ++list_.report.unreadable;
  list_.report.notes.push_back({0, {}, std::move(why), line});
}

ImportedList ListBuilder::finish() && { return std::move(list_); }

}  // namespace pomeki::addressbook
