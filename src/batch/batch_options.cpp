#include "batch/batch_options.h"

#include <charconv>

#include "text/numbers.h"
#include "text/unicode.h"

namespace pomeki::batch {

namespace {

// The sizes the font dialog offers, in points.
constexpr float kSmallestSize = 1;
constexpr float kLargestSize = 72;
// The card years the options take.
constexpr long long kFirstYear = 1900;
constexpr long long kLastYear = 2999;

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

std::string badValue(const std::string& option, const std::string& value, const char* japanese,
                     const char* english) {
  return option + " " + value + ": " + japanese + " / " + english;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  std::vector<std::string> files;
  bool postcodes = false;
  // The options given, by name: a conversion takes none of the printing ones, and one at a time.
  std::vector<std::string> given;
  std::vector<std::string> conversions;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.starts_with("--") && argument.size() > 2) {
      given.push_back(argument.substr(0, argument.find('=')));
    }
    if (argument == "--help" || argument == "-h") {
      o.help = true;
      continue;
    }
    if (argument == "--version") {
      o.version = true;
      continue;
    }
    if (argument == "--check") {
      o.check = true;
      continue;
    }
    if (argument == "--postcodes") {
      postcodes = true;
      continue;
    }
    if (argument == "--allow-outside") {
      o.allowOutside = true;
      continue;
    }
    if (argument == "--calibration-card") {
      o.calibrationCard = true;
      continue;
    }
    if (argument == "--bold") {
      o.bold = true;
      continue;
    }
    if (argument == "--unsent") {
      o.selection.unsent = true;
      continue;
    }
    if (argument == "--restore-backup") {
      o.conversion = Conversion::RestoreBackup;
      conversions.push_back(argument);
      continue;
    }
    if (argument == "--") {
      files.insert(files.end(), arguments.begin() + static_cast<long>(i) + 1, arguments.end());
      break;
    }
    if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      if (argument.size() > 1 && argument[0] == '-') {
        parsed.error = argument + ": 知らないオプションです / unknown option";
        return parsed;
      }
      files.push_back(argument);
      continue;
    }
    // The options with a value: "--name value" or "--name=value".
    std::string name = argument;
    std::string value;
    const std::size_t equals = argument.find('=');
    if (equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    static const char* const kWithValue[] = {
        "--pdf",   "--printer", "--from",      "--to",         "--settings", "--right",
        "--down",  "--sender",  "--convert",   "--font",       "--size",     "--year",
        "--group", "--ids",     "--mark-sent", "--kanji-zero", "--profile"};
    // The conversions that write a file.
    static const char* const kWritingTo[] = {"--save-book", "--export-design-kit", "--export-vcard",
                                             "--export-list"};
    bool known = false;
    for (const char* option : kWithValue) known = known || name == option;
    for (const char* option : kWritingTo) known = known || name == option;
    if (!known) {
      parsed.error = name + ": 知らないオプションです / unknown option";
      return parsed;
    }
    if (equals == std::string::npos) {
      if (i + 1 >= arguments.size()) {
        parsed.error = name + ": 値がありません / needs a value";
        return parsed;
      }
      value = arguments[++i];
    }
    // An empty value would quietly mean "not given" (an empty --pdf the default printer).
    if (value.empty()) {
      parsed.error = name + ": 値が空です / the value is empty";
      return parsed;
    }

    if (name == "--pdf") {
      o.pdf = value;
    } else if (name == "--printer") {
      o.printer = value;
    } else if (name == "--from" || name == "--to") {
      const std::optional<long long> number = wholeNumber(value);
      if (!number) {
        parsed.error = badValue(name, value, "整数ではありません", "not a whole number");
        return parsed;
      }
      (name == "--from" ? o.from : o.to) = number;
    } else if (name == "--settings") {
      o.settingsFile = value;
    } else if (name == "--right" || name == "--down") {
      if (!boxNumber(value)) {
        parsed.error = badValue(name, value, "数ではありません", "not a number");
        return parsed;
      }
      (name == "--right" ? o.right : o.down) = text::fromUtf8(value);
    } else if (name == "--sender" || name == "--convert" || name == "--kanji-zero") {
      const std::optional<bool> on = onOff(value);
      if (!on) {
        parsed.error = badValue(name, value, "on か off です", "must be on or off");
        return parsed;
      }
      (name == "--sender" ? o.sender : name == "--convert" ? o.convert : o.kanjiZero) = on;
    } else if (name == "--year" || name == "--mark-sent") {
      const std::optional<long long> year = wholeNumber(value);
      if (!year || value.size() != 4 || *year < kFirstYear || *year > kLastYear) {
        parsed.error =
            badValue(name, value, "年は西暦の4桁で書いてください", "give the year as four digits");
        return parsed;
      }
      (name == "--year" ? o.selection.year : o.markSent) = static_cast<int>(*year);
    } else if (name == "--group") {
      o.selection.group = value;
    } else if (name == "--ids") {
      const auto ids = address::parseIdRanges(value);
      if (!ids) {
        parsed.error = badValue(name, value, "番号は 3,7-9 のように書いてください",
                                "write numbers as in 3,7-9");
        return parsed;
      }
      o.selection.ids = *ids;
    } else if (name == "--profile") {
      o.profile = value;
    } else if (name == "--save-book" || name == "--export-design-kit" || name == "--export-vcard" ||
               name == "--export-list") {
      o.conversion = name == "--save-book"           ? Conversion::SaveBook
                     : name == "--export-design-kit" ? Conversion::DesignKit
                     : name == "--export-vcard"      ? Conversion::VCard
                                                     : Conversion::List;
      o.convertTo = value;
      conversions.push_back(name);
    } else if (name == "--font") {
      o.font = text::fromUtf8(value);
    } else if (name == "--size") {
      const std::optional<double> size = boxNumber(value);
      if (!size || *size < kSmallestSize || *size > kLargestSize) {
        parsed.error = badValue(name, value, "1から72までの大きさにしてください",
                                "must be a size from 1 to 72");
        return parsed;
      }
      o.size = static_cast<float>(*size);
    }
  }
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

