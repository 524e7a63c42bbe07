// Building the pieces of a 1024 x 768 picture at every level, as a new game does behind
// its progress window: fit, resample, cut, render, turn, code and shadow.
#include <benchmark/benchmark.h>

#include <cmath>

#include "uPzRandom.h"
#include "uSprCreator2.h"

namespace {

/// Appends the codes of one run of a pixel class: 0 cut, 1 keep, 2 outline, 3 light.
void AppendRun(std::vector<uint8_t> &codes, int kind, int n) {
  while (n > 0) {
    const int k = std::min(n, kind == 0 ? 63 : 64);
    switch (kind) {
    case 0: codes.push_back(uint8_t(192 + k)); break;
    case 1: codes.insert(codes.end(), {uint8_t(k), 0}); break;
    case 2: codes.insert(codes.end(), {uint8_t(k), 208}); break;
    default:
      codes.push_back(uint8_t(64 + k));
      codes.insert(codes.end(), size_t(k), 90);
      break;
    }
    n -= k;
  }
}

/// A tab across a horizontal cut (transposed for a vertical one): drawing 0 keeps the side
/// after the cut plus a knob, drawing 1 the side before it minus that knob.
TPzPieceTemplate TabTemplate(int cell, bool vertical, int preset, int variant) {
  const int along = cell, across = (cell * 3 / 4) & ~1;
  const double r = across / 4.0 + variant, cx = along / 2.0 + (variant - 1.5) * 2, cy = across / 2.0 - r * 0.6;
  TPzPieceTemplate t;
  t.Width = uint16_t(vertical ? across : along);
  t.Height = uint16_t(vertical ? along : across);
  t.Vertical = vertical;
  t.PresetNo = uint8_t(preset);
  for (int d = 0; d < 2; ++d) {
    std::vector<uint8_t> &codes = t.Codes[size_t(d)];
    for (int row = 0; row < t.Height; ++row) {
      int kind = -1, run = 0;
      for (int col = 0; col < t.Width; ++col) {
        const int a = vertical ? row : col, c = vertical ? col : row; // along, across
        const double dist = std::hypot(a - cx, c - cy) - r;
        const bool after = c >= across / 2 || dist < 0;
        const bool inside = d == 0 ? after : !after;
        const double edge = std::min(std::fabs(dist), std::fabs(c - across / 2.0));
        const int k = !inside ? 0 : edge < 1 ? 2 : edge < 3 ? 3 : 1;
        if (k != kind && run > 0) {
          AppendRun(codes, kind, run);
          run = 0;
        }
        kind = k;
        ++run;
      }
      AppendRun(codes, kind, run);
    }
  }
  return t;
}

TBitmap32 Photo() {
  TBitmap32 bmp(1024, 768);
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x)
      bmp.SetPixel(x, y, Color32(uint8_t(x * 255 / 1023), uint8_t(y / 3), uint8_t((x ^ y) & 0xFF)));
  return bmp;
}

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

void RunBuild(benchmark::State &state, TPzJigsawPieceCollection &generator) {
  TRLE coder;
  TPieceBuildSettings settings;
  settings.Area = {0, 0, 1280, 1000};
  settings.Level = uint8_t(state.range(0));
  settings.NoRotation = state.range(1) == 0;
  size_t pieces = 0;
  for (auto _ : state) {
    RandSeed(1);
    TPieces grid = BuildPieceGrid(generator, coder, generator.Picture, settings);
    pieces = grid.size() * (grid.empty() ? 0 : grid[0].size());
    benchmark::DoNotOptimize(grid.data());
  }
  state.counters["pieces"] = double(pieces);
  state.counters["per_piece"] = benchmark::Counter(double(pieces) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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

} // namespace
