// Preparing the largest puzzles: a 13-megapixel photo (4224 x 3168) cut at its full
// resolution into the huge choices, with the standard template library, as a new game
// does behind its progress window: resample to the grid, cut, render, code the sprites
// and make the shadows. Also the photo's decode at full size, which a huge game adds.
#include <benchmark/benchmark.h>

#include <optional>

#include "uPzHugeGrid.h"
#include "uPzJpegCodec.h"
#include "uPzPhoto.h"
#include "uPzRandom.h"
#include "uPzTemplateGenerator.h"
#include "uSprCreator2.h"

namespace {

constexpr int kWidth = 4224, kHeight = 3168;

/// Smooth gradients with some texture, like a photo's content (not a flat field, which
/// codes to nothing).
TBitmap32 BigPhoto() {
  TBitmap32 bmp(kWidth, kHeight);
  TColor32 *p = bmp.Bits();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      p[size_t(y) * kWidth + size_t(x)] =
          Color32(uint8_t(x * 255 / kWidth), uint8_t(y * 255 / kHeight), uint8_t(((x / 3) ^ (y / 5)) & 0xFF));
  return bmp;
}

TPzJigsawPieceCollection &Generator() {
  static TPzJigsawPieceCollection g = [] {
    TPzJigsawPieceCollection c;
    GenerateTemplateLibrary(1, c.Presets, c.TemplateList());
    return c;
  }();
  return g;
}

const TBitmap32 &Picture() {
  static const TBitmap32 picture = BigPhoto();
  return picture;
}

void BM_PrepareHuge(benchmark::State &state) {
  TPzJigsawPieceCollection &generator = Generator();
  const std::optional<TPzHugeChoice> choice =
      FindHugeChoice(HugeChoices(generator, kWidth, kHeight), int(state.range(0)));
  if (!choice) {
    state.SkipWithError("not offered");
    return;
  }
  TRLE coder;
  TPieceBuildSettings settings;
  settings.Area = {0, 0, choice->TableWidth(), choice->TableHeight()};
  settings.Level = 5;
  settings.NoRotation = state.range(1) == 0;
  settings.Huge = &*choice;
  size_t pieces = 0;
  for (auto _ : state) {
    // The game hands the photo read again at full size over to the generator: no copy.
    state.PauseTiming();
    generator.Picture = Picture();
    RandSeed(1);
    state.ResumeTiming();
    TPieces grid = BuildPieceGrid(generator, coder, generator.Picture, settings);
    generator.Picture.Delete();
    pieces = grid.size() * (grid.empty() ? 0 : grid[0].size());
    benchmark::DoNotOptimize(grid.data());
  }
  state.counters["pieces"] = double(pieces);
}
BENCHMARK(BM_PrepareHuge)
    ->ArgNames({"target", "rotation"})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_DecodeFullPhoto(benchmark::State &state) {
  static const std::vector<uint8_t> jpeg = SaveJpeg(Picture(), 90);
  for (auto _ : state) {
    TBitmap32 out = LoadPhoto(jpeg, 0);
    benchmark::DoNotOptimize(out.Bits());
  }
}
BENCHMARK(BM_DecodeFullPhoto)->Unit(benchmark::kMillisecond);

} // namespace
