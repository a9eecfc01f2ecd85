#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "address_generator.h"
#include "book/book_entry.h"
#include "card/card_pipeline.h"
#include "card/print_plan.h"
#include "formats/address_file.h"
#include "layout/recording_surface.h"
#include "list/address_entry.h"
#include "postcode/address_key.h"
#include "postcode/postcode_check.h"
#include "postcode/postcode_table.h"
#include "postcode/table_builder.h"
#include "text/cp932.h"
#include "text/unicode.h"

using namespace pomeki;

namespace {

// What a refresh does without the window: split the current text and the sender line, convert
// the address lines, lay out sender, addressee and guide frame onto a recording surface.
void BM_RefreshCore(benchmark::State& state) {
  const std::u32string addresseeText =
      U"001,勅使河原　真理子,浩,123-4567,神奈川県横浜市西区みなとみらい2-3-1,"
      U"タワーレジデンス1203号室";
  const std::u32string senderText = U"000,小松原　誠,和美,184-0013,東京都小金井市前原町3-12-7,";
  address::CurrentCard card;
  layout::RecordingSurface surface;
  const layout::FontChoice font;
  for (auto _ : state) {
    surface.clear();
    card::makeCard(addresseeText, senderText, true, card);
    card::drawCard(surface, card, font, true, layout::Target{40, 0, 0}, card::Sheet::Preview);
    benchmark::DoNotOptimize(surface.ops().data());
  }
  state.counters["ops"] = static_cast<double>(surface.ops().size());
}
BENCHMARK(BM_RefreshCore);

// The same for the richest entry of an address book: six names sharing a family name, a
// company and a department too long for one column each, a title, a building and an address
// long enough for a third column, typed from the entry's own fields; from a sender entry with
// names too long for the sender block's rows.
void BM_TypesetBookEntry(benchmark::State& state) {
  address::BookEntry entry;
  entry[address::Field::Family] = "勅使河原";
  entry[address::Field::Given] = "真理子";
  entry[address::Field::Honorific] = "様";
  const char* const joints[] = {"浩", "健太郎", "さくら", "翼", "一"};
  const char* const honorifics[] = {"様", "様", "ちゃん", "くん", "様"};
  for (std::size_t j = 0; j < address::kJointNames; ++j) {
    entry[address::jointGiven(j)] = joints[j];
    entry[address::jointHonorific(j)] = honorifics[j];
  }
  entry[address::Field::Company] = "株式会社みなとみらい国際総合印刷技術研究開発センター";
  entry[address::Field::Department] = "東日本営業本部第二営業部法人顧客課";
  entry[address::Field::Title] = "課長";
  entry[address::Field::Postcode] = "220-0012";
  entry[address::Field::Prefecture] = "神奈川県";
  entry[address::Field::City] = "横浜市西区みなとみらい";
  entry[address::Field::Street] = "2-3-1-1020 クイーンズスクエア横浜アット東棟業務用区画";
  entry[address::Field::Building] = "タワーレジデンス1203号室";
  address::BookEntry sender;
  sender[address::Field::Role] = address::kSenderRole;
  sender[address::Field::Family] = "長谷川";
  sender[address::Field::Given] = "美智子";
  sender[address::jointFamily(0)] = "佐々木";
  sender[address::jointGiven(0)] = "健太郎";
  sender[address::jointGiven(1)] = "さくら";
  sender[address::Field::Postcode] = "184-0013";
  sender[address::Field::Prefecture] = "東京都";
  sender[address::Field::City] = "小金井市";
  sender[address::Field::Street] = "前原町3-12-7";
  address::CurrentCard card;
  layout::RecordingSurface surface;
  const layout::FontChoice font;
  for (auto _ : state) {
    surface.clear();
    card::makeCard({{}, &entry, &sender}, {}, true, card, layout::Zero::Kanji);
    card::drawCard(surface, card, font, true, layout::Target{56, 0, 0}, card::Sheet::Paper);
    benchmark::DoNotOptimize(surface.ops().data());
  }
  state.counters["ops"] = static_cast<double>(surface.ops().size());
}
BENCHMARK(BM_TypesetBookEntry);

// Cutting, decoding and numbering the lines of a 100,000-line file (the core of opening it).
void BM_NumberAddressFile(benchmark::State& state) {
  const std::string bytes = bench::generateAddressFile(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    address::AddressFile file = address::addressFileFromBytes(bytes);
    benchmark::DoNotOptimize(file.entries.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_NumberAddressFile)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same list in UTF-8: the encoding check reads the whole file before the lines are cut.
void BM_NumberUtf8AddressFile(benchmark::State& state) {
  const std::string cp932 = bench::generateAddressFile(100000);
  const std::string bytes = text::toUtf8(text::decodeCp932(cp932));
  for (auto _ : state) {
    address::AddressFile file = address::addressFileFromBytes(bytes);
    benchmark::DoNotOptimize(file.entries.data());
  }
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_NumberUtf8AddressFile)->Unit(benchmark::kMillisecond);

// Opening 100,000 (or 10,000) contacts of another address book as a book: encoding check,
// decoding, recognising the kind, parsing each contact into an entry, and the list of its
// addressees.
void BM_ImportAddressBook(benchmark::State& state) {
  const auto kContacts = static_cast<std::size_t>(state.range(1));
  std::string bytes;
  switch (state.range(0)) {
    case 0:
      bytes = bench::generateDesignKitFile(kContacts);
      state.SetLabel("design kit CSV, CP932");
      break;
    case 1:
      bytes = bench::generateGoogleContactsFile(kContacts);
      state.SetLabel("Google Contacts CSV, UTF-8");
      break;
    default:
      bytes = bench::generateVCardFile(kContacts);
      state.SetLabel("vCard 3.0, UTF-8");
      break;
  }
  std::size_t entries = 0;
  for (auto _ : state) {
    address::AddressFile file = address::addressFileFromBytes(bytes, U"000,差出人,,,,");
    entries = file.entries.size();
    benchmark::DoNotOptimize(file.entries.data());
  }
  if (entries != kContacts + 2) state.SkipWithError("not every contact became an addressee");
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_ImportAddressBook)
    ->ArgsProduct({{0, 1, 2}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond);

// How soon a load of a 60 MB address file stops after its cancel: the load is cancelled from
// another thread at each fifth of its full time, and the longest wait from the cancel to the
// end of the load is reported. Five-field list (CP932), design kit CSV (CP932), Google Contacts
// CSV, vCard.
void BM_CancelLatency(benchmark::State& state) {
  constexpr std::size_t kBytes = 60'000'000;
  auto generate = [&](std::size_t count) {
    switch (state.range(0)) {
      case 0:
        return bench::generateAddressFile(count);
      case 1:
        return bench::generateDesignKitFile(count);
      case 2:
        return bench::generateGoogleContactsFile(count);
      default:
        return bench::generateVCardFile(count);
    }
  };
  const std::size_t perThousand = generate(1000).size();
  const std::string bytes = generate(kBytes / perThousand * 1000);
  static const char* const kLabels[] = {"five-field list, CP932", "design kit CSV, CP932",
                                        "Google Contacts CSV, UTF-8", "vCard 3.0, UTF-8"};
  state.SetLabel(kLabels[state.range(0)]);
  using Clock = std::chrono::steady_clock;
  using Ms = std::chrono::duration<double, std::milli>;
  double wholeMs = 0;
  double longestMs = 0;
  for (auto _ : state) {
    const Clock::time_point begin = Clock::now();
    benchmark::DoNotOptimize(
        address::addressFileFromBytes(bytes, U"000,差出人,,,,").entries.size());
    wholeMs = Ms(Clock::now() - begin).count();
    for (int fifth = 1; fifth < 5; ++fifth) {
      std::atomic<bool> cancel = false;
      address::LoadControl control;
      control.cancel = &cancel;
      Clock::time_point cancelled;
      std::thread canceller([&] {
        std::this_thread::sleep_for(Ms(wholeMs * fifth / 5));
        cancelled = Clock::now();
        cancel = true;
      });
      const address::AddressFile file =
          address::addressFileFromBytes(bytes, U"000,差出人,,,,", &control);
      const Clock::time_point end = Clock::now();
      canceller.join();
      if (file.error == files::FileError::Cancelled) {
        longestMs = std::max(longestMs, Ms(end - cancelled).count());
      }
    }
  }
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["load_ms"] = wholeMs;
  state.counters["longest_cancel_ms"] = longestMs;
}
BENCHMARK(BM_CancelLatency)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Deciding 10,000 cards of a list as `pomeki-print --check` does: each card made, laid out on a
// recording surface and tested against the postcard, the list's own rules and its bytes.
void BM_PlanRange(benchmark::State& state) {
  const address::AddressFile file =
      address::addressFileFromBytes(bench::generateAddressFile(10002));
  const std::size_t last = address::addresseeCount(file.entries.size());
  for (auto _ : state) {
    const card::PrintPlan plan = card::planRange(file.entries, 1, last, {});
    benchmark::DoNotOptimize(plan.decisions.data());
  }
  state.counters["cards"] = static_cast<double>(last);
}
BENCHMARK(BM_PlanRange)->Unit(benchmark::kMillisecond);

// The postcode table as installed: mapping it, a lookup each way, and checking 10,000 cards.
const postcode::Table& postcodeTable() {
  static const std::unique_ptr<postcode::Table> table = [] {
    std::string error;
    return postcode::Table::open(POMEKI_POSTCODE_TABLE, error);
  }();
  return *table;
}

// Opening the table as the programs do at start-up: mapping it and its checksum over every byte.
void BM_OpenPostcodeTable(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    auto table = postcode::Table::open(POMEKI_POSTCODE_TABLE, error);
    benchmark::DoNotOptimize(table.get());
  }
  std::error_code error;
  state.counters["file_mb"] =
      static_cast<double>(std::filesystem::file_size(POMEKI_POSTCODE_TABLE, error)) / 1e6;
}
BENCHMARK(BM_OpenPostcodeTable)->Unit(benchmark::kMicrosecond);

void BM_PostcodeToAddress(benchmark::State& state) {
  const postcode::Table& table = postcodeTable();
  std::uint32_t code = 600042;
  for (auto _ : state) benchmark::DoNotOptimize(table.lookup(code).size());
}
BENCHMARK(BM_PostcodeToAddress);

void BM_AddressToPostcode(benchmark::State& state) {
  const postcode::Table& table = postcodeTable();
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.find(U"神奈川県横浜市西区みなとみらい2-3-1").size());
  }
}
BENCHMARK(BM_AddressToPostcode);

// The kilobytes of mapped files resident in this process.
long residentFileKilobytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kilobytes = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "RssFile: %ld", &kilobytes) == 1) break;
  }
  std::fclose(status);
  return kilobytes;
}

