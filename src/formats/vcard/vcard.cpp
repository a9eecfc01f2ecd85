/*
 * Reads vCard text into contacts and writes an address book back out as vCards 4.0. Reading splits
 * the text into physical lines and joins folded lines and quoted-printable soft breaks into
 * logical lines. Each logical line is parsed into a Property and dispatched on its name into the
 * open Card. finish chooses one address, adds notes for anything it drops and hands the Contact to
 * the ContactSink. Both passes ask builder.goOn before each line and stop at once when it says no.
 * Writing escapes each value with vcardValue and gives every entry except the sender a card with
 * CRLF line ends.
 */
#include "formats/vcard/vcard.h"

#include <string>
#include <vector>

#include "book/book_marks.h"
#include "formats/design_kit/design_kit.h"
#include "text/blanks.h"
#include "text/cp932.h"
#include "text/csv_cell.h"
#include "text/groups.h"
#include "text/postcode_chars.h"
#include "text/unicode.h"

namespace pomeki::addressbook {

namespace {

// Upper-cases ASCII letters only; other bytes, including every byte of a multibyte UTF-8
// character, pass through unchanged, so names and parameters compare without regard to case.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The physical lines of the text, without their line ends.
std::vector<std::string_view> physicalLines(std::string_view text, ContactSink& builder) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    // Progress is told by the reading of the cards that follows; this pass only stops.
    if (!builder.goOn(0)) return lines;
    // A line ends at CR, at LF or at CRLF. "A\r\nB" gives "A" and "B", and a final line end adds
    // no empty line. LF followed by CR gives an empty line between them, which the reader skips as
    // blank.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

// A content line: NAME;PARAM=VALUE;...:value.
struct Property {
  // The value is a view into the logical line it was parsed from, so it is valid only until
  // readVCards reads the next line into that buffer.
  std::string name;                 // upper case, without a group prefix ("item1.")
  std::vector<std::string> params;  // upper case
  std::string_view value;
};

// Example: "item1.ADR;TYPE=home;PREF=1:;;x" gives the name ADR, the parameters TYPE=HOME and
// PREF=1, and the value ";;x" with its case kept. It returns false when no colon stands outside
// quotes.
bool parse(std::string_view line, Property& out) {
  // The name and parameters end at the first colon outside a quoted parameter value.
  bool quoted = false;
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) return false;
  std::string_view head = line.substr(0, colon);
  out.value = line.substr(colon + 1);
  // The same Property is reused for every line, so parameters left from the line before must go.
  out.params.clear();
  std::size_t semicolon = head.find(';');
  std::string_view name = head.substr(0, semicolon);
  // Only the text after the last dot is kept, so "item1.ADR" is read as ADR.
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    name.remove_prefix(dot + 1);
  }
  out.name = upper(name);
  while (semicolon != std::string_view::npos) {
    head.remove_prefix(semicolon + 1);
    semicolon = head.find(';');
    out.params.push_back(upper(head.substr(0, semicolon)));
  }
  return true;
}

