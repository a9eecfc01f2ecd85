#include <benchmark/benchmark.h>

#include "address/address_entry.h"
#include "address/address_file.h"
#include "address_generator.h"
#include "card/card_pipeline.h"
#include "layout/recording_surface.h"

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

}  // namespace

BENCHMARK_MAIN();
