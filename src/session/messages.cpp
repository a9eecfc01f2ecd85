/*
 * Builds the Japanese text of the program's messages from file errors, import reports, print
 * plans, postcode checks, and save, backup and restore outcomes. Most functions return one or more
 * lines joined by joined(), which drops empty parts, so callers can chain optional pieces freely.
 * User-supplied text passes through bounded() or shownEscaped() so that control characters and
 * very long names stay readable. Lines that report a finished action end in one of the k...
 * endings, and confirms() and withSent() recognise those lines by that ending alone, so changing
 * an ending's wording changes what they match.
 */
#include "session/messages.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "card/card_pipeline.h"
#include "layout/card_face.h"
#include "postcode/data_date.h"
#include "postcode/postcode_table.h"
#include "session/commands.h"
#include "text/numbers.h"
#include "text/paths.h"
#include "text/unicode.h"

namespace pomeki::card::messages {

namespace {

std::u32string number(long long value) { return text::fromUtf8(std::to_string(value)); }

// How the lines that tell what was done end; confirms() knows them by these endings.
constexpr std::u32string_view kReadAs = U"として読み込みました";
// Each ending must stay the tail of every line built with it; confirms() tests line.ends_with on
// exactly these values.
constexpr std::u32string_view kImported = U"件を読み込みました";
constexpr std::u32string_view kLeftOut = U"件は除きました）";
constexpr std::u32string_view kChanged = U" か所を変えたり省いたりしました";
constexpr std::u32string_view kSentToQueue = U" に送りました";
constexpr std::u32string_view kWrittenToFile = U" に書き出しました";
constexpr std::u32string_view kSaved = U" に保存しました";
constexpr std::u32string_view kCancelled = U"」の読み込みを中止しました";
constexpr std::u32string_view kRestored = U" のバックアップに戻しました";
constexpr std::u32string_view kAdjusted = U" mm にしました";

std::u32string operator+(std::u32string left, std::u32string_view right) {
  return left.append(right);
}

// Any error without its own case falls to the generic "cannot read or write" text.
std::u32string reason(files::FileError error, std::size_t limitBytes) {
  switch (error) {
    case files::FileError::NotFound:
      return U"見つかりません";
    case files::FileError::IsFolder:
      return U"フォルダです";
    case files::FileError::NoPermission:
      return U"権限がありません";
    case files::FileError::NoSpace:
      return U"ディスクがいっぱいです";
    case files::FileError::NotRegular:
      return U"通常のファイルではありません";
    case files::FileError::IsLink:
      return U"シンボリックリンクです";
    case files::FileError::OtherOwner:
      return U"ほかのユーザーのファイルです";
    case files::FileError::Changed:
      return U"書き込むあいだにほかのプログラムが置き換えました";
    case files::FileError::TooLarge:
      // The limit is shown in whole MiB, cut down by the shift: 8,388,608 bytes gives 8, and a
      // limit under 1 MiB shows as 0 MB.
      return limitBytes == 0 ? U"大きすぎます"
                             : U"大きすぎます。上限は " +
                                   number(static_cast<long long>(limitBytes >> 20)) + U" MB";
    case files::FileError::NoMemory:
      return U"メモリが足りません";
    case files::FileError::Cancelled:
      return U"中止しました";
    case files::FileError::Busy:
      return U"ほかのプログラムが同じフォルダに保存しています。しばらくしてからもう一度お試しくださ"
             U"い";
    default:
      return U"読み書きできません";
  }
}

// The system's reason for a failed write (an errno value), in the words of reason() where it
// has them.
std::u32string systemReason(int error) {
  // These three errno values get wording more exact than the FileError they would map to.
  switch (error) {
    case EROFS:
      return U"読み取り専用のファイルシステムです";
    case ENOTDIR:
    case EEXIST:
      return U"フォルダの場所にファイルがあります";
    default:
      break;
  }
  const files::FileError known = files::fileError(error);
  if (known != files::FileError::Other) return reason(known, 0);
  // Only for errors with no FileError of their own, the system's own description is appended after
  // the generic reason.
  return reason(known, 0) + U"：" +
         text::fromUtf8(std::error_code(error, std::generic_category()).message());
}

std::u32string fileName(const std::string& path) {
  return text::fromUtf8Escaped(text::fileName(path));
}

}  // namespace

// Cancelling is reported with the kCancelled ending, so confirms() treats the line as a
// confirmation rather than an error.
std::u32string cannotOpen(const std::string& path, files::FileError error, std::size_t limitBytes) {
  // The user's own choice, not a failure.
  if (error == files::FileError::Cancelled) return U"「" + fileName(path) + kCancelled;
  return U"「" + fileName(path) + U"」を開けませんでした（" + reason(error, limitBytes) + U"）";
}

std::u32string cannotOpenBook(const std::string& path, std::u32string_view problem) {
  return U"「" + fileName(path) + U"」を開けませんでした（" + bounded(problem) + U"）";
}

std::u32string cannotSaveList(const std::string& path, files::FileError error) {
  return U"「" + fileName(path) + U"」を保存できませんでした（" + reason(error, 0) + U"）";
}

std::u32string cannotWrite(const std::string& path, files::FileError error) {
  return U"「" + fileName(path) + U"」を書き込めませんでした（" + reason(error, 0) + U"）";
}

std::u32string cannotFinishPdf(const std::string& path, const std::string& reason) {
  return U"「" + fileName(path) + U"」を書き込めませんでした（PDFを仕上げられません：" +
         bounded(text::fromUtf8Escaped(reason)) + U"）";
}

std::u32string cannotWriteJobFile(const std::string& pdfPath, files::FileError error) {
  const std::u32string why = U"（一時フォルダ：" + reason(error, 0) + U"）";
  // With no PDF path the job was going to a printer, so the message names the print rather than a
  // file.
  if (pdfPath.empty()) return U"印刷できませんでした" + why;
  return U"「" + fileName(pdfPath) + U"」を書き込めませんでした" + why;
}

std::u32string cannotSave(files::FileError error) {
  return U"設定を保存できませんでした（" + reason(error, 0) + U"）";
}

// ASCII and CP932 return an empty line, so the caller can join it without adding anything.
std::u32string readAs(text::Encoding encoding) {
  switch (encoding) {
    case text::Encoding::Utf8:
      return U"UTF-8 " + kReadAs;
    case text::Encoding::Utf8WithBom:
      return U"UTF-8（BOM 付き）" + kReadAs;
    case text::Encoding::Utf16Le:
      return U"UTF-16（リトルエンディアン）" + kReadAs;
    case text::Encoding::Utf16Be:
      return U"UTF-16（ビッグエンディアン）" + kReadAs;
    case text::Encoding::Ascii:
    case text::Encoding::Cp932:
      break;
  }
  return {};
}

// Each character is escaped on its own and counted by its escaped length, so text is cut only
// between whole characters. The count in brackets is the original character count, grouped in
// threes: 12345 becomes "12,345".
std::u32string bounded(std::u32string_view text) {
  // Cut where what is shown reaches kLongestItem characters: a control shows as several.
  std::u32string shown;
  std::size_t taken = 0;
  for (; taken < text.size(); ++taken) {
    const std::u32string one = text::shownEscaped(text.substr(taken, 1));
    if (shown.size() + one.size() > kLongestItem) break;
    shown += one;
  }
  if (taken == text.size()) return shown;
  std::string digits = std::to_string(text.size());
  // Commas are inserted from the right in steps of three; for "12345", the loop inserts at 2 and
  // stops when at reaches 2.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return shown + U"…（" + text::fromUtf8(digits) + U"文字）";
}

std::u32string imported(addressbook::BookKind kind, const addressbook::ImportReport& report) {
  std::u32string out(addressbook::bookName(kind));
  out += U"の " + number(static_cast<long long>(report.contacts)) + U" 件から宛名 " +
         number(static_cast<long long>(report.addressees)) + U" " + kImported;
  if (report.leftOut > 0) {
    out += U"（住所のない " + number(static_cast<long long>(report.leftOut)) + U" " + kLeftOut;
  }
  if (report.unreadable > 0) {
    std::vector<std::size_t> lines;
    for (const auto& note : report.notes) {
      // Unreadable contacts are the notes with neither an addressee number nor a contact name, and
      // only their source lines are listed.
      if (note.addressee == 0 && note.contact.empty()) lines.push_back(note.line);
    }
    out += U"\n読めない連絡先が " + number(static_cast<long long>(report.unreadable)) +
           U" 件あります（" + numberList(lines) + U" 行目）";
  }
  // Every note is assumed to be a left-out, unreadable or changed one, so the changes are what
  // remains after subtracting the other two counts.
  const std::size_t changed = report.notes.size() - report.leftOut - report.unreadable;
  if (changed > 0) {
    // A book's cards print every field of their entries: its notes change nothing.
    out += U"\n" + number(static_cast<long long>(changed)) +
           (kind == addressbook::BookKind::OwnBook ? U" か所を報告にまとめました" : kChanged);
  }
  if (report.senderEmpty) out += U"\n差出人が空です";
  return out;
}

std::u32string importReportLine(const addressbook::ImportNote& note) {
  // A note with no addressee number is about a contact that was excluded, and is labelled as such
  // instead of with a list number.
  std::u32string out = note.addressee == 0
                           ? std::u32string(U"除外")
                           : text::formatListNumber(static_cast<long long>(note.addressee));
  out += U" ";
  const std::u32string line = number(static_cast<long long>(note.line)) + U" 行目";
  if (note.contact.empty()) {
    out += line;
  } else {
    out += bounded(note.contact);
    // Where in the source to look for a contact that is not in the list.
    if (note.addressee == 0 && note.line > 0) out += U"（" + line + U"）";
  }
  out += U"：";
  out += bounded(note.text);
  return out;
}

std::u32string offSheet(const OffsetRange& range) {
  // Whole millimetres, rounded inwards: each one typed puts all the ink on the card.
  const double rightLow = std::ceil(range.rightLow);
  const double rightHigh = std::floor(range.rightHigh);
  const double downLow = std::ceil(range.downLow);
  const double downHigh = std::floor(range.downHigh);
  if (!(rightLow <= rightHigh && downLow <= downHigh)) {
    return U"どの調整でも はがきに収まりません";
  }
  auto mm = [](double value) { return number(static_cast<long long>(value)); };
  return U"右へ " + mm(rightLow) + U"〜" + mm(rightHigh) + U"、下へ " + mm(downLow) + U"〜" +
         mm(downHigh) + U" mm の間なら載ります";
}

std::u32string outsidePrintable(const Decision& decision) {
  // The negated comparison also yields empty for NaN, not only for zero or negative reach.
  if (!(decision.outsidePrintableMm > 0)) return {};
  static constexpr std::u32string_view kTowards[] = {U"左へ", U"上へ", U"右へ", U"下へ"};
  // Tenths of a millimetre, rounded up: a reach too small to show still shows as 0.1.
  const auto tenths = static_cast<long long>(std::ceil(decision.outsidePrintableMm * 10 - 1e-9));
  return U"印刷できる範囲から" +
         std::u32string(kTowards[static_cast<std::size_t>(decision.outsideEdge)]) + U" " +
         number(tenths / 10) + U"." + number(tenths % 10) + U" mm はみ出します";
}

std::u32string outsidePrintableCards(const PrintPlan& plan) {
  constexpr std::size_t kShown = 5;
  std::u32string out;
  std::size_t shown = 0;
  std::size_t more = 0;
  for (const Decision& d : plan.decisions) {
    // Only printed cards that reach outside the printable area are listed. The first five get
    // their own line, and the rest are summed into one count line.
    if (d.fate != Fate::Printed || !(d.outsidePrintableMm > 0)) continue;
    if (shown == kShown) {
      ++more;
      continue;
    }
    ++shown;
    // A decision numbered 0 is shown without a number prefix, as for a single card.
    out = joined(out, (d.number > 0 ? number(static_cast<long long>(d.number)) + U": " : U"") +
                          outsidePrintable(d));
  }
  if (more > 0) {
    out = joined(out, U"ほか " + number(static_cast<long long>(more)) +
                          U" 枚も印刷できる範囲からはみ出します");
  }
  // The closing note is added only when at least one line came before it.
  if (!out.empty()) out = joined(out, U"（プリンタによっては欠けて印刷されます）");
  return out;
}

std::u32string partlyOffQuestion(const PrintPlan& plan, bool oneCard) {
  const std::u32string range = offSheet(plan.onPostcard);
  if (oneCard) {
    // A single card gets a yes/no question. A range lists the affected numbers and explains that
    // "no" prints the rest without them.
    return U"宛名が はがきからはみ出します（" + range + U"）。\nはみ出したまま印刷しますか？";
  }
  return U"はがきからはみ出す宛名があります: " + numberList(plan.numbers(Fate::PartlyOff)) + U"\n" +
         range +
         U"\nはみ出す宛名も このまま印刷しますか？（「いいえ」では それらを除いて印刷します）";
}

// Shows at most five numbers, then a marker that there are more; an empty vector gives an empty
// string.
std::u32string numberList(const std::vector<std::size_t>& numbers) {
  constexpr std::size_t kShown = 5;
  std::u32string out;
  for (std::size_t i = 0; i < numbers.size() && i < kShown; ++i) {
    if (i > 0) out += U", ";
    out += text::fromUtf8(std::to_string(numbers[i]));
  }
  if (numbers.size() > kShown) out += U" ほか";
  return out;
}

std::u32string shownCharacters(std::u32string_view characters) {
  constexpr std::size_t kShown = 10;
  // At most ten characters are escaped and shown, with an ellipsis when there were more.
  return text::shownEscaped(characters.substr(0, kShown)) +
         (characters.size() > kShown ? U"…" : U"");
}

namespace {

// The characters the font lacks on the cards of a plan, each once.
std::u32string missingCharacters(const PrintPlan& plan) {
  std::u32string all;
  for (const Decision& d : plan.decisions) {
    for (char32_t c : d.missing) {
      // Characters are kept in order of first appearance across all decisions, with duplicates
      // skipped by a linear search.
      if (all.find(c) == std::u32string::npos) all.push_back(c);
    }
  }
  return all;
}

}  // namespace

std::u32string cardNotPrinted(const PrintPlan& plan) {
  // Only the first decision is consulted, which suits a plan of one card.
  if (plan.decisions.empty()) return {};
  switch (plan.decisions.front().fate) {
    case Fate::Printed:
      return {};
    case Fate::LineRefused:
    case Fate::SenderRefused:
      // The card would be the previous addressee's or carry the previous sender.
      return std::u32string(kRefusedCardNotPrinted);
    case Fate::Empty:
      return U"宛名が空のため印刷しません";
    case Fate::OffPostcard:
      return joined(U"はがきの外に出るため印刷しません", offSheet(plan.onPostcard));
    case Fate::PartlyOff:
      return joined(U"はがきからはみ出すため印刷しません", offSheet(plan.onPostcard));
    case Fate::InvalidBytes:
      return U"読めない文字（�）があるため印刷しません";
    case Fate::MissingCharacters:
      return U"書体にない文字「" + shownCharacters(plan.decisions.front().missing) +
             U"」があるため印刷しません";
  }
  return {};
}

std::u32string rangeNotPrinted(const PrintPlan& plan) {
  // When the sender is refused, that single line replaces the whole per-fate report.
  if (plan.senderRefused()) return U"差出人の項目数が多すぎて印刷していません";
  std::u32string report;
  auto add = [&](Fate fate, std::u32string_view why, std::u32string_view after = {}) {
    const std::vector<std::size_t> numbers = plan.numbers(fate);
    if (numbers.empty()) return;
    report = joined(report, joined(std::u32string(why) + numberList(numbers), after));
  };
  add(Fate::LineRefused, U"項目数が多すぎて印刷しなかった宛名: ");
  add(Fate::Empty, U"空の行のため印刷しなかった宛名: ");
  add(Fate::InvalidBytes, U"読めない文字（�）があるため印刷しなかった宛名: ");
  // The missing-character list is gathered over the whole plan, not just the refused cards.
  add(Fate::MissingCharacters, U"書体にない文字「" + shownCharacters(missingCharacters(plan)) +
                                   U"」があるため印刷しなかった宛名: ");
  add(Fate::OffPostcard, U"はがきの外に出るため印刷しなかった宛名: ");
  add(Fate::PartlyOff, U"はがきからはみ出すため印刷しなかった宛名: ");
  // The adjustment range is appended once, after both off-card lists, whenever either of them is
  // non-empty.
  if (!plan.numbers(Fate::OffPostcard).empty() || !plan.numbers(Fate::PartlyOff).empty()) {
    report = joined(report, offSheet(plan.onPostcard));
  }
  return report;
}

namespace {

std::vector<std::size_t> withUnusualPostcode(const PrintPlan& plan) {
  std::vector<std::size_t> out;
  for (const Decision& d : plan.decisions) {
    // Only printed cards are listed, since a held-back card already has its own reason.
    if (d.fate == Fate::Printed && d.unusualPostcode) out.push_back(d.number);
  }
  return out;
}

}  // namespace

std::u32string postcodeWarning(const Decision& decision) {
  // Warnings are given only for printed cards that carry a postcode warning.
  if (decision.fate != Fate::Printed || !decision.postcodeWarning) return {};
  using Kind = postcode::PostcodeWarning::Kind;
  const postcode::PostcodeWarning& warning = *decision.postcodeWarning;
  auto code = [](std::uint32_t postcode) {
    return text::fromUtf8(postcode::formatPostcode(postcode));
  };
  constexpr std::size_t kAddressShown = 12;
  const std::u32string_view typed = decision.checkedAddress;
  // The typed address is cut to twelve characters plus an ellipsis, so that long addresses do not
  // swamp the sentence.
  const std::u32string address = U"住所（" + text::shownEscaped(typed.substr(0, kAddressShown)) +
                                 (typed.size() > kAddressShown ? U"…" : U"") + U"）";
  const std::u32string place = bounded(text::fromUtf8(warning.place));
  std::u32string out = U"郵便番号 " + code(warning.postcode);
  switch (warning.kind) {
    case Kind::Unknown:
      out += U" はありません";
      break;
    case Kind::OtherArea:
      out += U" は" + place + U"の番号で、" + address + U"と合いません";
      break;
    case Kind::CityWide:
      out += U" は" + place + U"の、町域の載っていない住所の番号です。" + address +
             U"の町域には番号があります";
      break;
    case Kind::Business:
      out += U" は" + place + U"だけの番号で、" + address + U"と合いません";
      break;
    case Kind::NoCity:
      out += U" は" + place + U"の番号です。" + address +
             U"の市区町村か町域が郵便番号のデータにないため、合うかどうか確かめられません";
      break;
  }
  const std::vector<std::uint32_t>& suggested = warning.suggested;
  // Suggested codes follow, separated by "、". When there are several, a note says the postcode
  // data cannot tell them apart.
  if (!suggested.empty()) {
    out += U"。住所からは ";
    for (std::size_t i = 0; i < suggested.size(); ++i) {
      if (i > 0) out += U"、";
      out += code(suggested[i]);
    }
    if (suggested.size() > 1) out += U" のどれか（郵便番号のデータからは決まりません）";
  }
  return out;
}

std::u32string postcodeData(std::string_view date, const std::string& path,
                            const std::string& error, bool namePath) {
  // A read error comes first and says nothing was checked. An empty path means there was no data
  // at all; otherwise the data's date is shown, with the path only on request.
  if (!error.empty()) {
    return U"郵便番号のデータ「" + bounded(text::fromUtf8Escaped(path)) + U"」を読めません（" +
           bounded(text::fromUtf8(error)) + U"）。郵便番号は確かめていません";
  }
  if (path.empty()) return U"郵便番号のデータがないため、郵便番号は確かめていません";
  std::u32string out =
      U"郵便番号のデータ: " + bounded(text::fromUtf8(postcode::japaneseDate(date)));
  if (namePath) out += U"（" + bounded(text::fromUtf8Escaped(path)) + U"）";
  return out;
}

std::u32string postcodeRebuildProblem(const postcode::Rebuilt& rebuilt,
                                      const std::string& destination) {
  constexpr std::u32string_view kKept = U"\n郵便番号の表は作り直していません";
  // The file as the user gave it: a device or a file of another folder is known by its path.
  const std::u32string name = bounded(text::fromUtf8Escaped(rebuilt.path));
  // The failures are tested in a fixed order (memory, read error, read problem, write error), and
  // only the first one found is reported. Each message ends with the note that the table was kept
  // as it was.
  if (rebuilt.outOfMemory) return U"メモリが足りないため、郵便番号の表を作れませんでした" + kKept;
  if (rebuilt.readError != files::FileError::None) {
    return U"「" + name + U"」を開けませんでした（" +
           reason(rebuilt.readError, postcode::kPostalFileLimit) + U"）" + kKept;
  }
  if (!rebuilt.problem.empty()) {
    return U"「" + name + U"」を開けませんでした（" + bounded(text::fromUtf8(rebuilt.problem)) +
           U"）" + kKept;
  }
  if (rebuilt.writeError != files::FileError::None) {
    const std::u32string why =
        rebuilt.writeCause != 0 ? systemReason(rebuilt.writeCause) : reason(rebuilt.writeError, 0);
    // When the write failed somewhere other than the destination, the named path is taken to be
    // the table's folder.
    if (rebuilt.path != destination) {
      return U"郵便番号の表のフォルダ「" + name + U"」に書き込めませんでした（" + why + U"）" +
             kKept;
    }
    return U"「" + name + U"」を書き込めませんでした（" + why + U"）" + kKept;
  }
  return {};
}

std::u32string postcodeTableRebuilt(std::size_t rows, std::string_view date,
                                    const std::string& destination) {
  std::u32string out = U"郵便番号の表を作り直しました（" + number(static_cast<long long>(rows)) +
                       U" 件、" + bounded(text::fromUtf8(postcode::japaneseDate(date))) + U"）";
  if (!destination.empty()) out += U": " + bounded(text::fromUtf8Escaped(destination));
  return out;
}

namespace {

std::u32string senderNameCutLine(std::u32string_view name) {
  // Called only for names longer than kSenderNameRows, so the subtraction cannot wrap. The printed
  // form keeps the last kSenderNameRows characters.
  const std::u32string_view printed = name.substr(name.size() - layout::kSenderNameRows);
  return U"差出人の名前「" + bounded(name) + U"」は" +
         number(static_cast<long long>(layout::kSenderNameRows)) + U"文字までしか入りません。「" +
         bounded(printed) + U"」と印刷されます";
}

}  // namespace

std::u32string senderNamesCut(const PrintPlan& plan) {
  std::vector<std::u32string_view> said;
  std::u32string out;
  for (const Decision& d : plan.decisions) {
    if (d.fate != Fate::Printed) continue;
    for (const std::u32string& name : d.senderNamesCut) {
      // Names that fit are skipped, and each cut name is reported only once across the whole plan;
      // said holds views into the plan's own strings.
      if (name.size() <= layout::kSenderNameRows ||
          std::find(said.begin(), said.end(), name) != said.end()) {
        continue;
      }
      said.push_back(name);
      out = joined(out, senderNameCutLine(name));
    }
  }
  return out;
}

std::u32string cardWarnings(const PrintPlan& plan) {
  // The general unusual-postcode line leads, followed by each card's postcode warning and then the
  // cut sender names.
  std::u32string out =
      withUnusualPostcode(plan).empty() ? std::u32string() : std::u32string(kUnusualPostcode);
  for (const Decision& d : plan.decisions) out = joined(out, postcodeWarning(d));
  return joined(out, senderNamesCut(plan));
}

std::u32string rangeWarnings(const PrintPlan& plan) {
  const std::vector<std::size_t> numbers = withUnusualPostcode(plan);
  std::u32string out;
  if (!numbers.empty()) {
    out = U"郵便番号が「123-4567」の形でないまま印刷した宛名: " + numberList(numbers);
  }
  // For a range, only three postcode warnings are spelt out with their card numbers, and the rest
  // are counted in one line.
  constexpr std::size_t kShown = 3;
  std::size_t shown = 0;
  std::size_t more = 0;
  for (const Decision& d : plan.decisions) {
    const std::u32string warning = postcodeWarning(d);
    if (warning.empty()) continue;
    if (shown == kShown) {
      ++more;
      continue;
    }
    ++shown;
    out = joined(out, number(static_cast<long long>(d.number)) + U": " + warning);
  }
  if (more > 0) {
    out = joined(out, U"ほか " + number(static_cast<long long>(more)) +
                          U" 枚も郵便番号が住所と合いません（印刷しました）");
  }
  return joined(out, senderNamesCut(plan));
}

std::u32string sent(const JobReport& job) {
  return number(job.pages) + U"枚を " + job.destination +
         (job.toFile ? kWrittenToFile : kSentToQueue);
}

std::u32string cardsQuestion(std::size_t cards, std::u32string_view destination) {
  // Grouped by thousands, as a count of cards is read: 1,800枚.
  const std::string plain = std::to_string(cards);
  std::string digits;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits after it: for "1800", a
    // comma goes before '8'.
    if (i > 0 && (plain.size() - i) % 3 == 0) digits += ',';
    digits += plain[i];
  }
  return text::fromUtf8(digits) + U"枚を " + std::u32string(destination) +
         U" に印刷します。よろしいですか？";
}