// Compares the upper-case word with the text before "=" and with each comma-separated item after
// it. For TYPE=HOME,PREF, "TYPE" does not match, so "HOME" and then "PREF" are tried and "PREF"
// matches.
bool hasParam(const Property& p, std::string_view word) {
  std::string unquoted;
  for (const auto& param : p.params) {
    // TYPE=HOME,PREF, TYPE="home,pref", bare HOME (2.1), ENCODING=QUOTED-PRINTABLE, PREF=1 (4.0).
    unquoted.clear();
    for (char c : param) {
      if (c != '"') unquoted.push_back(c);
    }
    std::string_view rest = unquoted;
    if (const std::size_t eq = rest.find('='); eq != std::string_view::npos) {
      if (rest.substr(0, eq) == word) return true;
      rest.remove_prefix(eq + 1);
    }
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      if (rest.substr(0, comma) == word) return true;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return false;
}

// One leading blank or tab marks a continuation; the reader drops that one character when joining.
bool isFolded(std::string_view line) {
  return !line.empty() && (line.front() == ' ' || line.front() == '\t');
}

// Works on the raw physical line before it is parsed, so that soft line breaks can be joined
// before the value is read.
bool isQuotedPrintable(std::string_view line) {
  const std::string head = upper(line.substr(0, line.find(':')));
  return head.find("QUOTED-PRINTABLE") != std::string::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value as text: quoted-printable decoded in its CHARSET, otherwise as it stands.
std::u32string valueText(const Property& p) {
  // "=" followed by two hex digits becomes one byte ("a=4Ab" gives a, 0x4A, b). Any other "=" is
  // kept as it stands.
  if (!hasParam(p, "QUOTED-PRINTABLE")) return text::fromUtf8(p.value);
  std::string bytes;
  for (std::size_t i = 0; i < p.value.size(); ++i) {
    const char c = p.value[i];
    if (c == '=' && i + 2 < p.value.size() && hexValue(p.value[i + 1]) >= 0 &&
        hexValue(p.value[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hexValue(p.value[i + 1]) * 16 + hexValue(p.value[i + 2])));
      i += 2;
    } else {
      bytes.push_back(c);
    }
  }
  // A CHARSET parameter naming SHIFT, SJIS, 932 or 31J decodes the bytes as CP932. Any other
  // charset, or none, is read as UTF-8.
  for (const auto& param : p.params) {
    if (param.starts_with("CHARSET=") &&
        (param.find("SHIFT") != std::string::npos || param.find("SJIS") != std::string::npos ||
         param.find("932") != std::string::npos || param.find("31J") != std::string::npos)) {
      return text::decodeCp932(bytes);
    }
  }
  return text::fromUtf8(bytes);
}

// The components of a structured value, split at unescaped semicolons (or `separator`), escapes
// resolved.
std::vector<std::u32string> components(std::u32string_view value, char32_t separator = U';') {
  // It starts with one empty component, so an empty value still yields one part. "a\;b;c" gives
  // "a;b" and "c". A backslash at the very end is kept, and separator U'\0' resolves escapes
  // without splitting.
  std::vector<std::u32string> out(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char32_t c = value[i];
    if (c == U'\\' && i + 1 < value.size()) {
      const char32_t next = value[++i];
      out.back().push_back(next == U'n' || next == U'N' ? U'\n' : next);
    } else if (c == separator) {
      out.emplace_back();
    } else {
      out.back().push_back(c);
    }
  }
  return out;
}

// A missing component reads as empty, so short ADR or N values need no length checks.
std::u32string part(const std::vector<std::u32string>& parts, std::size_t i) {
  return i < parts.size() ? parts[i] : std::u32string();
}

// The street without the building parts it ends with. A vCard 4.0 writer puts the whole street
// address, building and room too, into the street component, and may give them again in the
// extended part or the 2024 components, which become the building: kept in both, a card would
// print them twice. A part of digits and hyphens only (a room number) counts when a blank, a
// comma or a line break stands before it; a name counts wherever the street ends with it.
std::u32string streetWithoutBuilding(std::u32string street,
                                     const std::vector<std::u32string>& parts) {
  auto isSeparator = [](char32_t c) {
    return text::isBlank(c) || c == U'\r' || c == U'\n' || c == U',' || c == U'，' || c == U'、';
  };
  auto isNumber = [](std::u32string_view part) {
    for (char32_t c : part) {
      if (!text::isAnyDigit(c) && !text::isHyphen(c)) return false;
    }
    return true;
  };
  // The loop repeats until a pass removes nothing, so several trailing parts come off one after
  // another. Separators left behind are trimmed at the start of each pass.
  for (bool removed = true; removed;) {
    removed = false;
    while (!street.empty() && isSeparator(street.back())) street.pop_back();
    for (const std::u32string& whole : parts) {
      const std::u32string_view part = text::trimmed(whole);
      // A part as long as the street, or longer, is never removed, so a street that equals a
      // building part is kept whole.
      if (part.empty() || street.size() <= part.size() || !street.ends_with(part)) continue;
      const char32_t before = street[street.size() - part.size() - 1];
      // Example: with "101" among the parts, "Main St 1-2 101" loses "101" because a blank stands
      // before it, while "Main St 1-2101" keeps it.
      if (isNumber(part) && !isSeparator(before)) continue;
      street.resize(street.size() - part.size());
      removed = true;
      break;
    }
  }
  return street;
}

// One card while it is read.
struct Card {
  Contact contact;
  // The components of each ADR in file order. preferred is the index of the first one marked PREF,
  // and it counts only while hasPreferred is set.
  std::vector<std::vector<std::u32string>> addresses;
  std::size_t preferred = 0;
  bool hasPreferred = false;
  bool skippedLines = false;
  bool begun = true;        // false for properties found outside any BEGIN:VCARD
  bool hasContent = false;  // a name, an address or an organisation
};

// A card with neither a BEGIN:VCARD nor any content is refused by its line and not added.
// Otherwise one address is chosen: the preferred one, even if it is blank, or else the first with
// any non-blank component. When none qualifies, used stays at addresses.size() and no address
// field is set.
void finish(Card& card, ContactSink& builder, bool cutOff) {
  Contact& contact = card.contact;
  if (!card.begun && !card.hasContent) {
    builder.refuse(contact.line, cutOff ? U"カードの外の行を読めませんでした"
                                        : U"始まり（BEGIN:VCARD）も中身もないカードの終わりです");
    return;
  }
  std::size_t used = card.addresses.size();
  if (card.hasPreferred) {
    used = card.preferred;
  } else {
    for (std::size_t i = 0; i < card.addresses.size(); ++i) {
      bool any = false;
      for (const auto& component : card.addresses[i]) any = any || !text::isBlank(component);
      if (any) {
        used = i;
        break;
      }
    }
  }
  if (used < card.addresses.size()) {
    const auto& adr = card.addresses[used];
    contact.extended = part(adr, 1);
    // The components added in 2024 after the country: room, apartment, floor, street number,
    // street name, building. They stand for the extended part when that is empty.
    if (text::isBlank(contact.extended)) {
      std::u32string building = part(adr, 12);
      for (const std::size_t index : {9u, 8u, 7u}) {
        if (!text::isBlank(part(adr, index)))
          building += (text::isBlank(building) ? U"" : U"　") + part(adr, index);
      }
      contact.extended = building;
    }
    // A post-office box is appended after the extended part.
    if (!text::isBlank(part(adr, 0)))
      contact.extended += (text::isBlank(contact.extended) ? U"" : U"　") + part(adr, 0);
    contact.street = part(adr, 2);
    // Falls back to component 11 followed by component 10, with no blank between them.
    if (text::isBlank(contact.street)) contact.street = part(adr, 11) + part(adr, 10);
    contact.street = streetWithoutBuilding(
        contact.street, {part(adr, 1), part(adr, 12), part(adr, 9), part(adr, 8), part(adr, 7)});
    contact.locality = part(adr, 3);
    contact.region = part(adr, 4);
    contact.postcode = part(adr, 5);
    const std::u32string country = part(adr, 6);
    // Any non-blank country other than these three spellings is dropped, with a note.
    if (!text::isBlank(country) && country != U"日本" && country != U"Japan" && country != U"JP") {
      contact.notes.push_back(U"国名「" + country + U"」を省きました");
    }
    // Three ADR lines give the note "ほかの住所（2 件）を省きました".
    if (card.addresses.size() > 1) {
      contact.notes.push_back(U"ほかの住所（" +
                              text::fromUtf8(std::to_string(card.addresses.size() - 1)) +
                              U" 件）を省きました");
    }
  }
  if (card.skippedLines) contact.notes.push_back(U"読めない行を飛ばしました");
  if (!card.begun) contact.notes.push_back(U"カードの始まり（BEGIN:VCARD）がありません");
  if (cutOff) contact.notes.push_back(U"カードの終わり（END:VCARD）がありません");
  builder.add(contact);
}

}  // namespace

void readVCards(std::string_view utf8, ContactSink& builder) {
  const std::vector<std::string_view> lines = physicalLines(utf8, builder);
  std::string logical;
  Property property;
  Card card;
  bool inCard = false;
  // Properties outside any card, as left by a lost BEGIN:VCARD, start a card of their own, so
  // that nothing is dropped without a note.
  auto beginOutside = [&](std::size_t line) {
    card = Card{};
    card.begun = false;
    card.contact.line = line;
    inCard = true;
  };
  for (std::size_t i = 0; i < lines.size();) {
    // The lines are views into utf8, so the pointer difference is the byte offset of the line,
    // which is passed to goOn as progress.
    if (!builder.goOn(static_cast<std::size_t>(lines[i].data() - utf8.data()))) return;
    // The 1-based number of the logical line's first physical line, used for the contact and for
    // refusals.
    const std::size_t line = i + 1;
    logical.assign(lines[i++]);
    // Decided once, from the first physical line, for every line joined to it.
    const bool quotedPrintable = isQuotedPrintable(logical);
    for (;;) {
      // A line that begins with a blank continues the one before (folding); a quoted-printable
      // value that ends with "=" goes on in the next line (a soft line break), folded or not.
      const bool softBreak = quotedPrintable && !logical.empty() && logical.back() == '=';
      // Example: "NOTE;ENCODING=QUOTED-PRINTABLE:ab=" followed by "cd" joins to "…:abcd", and
      // "FN:Ab" followed by " c" joins to "FN:Abc".
      if (i == lines.size() || (!softBreak && !isFolded(lines[i]))) break;
      if (softBreak) logical.pop_back();
      logical.append(isFolded(lines[i]) ? lines[i].substr(1) : lines[i]);
      ++i;
    }
    // Blank logical lines are skipped without a note.
    if (text::isBlank(logical)) continue;
    if (!parse(logical, property)) {
      // An unreadable line outside a card opens a card of its own, so that the skipped line is
      // reported with it.
      if (!inCard) beginOutside(line);
      card.skippedLines = true;
      continue;
    }
    if (property.name == "BEGIN" && upper(property.value) == "VCARD") {
      // A new BEGIN while a card is open finishes the old card as cut off.
      if (inCard) finish(card, builder, true);
      card = Card{};
      card.contact.line = line;
      inCard = true;
      continue;
    }
    // Any other property outside a card, END:VCARD included, opens a card without a BEGIN. A lone
    // END:VCARD therefore reaches finish with no content and is refused.
    if (!inCard) beginOutside(line);
    if (property.name == "END" && upper(property.value) == "VCARD") {
      finish(card, builder, false);
      inCard = false;
    } else if (property.name == "N") {
      card.hasContent = true;
      const auto parts = components(valueText(property));
      card.contact.family = part(parts, 0);
      card.contact.given = part(parts, 1);
      if (!text::isBlank(part(parts, 2))) card.contact.given += U" " + part(parts, 2);
      if (!text::isBlank(part(parts, 3)))
        card.contact.notes.push_back(U"肩書「" + part(parts, 3) + U"」を省きました");
      card.contact.honorific = part(parts, 4);
    } else if (property.name == "FN") {
      card.hasContent = true;
      const auto parts = components(valueText(property));
      card.contact.full = parts.front();
    } else if (property.name == "ADR") {
      card.hasContent = true;
      // Only the first ADR marked PREF counts. The index is taken before the push, so it is the
      // new address's position.
      if (!card.hasPreferred && hasParam(property, "PREF")) {
        card.hasPreferred = true;
        card.preferred = card.addresses.size();
      }
      card.addresses.push_back(components(valueText(property)));
    } else if (property.name == "CATEGORIES") {
      // Each CATEGORIES line appends its non-blank names, joined with ";".
      for (const auto& group : components(valueText(property), U',')) {
        if (text::isBlank(group)) continue;
        card.contact.groups += (card.contact.groups.empty() ? U"" : U";") + group;
      }
    } else if (property.name == "X-PHONETIC-LAST-NAME") {
      // Readings are taken whole, without resolving backslash escapes.
      card.contact.familyReading = valueText(property);
    } else if (property.name == "X-PHONETIC-FIRST-NAME") {
      card.contact.givenReading = valueText(property);
    } else if (property.name == "X-POMEKI-JOINT") {
      const auto parts = components(valueText(property));
      // The first three components fill the first, second and fourth members; the third is left
      // empty.
      card.contact.joints.push_back({part(parts, 0), part(parts, 1), {}, part(parts, 2)});
    } else if (property.name == "X-POMEKI-HISTORY") {
      // A history the reader cannot take is reported as a skipped line.
      if (!readHistory(valueText(property), card.contact.history)) card.skippedLines = true;
    } else if (property.name == "NOTE") {
      // U'\0' never splits, so the whole note is kept with its escapes resolved. A later NOTE
      // replaces an earlier one.
      card.contact.memo = part(components(valueText(property), U'\0'), 0);
    } else if (property.name == "ORG" || property.name == "TITLE") {
      // ORG and TITLE both append their non-blank units to organisation, in file order, separated
      // by full-width blanks.
      card.hasContent = true;
      const auto units = components(valueText(property));
      if (property.name == "TITLE") {
        card.contact.title = part(units, 0);
      } else {
        // The first unit is the company; the remaining units form the department, joined with
        // full-width blanks.
        card.contact.company = part(units, 0);
        for (std::size_t u = 1; u < units.size(); ++u) {
          card.contact.department += (card.contact.department.empty() ? U"" : U"　") + units[u];
        }
      }
      for (const auto& unit : components(valueText(property))) {
        if (text::isBlank(unit)) continue;
        if (!card.contact.organisation.empty()) card.contact.organisation += U'　';
        card.contact.organisation += unit;
      }
    }
  }
  // A card still open at the end of the text is finished as cut off.
  if (inCard) finish(card, builder, true);
}

namespace {

// A vCard text value with its backslashes, commas, semicolons and line breaks escaped.
std::string vcardValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' || c == ',' || c == ';') {
      out += '\\';
      out += c;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string vCards(const address::AddressBook& book) {
  using address::Field;
  std::string out;
  for (const auto& entry : book.entries) {
    // Sender entries are never written.
    if (entry.isSender()) continue;
    auto v = [&](Field f) { return vcardValue(entry[f]); };
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    if (entry.toOrganisation()) out += "KIND:org\r\n";
    // A blank goes between the family and given names only when both are present. When both are
    // empty, FN is the company.
    const std::string full =
        entry[address::Field::Family].empty() || entry[address::Field::Given].empty()
            ? entry[address::Field::Family] + entry[address::Field::Given]
            : entry[address::Field::Family] + " " + entry[address::Field::Given];
    out += "FN:" + vcardValue(full.empty() ? entry[address::Field::Company] : full) + "\r\n";
    // Persons always get N. Organisations get N only to carry the honorific, in the suffix
    // position.
    if (!entry.toOrganisation()) {
      out += "N:" + v(address::Field::Family) + ";" + v(address::Field::Given) + ";;;" +
             v(address::Field::Honorific) + "\r\n";
    } else if (!entry[address::Field::Honorific].empty()) {
      out += "N:;;;;" + v(address::Field::Honorific) + "\r\n";
    }
    if (!entry[address::Field::FamilyReading].empty()) {
      out += "X-PHONETIC-LAST-NAME:" + v(address::Field::FamilyReading) + "\r\n";
    }
    if (!entry[address::Field::GivenReading].empty()) {
      out += "X-PHONETIC-FIRST-NAME:" + v(address::Field::GivenReading) + "\r\n";
    }
    // Joint name slots whose family and given names are both empty are skipped.
    for (std::size_t j = 0; j < address::kJointNames; ++j) {
      if (entry[address::jointFamily(j)].empty() && entry[address::jointGiven(j)].empty()) continue;
      out += "X-POMEKI-JOINT:" + vcardValue(entry[address::jointFamily(j)]) + ";" +
             vcardValue(entry[address::jointGiven(j)]) + ";" +
             vcardValue(entry[address::jointHonorific(j)]) + "\r\n";
    }
    if (!entry[address::Field::Company].empty() || !entry[address::Field::Department].empty()) {
      out +=
          "ORG:" + v(address::Field::Company) +
          (entry[address::Field::Department].empty() ? "" : ";" + v(address::Field::Department)) +
          "\r\n";
    }
    if (!entry[address::Field::Title].empty()) out += "TITLE:" + v(address::Field::Title) + "\r\n";
    // ADR is written for every card, even an empty one: no post-office box, then building as the
    // extended part, street, city, prefecture as the region, postcode, and an empty country.
    out += "ADR:;" + v(address::Field::Building) + ";" + v(address::Field::Street) + ";" +
           v(address::Field::City) + ";" + v(address::Field::Prefecture) + ";" +
           v(address::Field::Postcode) + ";\r\n";
    if (!entry[address::Field::Groups].empty()) {
      std::string groups;
      // Each group name is escaped on its own and joined with commas, which CATEGORIES reading
      // splits again.
      for (const std::string_view group : text::groupNames(entry[address::Field::Groups])) {
        if (!groups.empty()) groups += ',';
        groups += vcardValue(group);
      }
      if (!groups.empty()) out += "CATEGORIES:" + groups + "\r\n";
    }
    if (!entry[address::Field::Memo].empty()) out += "NOTE:" + v(address::Field::Memo) + "\r\n";
    // The history text is written without escaping; the reader passes the whole value to
    // readHistory.
    if (const std::u32string history = address::historyText(entry, book); !history.empty()) {
      out += "X-POMEKI-HISTORY:" + text::toUtf8(history) + "\r\n";
    }
    out += "END:VCARD\r\n";
  }
  return out;
}

}  // namespace pomeki::addressbook
