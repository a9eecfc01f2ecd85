// The address book at its sizing point: 10,000 entries with every field, three years of marks
// and two columns of another program.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "book/book_file.h"
#include "book/book_selection.h"

using namespace pomeki;

namespace {

// Every benchmark here reads or writes the one book built from this count.
constexpr std::size_t kEntries = 10000;

// A book file with every column filled, texts of real lengths, some cells quoted.
std::string generateBook(std::size_t count) {
  address::AddressBook book = address::AddressBook::withAllColumns();
  book.otherColumns = {"電話", "誕生日"};
  // These columns refer to otherColumns by index 0 and 1, and each entry's others lists its values
  // in that order.
  book.columns.push_back({address::Column::Kind::Other, 0});
  book.columns.push_back({address::Column::Kind::Other, 1});
  for (std::size_t i = 0; i < count; ++i) {
    address::BookEntry e;
    using address::Field;
    e.id = static_cast<long long>(i + 1);
    e[Field::Id] = std::to_string(i + 1);
    e[Field::Role] = i == 0 ? "差出人" : "宛先";
    e[Field::Family] = "勅使河原";
    e[Field::Given] = "真理子";
    e[Field::FamilyReading] = "てしがわら";
    e[Field::GivenReading] = "まりこ";
    e[Field::Honorific] = "様";
    for (std::size_t j = 0; j < address::kJointNames; ++j) {
      // Joint slot 0 leaves its family name empty while later slots name 鈴木, so the file has both
      // cases.
      e[address::jointFamily(j)] = j == 0 ? "" : "鈴木";
      e[address::jointGiven(j)] = "浩";
      e[address::jointHonorific(j)] = "様";
    }
    e[Field::Company] = "株式会社みなとみらい商事";
    // The comma makes this one of the quoted cells.
    e[Field::Department] = "営業部,第二課";
    e[Field::Title] = "課長";
    e[Field::Recipient] = "個人";
    e[Field::Postcode] = "220-0012";
    e[Field::Prefecture] = "神奈川県";
    e[Field::City] = "横浜市西区";
    // Numbers cycle with i; for example, entry 12 gets みなとみらい2-3-13 and タワーレジデンス1303号室.
    e[Field::Street] = "みなとみらい2-3-" + std::to_string(i % 50 + 1);
    e[Field::Building] = "タワーレジデンス" + std::to_string(i % 40 + 1) + "03号室";
    // Every third entry, 3,334 of 10,000, is in 親戚; these are the candidates for BM_FilterUnsent's
    // group.
    e[Field::Groups] = i % 3 == 0 ? "親戚;友人" : "会社";
    e[Field::Memo] = "毎年写真入りの年賀状をくれる";
    e[Field::Sender] = "1";
    e.others = {"045-123-4567", "1980/4/1"};
    book.entries.push_back(std::move(e));
    // Marks go on the entry stored in the book, since e has been moved from.
    address::BookEntry& added = book.entries.back();
    book.setMark(added, 2025, address::Mark::Sent);
    book.setMark(added, 2025, address::Mark::Received);
    if (i % 2 == 0) book.setMark(added, 2026, address::Mark::Sent);
    if (i % 10 == 0) book.setMark(added, 2027, address::Mark::Mourning, "祖父 一太郎");
  }
  // Pads or trims each entry's years to one slot per year column before the book is written.
  for (auto& e : book.entries) e.years.resize(book.yearColumns.size());
  return address::bookBytes(book);
}

const std::string& bookFile() {
  // Built once on first call and shared by all three benchmarks, which keeps generation out of
  // every timed loop.
  static const std::string bytes = generateBook(kEntries);
  return bytes;
}

void BM_ReadBook(benchmark::State& state) {
  const std::string& bytes = bookFile();
  for (auto _ : state) {
    address::BookRead read = address::bookFromBytes(bytes);
    benchmark::DoNotOptimize(read.book.entries.data());
  }
  // The heap the book takes, per entry: what is in use with it, less what was before.
  const std::size_t before = mallinfo2().uordblks;
  {
    // Kept alive in this block so the next reading still counts its heap; for example, 40 MB more
    // for 10,000 entries gives 4,000 bytes per entry.
    const address::BookRead read = address::bookFromBytes(bytes);
    const std::size_t with = mallinfo2().uordblks;
    state.counters["bytes_per_entry"] =
        static_cast<double>(with - before) / static_cast<double>(read.book.entries.size());
  }
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_ReadBook)->Unit(benchmark::kMillisecond);

void BM_WriteBook(benchmark::State& state) {
  // Parsed once outside the loop, so only writing is timed.
  const address::BookRead read = address::bookFromBytes(bookFile());
  for (auto _ : state) {
    std::string bytes = address::bookBytes(read.book);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_WriteBook)->Unit(benchmark::kMillisecond);

void BM_FilterUnsent(benchmark::State& state) {
  const address::BookRead read = address::bookFromBytes(bookFile());
  address::Selection selection;
  selection.year = 2027;
  selection.unsent = true;
  selection.group = "親戚";
  std::size_t chosen = 0;
  for (auto _ : state) {
    const std::vector<std::size_t> indices = address::selectAddressees(read.book, selection);
    chosen = indices.size();
    benchmark::DoNotOptimize(indices.data());
  }
  // Holds the last run's count; the input never changes between runs.
  state.counters["chosen"] = static_cast<double>(chosen);
}
BENCHMARK(BM_FilterUnsent)->Unit(benchmark::kMicrosecond);

}  // namespace
