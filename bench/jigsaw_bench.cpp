// Building the pieces of a 1024 x 768 picture at every level, as a new game does behind
// its progress window: fit, resample, cut, render, turn, code and shadow.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "uPzRandom.h"
#include "uSprCreator2.h"

#include "BenchFixtures.h"

using namespace bench;

namespace {

/// A project's presets from 180 down to smallest pixels, four templates per preset and
/// direction, holding the picture.
TPzJigsawPieceCollection MakeGenerator(int smallest) {
    TPzJigsawPieceCollection g;
    const int cells[][2] = {{180, 180}, {150, 150}, {128, 128}, {110, 110}, {96, 96},
                            {86, 86},   {74, 74},   {62, 60},   {54, 54},   {44, 44},
                            {38, 38},   {30, 30},   {24, 24},   {20, 20}};
    for (int p = 0; p < 14 && cells[p][0] >= smallest; ++p) {
      g.Presets.push_back({uint8_t(cells[p][0]), uint8_t(cells[p][1])});
      for (int v = 0; v < 4; ++v) {
        g.TemplateList().push_back(TabTemplate(cells[p][0], true, p, v));
        g.TemplateList().push_back(TabTemplate(cells[p][1], false, p, v));
      }
    }
    g.Picture = Photo();
    return g;
}

void RunBuild(benchmark::State &state, TPzJigsawPieceCollection &generator, double ratio = 1) {
  TRLE coder;
  TPieceBuildSettings settings;
  settings.Area = {0, 0, 1280, 1000};
  settings.Level = uint8_t(state.range(0));
  settings.NoRotation = state.range(1) == 0;
  settings.Ratio = ratio;
  size_t pieces = 0;
  double ns = 0;
  for (auto _ : state) {
    RandSeed(1);
    const auto t0 = std::chrono::steady_clock::now();
    TPieces grid = BuildPieceGrid(generator, coder, generator.Picture, settings);
    ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    pieces = grid.size() * (grid.empty() ? 0 : grid[0].size());
    benchmark::DoNotOptimize(grid.data());
  }
  state.counters["pieces"] = double(pieces);
  state.counters["per_piece"] = benchmark::Counter(double(pieces) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (ratio != 1) {
    // The cut as a multiple of one copy of a 2560 x 1600 frame (the screen a ratio of 2
    // has in the start benchmark), as the start script tells its times.
    const double copy = FullCopyNs(size_t(2560) * 1600);
    state.counters["memcpy_us"] = copy / 1000;
    state.counters["x_memcpy"] = ns / double(state.iterations()) / copy;
  }
}

/// Every level with presets down to 20 pixels: level 5 takes the smallest (1938 pieces).
void BM_BuildPieces(benchmark::State &state) {
  static TPzJigsawPieceCollection generator = MakeGenerator(20);
  RunBuild(state, generator);
}
BENCHMARK(BM_BuildPieces)
    ->ArgNames({"level", "rotation"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

/// Presets down to 38 pixels: level 5 makes 540 pieces.
void BM_BuildPieces540(benchmark::State &state) {
  static TPzJigsawPieceCollection generator = MakeGenerator(38);
  RunBuild(state, generator);
}
BENCHMARK(BM_BuildPieces540)->ArgNames({"level", "rotation"})->Args({5, 1})->Args({5, 0})->Unit(benchmark::kMillisecond);

/// The same cut at a screen's pixel ratio (hundredths): pieces of 2x (1.5x) the size.
void BM_BuildPieces540AtRatio(benchmark::State &state) {
  static TPzJigsawPieceCollection generator = MakeGenerator(38);
  RunBuild(state, generator, double(state.range(2)) / 100);
}
BENCHMARK(BM_BuildPieces540AtRatio)
    ->ArgNames({"level", "rotation", "ratio_x100"})
    ->Args({5, 1, 100})
    ->Args({5, 1, 150})
    ->Args({5, 1, 200})
    ->Unit(benchmark::kMillisecond);

} // namespace
