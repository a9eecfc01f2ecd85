/*
 * Turns pomeki-print's arguments into Options and writes its help from the same table. Each row of
 * kOptions holds an option's name, its value and help in Japanese and English, its use, and a
 * setter that stores the value or returns why it is refused. parseOptions matches every argument
 * to a row, takes its value, calls the setter, then checks the options together for the mode they
 * choose: a conversion, a postcode rebuild, the calibration card, or a print. optionLines walks
 * the same rows to write the help, so a row added there shows in both.
 */
#include "batch/batch_options.h"

#include <charconv>

#include "text/numbers.h"
#include "text/unicode.h"

namespace pomeki::batch {

namespace {

// The sizes the font dialog offers, in points.
constexpr float kSmallestSize = 1;
// Both ends are allowed, and fractions between them pass because setSize reads the value as a box
// number: "10.5" is taken, "0.5" and "73" are refused.
constexpr float kLargestSize = 72;
// The card years the options take.
constexpr long long kFirstYear = 1900;
// Together with the four-character rule in setYear: "1899" and "3000" are refused, and so is
// "02025", which has five characters.
constexpr long long kLastYear = 2999;

// from_chars takes no leading blank or '+', and every character has to be read: "12x" stops at the
// x and is refused, "007" gives 7, "-3" gives -3, and a number too large for long long is refused
// by its error.
std::optional<long long> wholeNumber(const std::string& value) {
  long long number = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, number);
  if (value.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

// A number as the window's boxes read it, when that reading takes the whole value: the value
// checked is then the value used.
std::optional<double> boxNumber(const std::string& value) {
  return text::readWholeNumber(text::fromUtf8(value));
}

std::optional<bool> onOff(const std::string& value) {
  if (value == "on") return true;
  if (value == "off") return false;
  return std::nullopt;
}

// For example "--size 80: 1から72までの大きさにしてください / must be a size from 1 to 72".
std::string badValue(const std::string& option, const std::string& value, const char* japanese,
                     const char* english) {
  return option + " " + value + ": " + japanese + " / " + english;
}

// What each option sets in the options; why its value is refused, or empty.
std::string setPdf(Options& o, const std::string&, const std::string& value) {
  // Every setter has the same three parameters so that one table can hold them all; the option
  // name lets one setter serve several rows, and the ones that ignore it take it anyway.
  o.pdf = value;
  return {};
}

std::string setPrinter(Options& o, const std::string&, const std::string& value) {
  o.printer = value;
  return {};
}

std::string setRange(Options& o, const std::string& name, const std::string& value) {
  // Any whole number is kept, negative or zero too; no range is checked here. The name picks the
  // field: --from sets from, any other name sets to.
  const std::optional<long long> number = wholeNumber(value);
  if (!number) return badValue(name, value, "整数ではありません", "not a whole number");
  (name == "--from" ? o.from : o.to) = number;
  return {};
}

std::string setSettings(Options& o, const std::string&, const std::string& value) {
  o.settingsFile = value;
  return {};
}

std::string setAdjustment(Options& o, const std::string& name, const std::string& value) {
  // The value is checked as a number but kept as the text given, so it is later read again the
  // same way it was checked.
  if (!boxNumber(value)) return badValue(name, value, "数ではありません", "not a number");
  (name == "--right" ? o.right : o.down) = text::fromUtf8(value);
  return {};
}

std::string setOnOff(Options& o, const std::string& name, const std::string& value) {
  // The name picks the field: --sender, then --convert, and any other name (the --kanji-zero row)
  // sets kanjiZero.
  const std::optional<bool> on = onOff(value);
  if (!on) return badValue(name, value, "on か off です", "must be on or off");
  (name == "--sender" ? o.sender : name == "--convert" ? o.convert : o.kanjiZero) = on;
  return {};
}

std::string setFont(Options& o, const std::string&, const std::string& value) {
  // Any text is taken; nothing here checks it against the typefaces installed.
  o.font = text::fromUtf8(value);
  return {};
}

std::string setSize(Options& o, const std::string& name, const std::string& value) {
  const std::optional<double> size = boxNumber(value);
  // The cast to float comes only after the range check on the double.
  if (!size || *size < kSmallestSize || *size > kLargestSize) {
    return badValue(name, value, "1から72までの大きさにしてください",
                    "must be a size from 1 to 72");
  }
  o.size = static_cast<float>(*size);
  return {};
}

std::string setBold(Options& o, const std::string&, const std::string&) {
  // The flag setters ignore their value; parseOptions refuses a value given with "=" to an option
  // that takes none.
  o.bold = true;
  return {};
}

std::string setCheck(Options& o, const std::string&, const std::string&) {
  o.check = true;
  return {};
}

std::string setAllowOutside(Options& o, const std::string&, const std::string&) {
  o.allowOutside = true;
  return {};
}

std::string setProfile(Options& o, const std::string&, const std::string& value) {
  o.profile = value;
  return {};
}

std::string setCalibrationCard(Options& o, const std::string&, const std::string&) {
  o.calibrationCard = true;
  return {};
}

std::string setYear(Options& o, const std::string& name, const std::string& value) {
  const std::optional<long long> year = wholeNumber(value);
  // The value must be four characters and a whole number within the card years; "-200" is four
  // characters but below 1900. The name picks the field: --year sets the selection's year, any
  // other name (the --mark-sent row) sets markSent.
  if (!year || value.size() != 4 || *year < kFirstYear || *year > kLastYear) {
    return badValue(name, value, "年は西暦の4桁で書いてください", "give the year as four digits");
  }
  (name == "--year" ? o.selection.year : o.markSent) = static_cast<int>(*year);
  return {};
}

std::string setUnsent(Options& o, const std::string&, const std::string&) {
  o.selection.unsent = true;
  return {};
}

std::string setGroup(Options& o, const std::string&, const std::string& value) {
  o.selection.group = value;
  return {};
}

std::string setIds(Options& o, const std::string& name, const std::string& value) {
  // Any text parseIdRanges turns down is refused with the example 3,7-9; otherwise its ranges
  // replace any given before.
  const auto ids = address::parseIdRanges(value);
  if (!ids) {
    return badValue(name, value, "番号は 3,7-9 のように書いてください",
                    "write numbers as in 3,7-9");
  }
  o.selection.ids = *ids;
  return {};
}

std::string setConversion(Options& o, const std::string& name, const std::string& value) {
  // The last branch serves --restore-backup, the one other row that uses this setter; the value
  // becomes the output path.
  o.conversion = name == "--save-book"           ? Conversion::SaveBook
                 : name == "--export-design-kit" ? Conversion::DesignKit
                 : name == "--export-vcard"      ? Conversion::VCard
                 : name == "--export-list"       ? Conversion::List
                                                 : Conversion::RestoreBackup;
  o.convertTo = value;
  return {};
}

std::string setPostcodes(Options& o, const std::string&, const std::string&) {
  o.rebuildPostcodes = true;
  return {};
}

std::string setHelp(Options& o, const std::string&, const std::string&) {
  o.help = true;
  return {};
}

std::string setVersion(Options& o, const std::string&, const std::string&) {
  o.version = true;
  return {};
}

using Use = OptionSpec::Use;

// Every option, in the order of the help. A row without help text of its own is listed on the
// line of the row before it ("--from N --to M"); "\n" in a help text starts a line of its own.
const OptionSpec kOptions[] = {
    {"--pdf", "出力.pdf", "OUT.pdf", Use::Print, "PDFファイルに書き出す", "write a PDF file",
     setPdf},
    {"--printer", "キュー", "QUEUE", Use::Print,
     "CUPSのキューに送る（どちらもなければ既定のプリンタ）",
     "send the job to a CUPS queue (neither: the default printer)", setPrinter},
    {"--from", "N", "N", Use::Print, "宛名の範囲（1は3行目の宛名）。既定はすべて",
     "the addressees to print (1 is the third line); default: all", setRange},
    {"--to", "M", "M", Use::Print, "", "", setRange},
    {"--settings", "ファイル", "FILE", Use::Print,
     "設定ファイル（既定はこのフォルダの wakuchosei.txt、なければ初期値）",
     "the settings file (default: wakuchosei.txt here if it exists,\nelse the design values)",
     setSettings},
    {"--right", "MM", "MM", Use::Print, "右へ・下へ（mm）", "the print adjustments in millimetres",
     setAdjustment},
    {"--down", "MM", "MM", Use::Print, "", "", setAdjustment},
    {"--sender", "on|off", "on|off", Use::Print, "差出人の有無", "print the sender or not",
     setOnOff},
    {"--convert", "on|off", "on|off", Use::Print, "ハイフン・数字の変換の有無",
     "convert hyphens and digits to kanji numerals or not", setOnOff},
    {"--kanji-zero", "on|off", "on|off", Use::Print,
     "変換でゼロを「〇」（漢数字）で書くか「○」で書くか",
     "write zero as the kanji 〇 rather than ○ when converting", setOnOff},
    {"--font", "書体", "NAME", Use::Print, "縦書きの書体、大きさ（10.5も可）、太字",
     "the typeface, size (10.5 allowed) and weight", setFont},
    {"--size", "ポイント", "PT", Use::Print, "", "", setSize},
    {"--bold", "", "", Use::Print, "", "", setBold},
    {"--check", "", "", Use::Print,
     "読み込んで配置するだけで、印刷しない（--printer "
     "があればその\nキューの印刷できる範囲と比べる）",
     "read and lay out every card, print nothing (with --printer, measure\nthem against that "
     "queue's printable area)",
     setCheck},
    {"--allow-outside", "", "", Use::Print,
     "はがきから一部はみ出す宛名も印刷する（既定は印刷しない）",
     "print the cards with some ink off the postcard too (default: skip them)", setAllowOutside},
    {"--profile", "名前", "NAME", Use::Print,
     "個人設定に保存した位置合わせ（右へ・下へとプリンタ）を使う。\n--printer も --pdf "
     "もなければそのプリンタに送る",
     "use the adjustments (and the printer) saved under that name in the\nuser's settings; "
     "without --printer or --pdf the job goes to its printer",
     setProfile},
    {"--calibration-card", "", "", Use::Print,
     "住所録の代わりに位置合わせ用カードを1枚印刷する（住所録は不要）",
     "print the calibration card instead of an address file's cards (no\naddress file)",
     setCalibrationCard},
    {"--year", "年", "YEAR", Use::Print,
     "その年の「送」も「喪中」もなく、前年の「戻」もない宛名だけ\n（年は年賀状の年。住所録の画面の"
     "「今年の送付先」と同じ）",
     "only addressees without a sent or mourning mark for that card year\nand no returned mark "
     "the year before (the editor's year's list)",
     setYear},
    {"--unsent", "", "", Use::Print, "", "", setUnsent},
    {"--group", "名前", "NAME", Use::Print, "そのグループの宛名だけ",
     "only addressees of that group", setGroup},
    {"--ids", "3,7-9", "3,7-9", Use::Print, "その番号の宛名だけ",
     "only the entries of those numbers", setIds},
    {"--mark-sent", "年", "YEAR", Use::Print,
     "印刷し終えた宛名に、その年の「送」を付けて住所録を保存する",
     "once the job is complete, mark the printed addressees sent in that\nyear and save the "
     "address book",
     setYear},
    {"--save-book", "出力.csv", "OUT.csv", Use::Conversion,
     "Pomeki の住所録として保存する（どの形式の住所録からでも）",
     "save it as this program's address book (from any kind)", setConversion},
    {"--export-design-kit", "出力.csv", "OUT.csv", Use::Conversion,
     "はがきデザインキットの住所録（CSV）に書き出す",
     "write it as the card-design application's CSV", setConversion},
    {"--export-vcard", "出力.vcf", "OUT.vcf", Use::Conversion, "vCard 4.0 に書き出す",
     "write it as vCard 4.0", setConversion},
    {"--export-list", "出力.csv", "OUT.csv", Use::Conversion,
     "五項目の住所録（CP932）に書き出し、五項目に入らないものを示す",
     "write it as a five-field list (CP932), naming what five fields\ncannot hold", setConversion},
    {"--restore-backup", "", "", Use::Conversion,
     "住所録をバックアップ（名前に .bak "
     "を足したファイル）に戻す。\n今までの内容がバックアップになる",
     "put the address file's backup (its name with .bak added) back;\nthe file becomes the "
     "backup",
     setConversion},
    {"--postcodes", "", "", Use::Postcodes, "", "", setPostcodes},
    {"--help", "", "", Use::Information, "", "", setHelp},
    {"--version", "", "", Use::Information, "", "", setVersion},
};

// Only whole names match, so "--pdf=x" has to be split before this is called; "-h" is the one
// short name known.
const OptionSpec* findOption(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const OptionSpec& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// How many columns a text takes on a terminal: two for each wide (CJK) character.
std::size_t columns(std::string_view text) {
  std::size_t width = 0;
  // Every code point from U+1100 up counts as two columns: "  --pdf 出力.pdf" takes 2 + 5 + 1 + 4 +
  // 4 = 16.
  for (const char32_t c : text::fromUtf8(text)) width += c >= 0x1100 ? 2 : 1;
  return width;
}

// The lines of the help that list the options of `use`, the descriptions from column
// `indent`, in Japanese or English.
std::string optionLines(Use use, bool japanese, std::size_t indent) {
  // A row opens a help line, and each following row of the same use with no Japanese help joins
  // its head; only helpJa is looked at, for both languages. For example --font, --size and --bold
  // give "  --font 書体 --size ポイント --bold" with the help of --font. Setting i to j - 1 makes the
  // loop's ++i land on the first row not joined.
  std::string out;
  const std::size_t count = std::size(kOptions);
  for (std::size_t i = 0; i < count; ++i) {
    const OptionSpec& first = kOptions[i];
    if (first.use != use) continue;
    // This row, and the rows after it listed on its line.
    std::string head = "  ";
    std::size_t j = i;
    do {
      const OptionSpec& row = kOptions[j];
      if (j > i) head += " ";
      head += row.name;
      const std::string_view value = japanese ? row.valueJa : row.valueEn;
      if (!value.empty()) head += " " + std::string(value);
      ++j;
    } while (j < count && kOptions[j].use == use && kOptions[j].helpJa.empty());
    const std::string_view help = japanese ? first.helpJa : first.helpEn;
    const std::size_t width = columns(head);
    // The help starts at the indent column when the head is shorter, else three spaces after it: a
    // head 16 columns wide with indent 23 gets 7 spaces.
    head += std::string(width < indent ? indent - width : 3, ' ');
    std::string_view rest = help;
    for (bool firstLine = true;; firstLine = false) {
      const std::size_t end = rest.find('\n');
      // Each '\n' in the help starts a new line indented to the same column as the first line's
      // text.
      out +=
          (firstLine ? head : std::string(indent, ' ')) + std::string(rest.substr(0, end)) + "\n";
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    i = j - 1;
  }
  return out;
}

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const OptionSpec> optionTable() { return kOptions; }

// Reads the arguments left to right; the first bad one ends the parse with its error, and later
// arguments go unread. An option given twice keeps its last value.
ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  std::vector<std::string> files;
  // The options given, by name: a conversion takes none of the printing ones, and one at a time.
  std::vector<std::string> given;
  std::vector<std::string> conversions;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Everything after "--" is a file, even when it begins with '-'.
    if (argument == "--") {
      files.insert(files.end(), arguments.begin() + static_cast<long>(i) + 1, arguments.end());
      break;
    }
    // A lone "-" is shorter than two characters and is taken as a file.
    if (argument.size() < 2 || argument[0] != '-') {
      files.push_back(argument);
      continue;
    }
    // "--name", "--name value" or "--name=value".
    const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const OptionSpec* option = findOption(name);
    if (option == nullptr) {
      parsed.error = name + ": 知らないオプションです / unknown option";
      return parsed;
    }
    // given holds the table's name, so "-h" is recorded as "--help"; conversions holds the name as
    // typed, which is the same for every conversion row.
    given.push_back(std::string(option->name));
    if (option->use == OptionSpec::Use::Conversion) conversions.push_back(name);
    std::string value;
    if (option->takesValue()) {
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it is: "--pdf --bold" makes "--bold" the PDF's name.
        value = arguments[++i];
      } else {
        parsed.error = name + ": 値がありません / needs a value";
        return parsed;
      }
      // An empty value would quietly mean "not given" (an empty --pdf the default printer).
      if (value.empty()) {
        parsed.error = name + ": 値が空です / the value is empty";
        return parsed;
      }
    } else if (equals != std::string::npos) {
      parsed.error = name + ": 値は取りません / takes no value";
      return parsed;
    }
    if (std::string refused = option->apply(o, name, value); !refused.empty()) {
      parsed.error = std::move(refused);
      return parsed;
    }
  }
  // Help and version skip every check below, though a bad argument before them has already ended
  // the parse.
  if (o.help || o.version) return parsed;

  // The one address file a print or a conversion reads; false, with the error said, when there
  // is none or more than one.
  auto takeOneAddressFile = [&] {
    if (files.size() != 1) {
      parsed.error = files.empty() ? "住所録のファイルを指定してください / no address file given"
                                   : "住所録のファイルは一つだけです / only one address file";
      return false;
    }
    o.addressFile = files.front();
    return true;
  };

  // In a conversion any other option given, even one of the same conversion twice, is an error;
  // the first one found is the one reported.
  if (!conversions.empty()) {
    // A conversion writes one file and prints nothing.
    if (conversions.size() > 1) {
      parsed.error = conversions[0] + " と " + conversions[1] +
                     " は一緒に使えません（書き出しは一度に一つです） / " + conversions[0] +
                     " and " + conversions[1] + " exclude each other: one conversion at a time";
      return parsed;
    }
    for (const std::string& option : given) {
      if (option == conversions[0]) continue;
      parsed.error = conversions[0] + " は印刷しないため " + option + " は使えません / " +
                     conversions[0] + " prints nothing: " + option + " does not apply";
      return parsed;
    }
    // Its result is not needed: the error it may set is returned either way.
    takeOneAddressFile();
    return parsed;
  }

  // Every file is kept, one or more, and no other option is checked; the error is set only when
  // none is given.
  if (o.rebuildPostcodes) {
    if (files.empty()) {
      parsed.error =
          "--postcodes には日本郵便の KEN_ALL.CSV（と JIGYOSYO.CSV）を指定してください / "
          "--postcodes needs KEN_ALL.CSV (and optionally JIGYOSYO.CSV)";
    }
    o.postcodeFiles = std::move(files);
    return parsed;
  }

  // Only these options are checked here: --check, --mark-sent, any selection, --from and --to; the
  // others pass.
  if (o.calibrationCard) {
    // The card is the same for every address file: none is read.
    if (!files.empty()) {
      parsed.error =
          "--calibration-card には住所録は要りません / --calibration-card takes no "
          "address file";
    } else if (o.check || o.markSent || o.selection.any() || o.from || o.to) {
      parsed.error =
          "--calibration-card は --pdf、--printer、--profile、--right、--down、"
          "--settings とだけ使えます / --calibration-card takes only --pdf, --printer, "
          "--profile, --right, --down and --settings";
    } else if (!o.pdf.empty() && !o.printer.empty()) {
      parsed.error =
          "--pdf と --printer は一緒に使えません / --pdf and --printer exclude each other";
    }
    return parsed;
  }

  if (!takeOneAddressFile()) return parsed;
  // These return at once, before the checks below.
  if (!o.pdf.empty() && !o.printer.empty()) {
    parsed.error = "--pdf と --printer は一緒に使えません / --pdf and --printer exclude each other";
    return parsed;
  }
  // With --printer a check measures the cards against that queue's printable area.
  if (o.check && !o.pdf.empty()) {
    parsed.error = "--check は印刷しません / --check prints nothing: leave out --pdf";
  }
  if (o.selection.unsent && !o.selection.year) {
    parsed.error = "--unsent には --year が要ります / --unsent needs --year";
  }
  if (o.markSent && o.check) {
    parsed.error =
        "--check は印刷しないため --mark-sent は使えません / --check prints nothing "
        "to mark";
  }
  return parsed;
}

// The Japanese and English halves each take the option lines from optionLines, with the help text
// of print options from column 23 and of conversions from column 32 in Japanese and 31 in English.
std::string helpText() {
  return R"(使い方: pomeki-print [オプション] 住所録ファイル
住所録（CP932のCSV、3行目から宛名）の宛名面を、ウィンドウと同じ配置で印刷します。

)" + optionLines(Use::Print, true, 23) +
         R"(  （--year から --ids は五項目の形式でない住所録に、--mark-sent は Pomeki の住所録だけに使える）
  --help, --version

pomeki-print 書き出しのオプション 住所録ファイル
  住所録を印刷せずに別の形式で書き出す。ほかのオプションとは使えない（終了コード 0 書き出した
  2 入力の誤り  3 書き込めない）
)" + optionLines(Use::Conversion, true, 32) +
         R"(
pomeki-print --postcodes KEN_ALL.CSV [JIGYOSYO.CSV]
  日本郵便の郵便番号データ（KEN_ALL.CSV か utf_ken_all.csv、あれば事業所の JIGYOSYO.CSV）
  から郵便番号の表を作り直す（~/.local/share/pomeki/postcodes.table）。読めないファイルは
  断り、使っている表はそのまま（終了コード 0 作り直した  2 ファイルの誤りかメモリ不足
  3 書き込めない）

終了コード: 0 すべて印刷  1 印刷しなかった宛名がある  2 使い方か入力の誤り（何も印刷していない）
            3 プリンタかPDFの失敗  4 CUPSが答えず印刷されたか分からないか、ジョブがキューで
            保留・停止している（ジョブは残っていて印刷される場合がある。もう一度印刷する前に
            ジョブを確かめる）
            128+シグナル番号 中断（130 は Ctrl+C。何も書き出さず、送ったジョブは取り消す）

Usage: pomeki-print [options] ADDRESS-FILE
Prints the address side of the cards in an address file (CP932 CSV, addressees from the
third line) exactly as the window lays them out.

)" + optionLines(Use::Print, false, 23) +
         R"(  (--year to --ids take an address book that is not a five-field list, --mark-sent this
   program's own only)
  --help, --version