void BM_CheckPostcodes(benchmark::State& state) {
  // The table's pages the checks bring in: its share of the program's memory.
  const long before = residentFileKilobytes();
  std::string error;
  const std::unique_ptr<postcode::Table> own = postcode::Table::open(POMEKI_POSTCODE_TABLE, error);
  const postcode::Table& table = *own;
  const address::AddressFile file =
      address::addressFileFromBytes(bench::generateAddressFile(10002));
  std::vector<address::AddressEntry> entries;
  for (std::size_t i = address::kFirstAddresseeEntry; i < file.entries.size(); ++i) {
    address::AddressEntry entry;
    if (address::splitEntry(file.entries[i].text, entry) == address::SplitOutcome::Ok) {
      entries.push_back(std::move(entry));
    }
  }
  for (auto _ : state) {
    std::size_t warned = 0;
    for (const address::AddressEntry& entry : entries) {
      warned += postcode::checkPostcode(table, entry.postcode, entry.address1).has_value();
    }
    benchmark::DoNotOptimize(warned);
  }
  state.counters["cards"] = static_cast<double>(entries.size());
  state.counters["table_resident_kb"] = static_cast<double>(residentFileKilobytes() - before);
}
BENCHMARK(BM_CheckPostcodes)->Unit(benchmark::kMillisecond);