std::u32string withSent(std::u32string_view message, std::u32string_view sentLine) {
  // An earlier job's line is the last one; the new job's takes its place.
  const std::size_t lastBreak = message.rfind(U'\n');
  const std::u32string_view last =
      lastBreak == std::u32string_view::npos ? message : message.substr(lastBreak + 1);
  const bool earlierJob = last.ends_with(kSentToQueue) || last.ends_with(kWrittenToFile);
  if (earlierJob) {
    message = lastBreak == std::u32string_view::npos ? std::u32string_view()
                                                     : message.substr(0, lastBreak);
  }
  return joined(message, sentLine);
}

std::u32string replacedLine(std::u32string_view message, std::u32string_view replaced,
                            std::u32string_view news) {
  std::size_t start = 0;
  // Lines are compared whole. When find gives npos, min clamps end to the message length, and
  // start then moves past the end, which stops the loop. An empty or unmatched line is appended
  // instead.
  while (!replaced.empty() && start <= message.size()) {
    const std::size_t end = std::min(message.find(U'\n', start), message.size());
    if (message.substr(start, end - start) == replaced) {
      return std::u32string(message.substr(0, start)) + std::u32string(news) +
             std::u32string(message.substr(end));
    }
    start = end + 1;
  }
  return joined(message, news);
}

