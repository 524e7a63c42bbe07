// Planning the finding helpers on a 1920 x 1080 board: spreading out 2,000 and 10,000
// loose pieces of a finely cut picture around the preview window and a few groups, and
// laying the border pieces of those puzzles in the edge band.
#include <benchmark/benchmark.h>

#include <vector>

#include "uPzPieceArrange.h"

namespace {

const TRect kBoard{0, 0, 1920, 1080};

/// The preview window and three groups already put together.
const std::vector<TRect> &KeepClear() {
  static const std::vector<TRect> keep{
      {20, 20, 330, 266}, {600, 300, 900, 520}, {1200, 700, 1500, 900}, {300, 800, 420, 1000}};
  return keep;
}

/// Piece sizes as the generator cuts them: a cell and, on some sides, a tab; some turned.
std::vector<TPieceSize> Sizes(int count, int cell) {
  std::vector<TPieceSize> sizes;
  const int tab = cell * 3 / 8;
  for (int i = 0; i < count; ++i) {
    const int w = cell + tab * ((i * 7) % 3), h = cell + tab * ((i * 5 / 3) % 3);
    sizes.push_back(i % 5 == 0 ? TPieceSize{h, w} : TPieceSize{w, h});
  }
  return sizes;
}

/// The cell of an N-piece cut of a 1024 x 768 picture.
int CellFor(int pieces) { return pieces >= 10000 ? 9 : 20; }

void BM_PlanSpread(benchmark::State &state) {
  const int count = int(state.range(0));
  const std::vector<TPieceSize> sizes = Sizes(count, CellFor(count));
  for (auto _ : state) {
    std::vector<TPoint> places = PlanSpread(kBoard, KeepClear(), sizes);
    benchmark::DoNotOptimize(places.data());
  }
  state.counters["pieces"] = count;
}
BENCHMARK(BM_PlanSpread)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PlanEdgeBand(benchmark::State &state) {
  const int count = int(state.range(0));
  // The border of a 4:3 grid of that many pieces.
  int columns = 1;
  while (columns * columns * 3 / 4 < count)
    ++columns;
  const int rows = count / columns, border = 2 * (columns + rows) - 4;
  const std::vector<TPieceSize> sizes = Sizes(border, CellFor(count));
  std::vector<TBorderPiece> pieces;
  for (int i = 0; i < border; ++i)
    pieces.push_back({sizes[size_t(i)], (i + 0.5) / border});
  for (auto _ : state) {
    TEdgeBand band = PlanEdgeBand(kBoard, KeepClear(), pieces);
    benchmark::DoNotOptimize(band.Places.data());
  }
  state.counters["border_pieces"] = border;
}
BENCHMARK(BM_PlanEdgeBand)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