pomeki-print CONVERSION ADDRESS-FILE
  write the address file in another format instead of printing; takes no other option
  (exit status 0 written, 2 unreadable input, 3 the file could not be written)
)" + optionLines(Use::Conversion, false, 31) +
         R"(
pomeki-print --postcodes KEN_ALL.CSV [JIGYOSYO.CSV]
  rebuild the postcode table (~/.local/share/pomeki/postcodes.table) from Japan Post's
  files (KEN_ALL.CSV or utf_ken_all.csv, and JIGYOSYO.CSV for businesses); a file that
  cannot be read is refused and the table in use stays (exit status 0 rebuilt, 2 a bad
  file or too little memory, 3 the table could not be written)

Exit status: 0 all printed, 1 some addressees skipped, 2 bad usage or unreadable input
(nothing printed), 3 the printer or the PDF failed, 4 CUPS stopped answering about the job
or holds it in the queue: it is there and may still print (check it before printing again),
128 + the signal's
number when interrupted by SIGINT, SIGTERM or SIGHUP (130 for Ctrl+C: nothing written, a job
sent is cancelled).
)";
}

// The version is passed in by the caller and shown as given.
std::string versionText(const std::string& version) {
  return "pomeki-print (Pomeki) " + version + "\n";
}

}  // namespace pomeki::batch