std::u32string saved(const std::string& path) {
  // The folder named in full: a file saved here is not said to be saved in ".".
  std::error_code error;
  // If the absolute path cannot be built, the folder is taken from the path as given.
  const std::filesystem::path whole = std::filesystem::absolute(path, error);
  const std::string folder = text::folderOf(error ? path : whole.string());
  return U"「" + fileName(path) + U"」を " + bounded(text::fromUtf8Escaped(folder)) + kSaved;
}

std::u32string adjusted(std::u32string_view right, std::u32string_view down) {
  return U"右へ " + std::u32string(right) + U"、下へ " + std::u32string(down) + kAdjusted;
}

std::u32string changedSinceRead(const std::string& path) {
  return U"「" + fileName(path) + U"」は読み込んだ後にほかで変更されています。上書きしますか？";
}

std::u32string notSavedChanged(const std::string& path) {
  return U"「" + fileName(path) + U"」はほかで変更されているため、保存しませんでした";
}

std::u32string notMarkedChanged(const std::string& path) {
  return U"「" + fileName(path) + U"」は読み込んだ後に変更されたため、送った印を付けていません";
}

std::u32string markedTooLarge(const std::string& path, std::size_t limitBytes) {
  return U"「" + fileName(path) + U"」は印を付けると上限の " +
         number(static_cast<long long>(limitBytes >> 20)) +
         U" MB を超え、開けなくなるため、送った印を付けていません（住所録はそのままです）";
}

