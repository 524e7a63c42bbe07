// Picture decoding speed.
#include <benchmark/benchmark.h>

#include <cmath>

#include "uPzJpegCodec.h"

namespace {

/// Smooth shading, a few soft shapes and a little grain: close enough to a photograph for
/// the entropy coder.
TBitmap32 PhotoLike(int w, int h) {
  TBitmap32 bmp(w, h);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Unsigned arithmetic wraps at 32 bits, so the grain repeats exactly on every run; its top
      // four bits, less 8, give -8 to 7.
      seed = seed * 1664525u + 1013904223u;
      const int grain = int(seed >> 28) - 8;
      const double fx = double(x) / w, fy = double(y) / h;
      const double wave = std::sin(fx * 17.0 + std::cos(fy * 11.0) * 3.0) * 40.0;
      // Peaks at 90 at pixel (768, 384) of a 1280 x 960 picture and fades with squared distance.
      const double blob = 90.0 * std::exp(-((fx - 0.6) * (fx - 0.6) + (fy - 0.4) * (fy - 0.4)) * 20.0);
      // The limits come before the cast because converting an out-of-range double to uint8_t is
      // undefined.
      auto clamp = [](double v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
      bmp.SetPixel(x, y, Color32(clamp(60 + 120 * fx + wave + blob + grain), clamp(90 + 80 * fy - wave / 2 + grain),
                                 clamp(160 - 100 * fy + blob / 2 + grain)));
    }
  return bmp;
}

void BM_JpegDecode1280x960(benchmark::State &state) {
  // Encoded once, outside the timed loop, so only decoding is measured.
  const std::vector<uint8_t> jpeg = SaveJpeg(PhotoLike(1280, 960), 90);
  TBitmap32 bmp;
  for (auto _ : state) {
    LoadJpeg(jpeg, bmp);
    benchmark::DoNotOptimize(bmp.Bits());
  }
  // Throughput counts compressed bytes, not decoded pixels.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(jpeg.size()));
  state.counters["jpeg_bytes"] = double(jpeg.size());
}
BENCHMARK(BM_JpegDecode1280x960)->Unit(benchmark::kMillisecond);

} // namespace