  if (!conversions.empty()) {
    // A conversion writes one file and prints nothing.
    if (conversions.size() > 1) {
      parsed.error = conversions[0] + " と " + conversions[1] +
                     " は一緒に使えません（書き出しは一度に一つです） / " + conversions[0] +
                     " and " + conversions[1] + " exclude each other: one conversion at a time";
      return parsed;
    }
    for (const std::string& option : given) {
      if (option == conversions[0] || option == "--") continue;
      parsed.error = conversions[0] + " は印刷しないため " + option + " は使えません / " +
                     conversions[0] + " prints nothing: " + option + " does not apply";
      return parsed;
    }
    takeOneAddressFile();
    return parsed;
  }

  if (postcodes) {
    if (files.empty()) {
      parsed.error =
          "--postcodes には日本郵便の KEN_ALL.CSV（と JIGYOSYO.CSV）を指定してください / "
          "--postcodes needs KEN_ALL.CSV (and optionally JIGYOSYO.CSV)";
    }
    o.postcodeFiles = std::move(files);
    return parsed;
  }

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

std::string helpText() {
  return R"(使い方: pomeki-print [オプション] 住所録ファイル
住所録（CP932のCSV、3行目から宛名）の宛名面を、ウィンドウと同じ配置で印刷します。

  --pdf 出力.pdf       PDFファイルに書き出す
  --printer キュー      CUPSのキューに送る（どちらもなければ既定のプリンタ）
  --from N --to M      宛名の範囲（1は3行目の宛名）。既定はすべて
  --settings ファイル   設定ファイル（既定はこのフォルダの wakuchosei.txt、なければ初期値）
  --right MM --down MM 右へ・下へ（mm）
  --sender on|off      差出人の有無
  --convert on|off     ハイフン・数字の変換の有無
  --kanji-zero on|off  変換でゼロを「〇」（漢数字）で書くか「○」で書くか
  --font 書体 --size ポイント --bold   縦書きの書体、大きさ（10.5も可）、太字
  --check              読み込んで配置するだけで、印刷しない（--printer があればその
                       キューの印刷できる範囲と比べる）
  --allow-outside      はがきから一部はみ出す宛名も印刷する（既定は印刷しない）
  --profile 名前        個人設定に保存した位置合わせ（右へ・下へとプリンタ）を使う。
                       --printer も --pdf もなければそのプリンタに送る
  --calibration-card   住所録の代わりに位置合わせ用カードを1枚印刷する（住所録は不要）
  --year 年 --unsent   その年の「送」も「喪中」もなく、前年の「戻」もない宛名だけ
                       （年は年賀状の年。住所録の画面の「今年の送付先」と同じ）
  --group 名前          そのグループの宛名だけ
  --ids 3,7-9          その番号の宛名だけ
  --mark-sent 年       印刷し終えた宛名に、その年の「送」を付けて住所録を保存する
  （--year から --ids は五項目の形式でない住所録に、--mark-sent は Pomeki の住所録だけに使える）
  --help, --version

pomeki-print 書き出しのオプション 住所録ファイル
  住所録を印刷せずに別の形式で書き出す。ほかのオプションとは使えない（終了コード 0 書き出した
  2 入力の誤り  3 書き込めない）
  --save-book 出力.csv          Pomeki の住所録として保存する（どの形式の住所録からでも）
  --export-design-kit 出力.csv  はがきデザインキットの住所録（CSV）に書き出す
  --export-vcard 出力.vcf       vCard 4.0 に書き出す
  --export-list 出力.csv        五項目の住所録（CP932）に書き出し、五項目に入らないものを示す
  --restore-backup             住所録をバックアップ（名前に .bak を足したファイル）に戻す。
                               今までの内容がバックアップになる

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

  --pdf OUT.pdf        write a PDF file
  --printer QUEUE      send the job to a CUPS queue (neither: the default printer)
  --from N --to M      the addressees to print (1 is the third line); default: all
  --settings FILE      the settings file (default: wakuchosei.txt here if it exists,
                       else the design values)
  --right MM --down MM the print adjustments in millimetres
  --sender on|off      print the sender or not
  --convert on|off     convert hyphens and digits to kanji numerals or not
  --kanji-zero on|off  write zero as the kanji 〇 rather than ○ when converting
  --font NAME --size PT --bold   the typeface, size (10.5 allowed) and weight
  --check              read and lay out every card, print nothing (with --printer, measure
                       them against that queue's printable area)
  --allow-outside      print the cards with some ink off the postcard too (default: skip them)
  --profile NAME       use the adjustments (and the printer) saved under that name in the
                       user's settings; without --printer or --pdf the job goes to its printer
  --calibration-card   print the calibration card instead of an address file's cards (no
                       address file)
  --year YEAR --unsent only addressees without a sent or mourning mark for that card year
                       and no returned mark the year before (the editor's year's list)
  --group NAME         only addressees of that group
  --ids 3,7-9          only the entries of those numbers
  --mark-sent YEAR     once the job is complete, mark the printed addressees sent in that
                       year and save the address book
  (--year to --ids take an address book that is not a five-field list, --mark-sent this
   program's own only)
  --help, --version

pomeki-print CONVERSION ADDRESS-FILE
  write the address file in another format instead of printing; takes no other option
  (exit status 0 written, 2 unreadable input, 3 the file could not be written)
  --save-book OUT.csv          save it as this program's address book (from any kind)
  --export-design-kit OUT.csv  write it as the card-design application's CSV
  --export-vcard OUT.vcf       write it as vCard 4.0
  --export-list OUT.csv        write it as a five-field list (CP932), naming what five fields
                               cannot hold
  --restore-backup             put the address file's backup (its name with .bak added) back;
                               the file becomes the backup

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

std::string versionText(const std::string& version) {
  return "pomeki-print (Pomeki) " + version + "\n";
}

}  // namespace pomeki::batch