std::u32string markSentQuestion(std::size_t count, int year) {
  return U"印刷した " + text::fromUtf8(std::to_string(count)) + U" 件に " +
         text::fromUtf8(std::to_string(year)) + U"送 の印を付けて住所録を保存しますか？";
}

std::u32string markedSent(std::size_t count, int year, const std::string& path) {
  return text::fromUtf8(std::to_string(count)) + U" 件に " + text::fromUtf8(std::to_string(year)) +
         U"送 の印を付けて" + saved(path);
}

bool confirms(std::u32string_view line) {
  if (line == kLoading) return true;
  for (std::u32string_view ending :
       {kReadAs, kImported, kLeftOut, kChanged, kSentToQueue, kWrittenToFile, kSaved, kCancelled,
        kRestored, kAdjusted, kJobWaiting, kJobPrinting, kJobDone}) {
    if (line.ends_with(ending)) return true;
  }
  return false;
}

std::u32string joined(std::u32string_view first, std::u32string_view second) {
  if (first.empty()) return std::u32string(second);
  if (second.empty()) return std::u32string(first);
  return std::u32string(first) + U"\n" + std::u32string(second);
}

std::u32string cannotBackUp(const std::string& backupPath, files::FileError why) {
  return U"「" + fileName(backupPath) + U"」にバックアップを作れません（" + reason(why, 0) + U"）";
}