// Every record of the installed table checked with its own postcode, as a card would give it: an
// area's town with a house number, a business's own address.
void BM_CheckAllRecords(benchmark::State& state) {
  const postcode::Table& table = postcodeTable();
  std::vector<std::pair<std::u32string, std::u32string>> cards;
  for (std::uint32_t code : table.postcodes()) {
    for (const postcode::Area& area : table.lookup(code)) {
      cards.emplace_back(
          text::fromUtf8(postcode::formatPostcode(code)),
          text::fromUtf8(std::string(postcode::prefectureName(area.prefecture)) +
                         std::string(area.city) + area.town + (area.office.empty() ? "1-2" : "")));
    }
  }
  for (auto _ : state) {
    std::size_t warned = 0;
    for (const auto& [code, address] : cards) {
      warned += postcode::checkPostcode(table, code, address).has_value();
    }
    benchmark::DoNotOptimize(warned);
  }
  state.counters["records"] = static_cast<double>(cards.size());
}
BENCHMARK(BM_CheckAllRecords)->Unit(benchmark::kMillisecond);

// Rebuilding the table from the postal service's whole area file: about 120,000 rows, written
// here from the installed table's areas in the file's own layout.
const std::string& wholeAreaCsv() {
  static const std::string csv = [] {
    const postcode::Table& table = postcodeTable();
    std::string out;
    for (std::uint32_t code = 0; code <= 9999999; ++code) {
      for (const postcode::Area& area : table.lookup(code)) {
        if (!area.office.empty()) continue;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%07u", code);
        out += "\"01101\",\"060  \",\"";
        out += digits;
        out += "\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼ\",\"ﾁｮｳ\",\"";
        out += postcode::prefectureName(area.prefecture);
        out += "\",\"";
        out += area.city;
        out += "\",\"";
        out += area.town.empty() ? std::string_view("以下に掲載がない場合") : area.town;
        out += "\",0,0,0,0,0,0\r\n";
      }
    }
    return out;
  }();
  return csv;
}

void BM_RebuildFromAreaCsv(benchmark::State& state) {
  const std::string& csv = wholeAreaCsv();
  std::size_t built = 0;
  for (auto _ : state) {
    postcode::TableBuilder builder;
    const std::string problem = postcode::readAreaCsv(csv, builder);
    if (!problem.empty()) state.SkipWithError(problem.c_str());
    built = builder.bytes().size();
    benchmark::DoNotOptimize(built);
  }
  state.counters["megabytes"] = static_cast<double>(csv.size()) / 1e6;
  state.counters["table_mb"] = static_cast<double>(built) / 1e6;
}
BENCHMARK(BM_RebuildFromAreaCsv)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
