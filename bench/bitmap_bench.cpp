/*
 * Times drawing one bitmap onto a full-HD one in blend mode, first at equal size and then
 * stretched with linear resampling. Both build their random bitmaps before the loop and count
 * destination pixels as items, so the two rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "uPzBitmap32.h"

namespace {

/// A bitmap of random colours; alphas random over 0..255 unless opaque.
TBitmap32 RandomBitmap(int w, int h, bool opaque, unsigned seed) {
  TBitmap32 bmp(w, h);
  // The fixed seed gives the same pixels on every run, which keeps timings comparable.
  std::mt19937 rng(seed);
  for (int i = 0; i < w * h; ++i) {
    const TColor32 c = rng();
    bmp.Bits()[i] = opaque ? (c | 0xFF000000u) : c;
  }
  return bmp;
}

void BM_BlendDraw1920x1080(benchmark::State &state) {
  TBitmap32 dst = RandomBitmap(1920, 1080, true, 1);
  TBitmap32 src = RandomBitmap(1920, 1080, false, 2);
  src.DrawMode = TDrawMode::dmBlend;
  for (auto _ : state) {
    // The target is not restored between iterations; each pass blends over the result of the last
    // one.
    dst.Draw(0, 0, src);
    benchmark::DoNotOptimize(dst.Bits());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(1920) * 1080);
}
BENCHMARK(BM_BlendDraw1920x1080)->Unit(benchmark::kMillisecond);

void BM_LinearStretch1024x768To1920x1080(benchmark::State &state) {
  TBitmap32 dst = RandomBitmap(1920, 1080, true, 3);
  TBitmap32 src = RandomBitmap(1024, 768, false, 4);
  src.Resampler = TResamplerKind::rkLinear;
  src.DrawMode = TDrawMode::dmBlend;
  for (auto _ : state) {
    // Scales by 1.875 across and about 1.41 down, so the aspect ratio is not kept.
    dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
    benchmark::DoNotOptimize(dst.Bits());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(1920) * 1080);
}
BENCHMARK(BM_LinearStretch1024x768To1920x1080)->Unit(benchmark::kMillisecond);

} // namespace