std::u32string saveWithoutBackupQuestion(const std::string& backupPath, files::FileError why) {
  return cannotBackUp(backupPath, why) + U"。バックアップなしで保存しますか？";
}

std::u32string notSavedNoBackup(const std::string& backupPath, files::FileError why) {
  return U"「" + fileName(backupPath) + U"」にバックアップを作れないため、保存しませんでした（" +
         reason(why, 0) + U"）";
}

std::u32string markAfterSavingAsBook() {
  return U"送った印を付けるには、住所録として保存してください（ファイル → 名前を付けて保存）";
}

std::u32string exported(const std::string& path, std::u32string_view format) {
  const std::u32string where = saved(path);  // "「name」を folder に保存しました"
  // The saved() text is reused without its kSaved ending, so the export line ends with
  // kWrittenToFile and confirms() still recognises it.
  return std::u32string(format) + U"として" + where.substr(0, where.size() - kSaved.size()) +
         kWrittenToFile;
}

std::u32string unencodable(std::u32string_view characters) {
  return U"保存できない文字があります: " + shownCharacters(characters);
}

std::u32string keptWhole(const std::vector<std::size_t>& lines) {
  return numberList(lines) + U" 行目は項目が多すぎるため、メモにそのまま残しました";
}

std::u32string notHeld(const std::vector<std::u32string>& notes, std::size_t shown) {
  std::u32string out;
  // Only the first `shown` notes are listed, and the rest are given as a count.
  for (std::size_t i = 0; i < notes.size() && i < shown; ++i) out = joined(out, bounded(notes[i]));
  if (notes.size() > shown) {
    out = joined(out, U"ほか " + number(static_cast<long long>(notes.size() - shown)) +
                          U" 件も書き出せませんでした");
  }
  return out;
}

std::u32string fileTime(long long modified) {
  // modified is in nanoseconds and is cut down to whole seconds. If the conversion to local time
  // fails, the time is left out as an empty string.
  const auto seconds = static_cast<std::time_t>(modified / 1'000'000'000);
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%d年%d月%d日 %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
  return text::fromUtf8(text);
}

std::u32string restoreQuestion(const std::string& path, long long fileModified,
                               long long backupModified) {
  return U"住所録「" + fileName(path) + U"」（" + fileTime(fileModified) + U"）をバックアップ（" +
         fileTime(backupModified) + U"）に戻しますか？今の内容はバックアップになります。";
}

std::u32string restored(const std::string& path, long long backupModified) {
  return U"「" + fileName(path) + U"」の今までの内容を「" + fileName(files::backupPath(path)) +
         U"」にして、" + fileTime(backupModified) + kRestored;
}

std::u32string notRestored(const std::string& path, const files::SaveOutcome& outcome) {
  // A change on disk is reported before any backup or write error, and a missing backup gets its
  // own message.
  if (outcome.changedOnDisk) {
    return U"「" + fileName(path) +
           U"」は読み込んだ後にほかで変更されているため、バックアップに戻しませんでした";
  }
  if (outcome.backupError != files::FileError::None) {
    return U"「" + fileName(outcome.backup) + U"」はバックアップとして使えません（" +
           reason(outcome.backupError, 0) + U"）";
  }
  if (outcome.error == files::FileError::NotFound) {
    return U"「" + fileName(files::backupPath(path)) + U"」がないため、バックアップに戻せません";
  }
  return U"「" + fileName(path) + U"」をバックアップに戻せませんでした（" +
         reason(outcome.error, 0) + U"）";
}

}  // namespace pomeki::card::messages
