// Premultiplying a rendered animation picture for the transparent window, through the
// table and with a division per channel for comparison.
#include <benchmark/benchmark.h>

#include <vector>

#include "uPzBGVPremultiply.h"
#include "uPzBitmap32.h"

namespace {

// Alpha steps by 7 along a row, so 256 neighbouring pixels take every value from 0 to 255. At 1024
// x 768 the colour sum peaks at 44752, below 65536, so bits 16 to 23 stay 0 and nothing spills
// into the alpha byte.
TBitmap32 Picture(int w, int h) {
  TBitmap32 bmp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bmp.SetPixel(x, y, TColor32(uint32_t((x * 7 + y) & 0xFF) << 24 | uint32_t(x * 31 + y * 17)));
  return bmp;
}

void BM_PremultiplyTable(benchmark::State &state) {
  const TBitmap32 bmp = Picture(int(state.range(0)), int(state.range(0)) * 3 / 4);
  std::vector<uint32_t> out(size_t(bmp.Width()) * size_t(bmp.Height()));
  // Fetched ahead of the loop, so the cost of this call stays out of the timing.
  const TPzPremultiplyTable &table = PremultiplyTable();
  for (auto _ : state) {
    PremultiplyPixels(bmp, table, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(out.size()));
}
BENCHMARK(BM_PremultiplyTable)->Arg(400)->Arg(1024);

void BM_PremultiplyDivide(benchmark::State &state) {
  const TBitmap32 bmp = Picture(int(state.range(0)), int(state.range(0)) * 3 / 4);
  std::vector<uint32_t> out(size_t(bmp.Width()) * size_t(bmp.Height()));
  for (auto _ : state) {
    const TColor32 *src = bmp.Bits();
    for (size_t i = 0; i < out.size(); ++i) {
      const uint32_t p = src[i], a = p >> 24;
      // Adding 127 rounds to nearest: 200 at alpha 127 gives 25527 / 255 = 100, where plain
      // division gives 99. The largest case, 65152 / 255, is 255, so the channels cannot overlap
      // when packed.
      const uint32_t r = (((p >> 16) & 0xFF) * a + 127) / 255;
      const uint32_t g = (((p >> 8) & 0xFF) * a + 127) / 255;
      const uint32_t b = ((p & 0xFF) * a + 127) / 255;
      out[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(out.size()));
}
BENCHMARK(BM_PremultiplyDivide)->Arg(400)->Arg(1024);

} // namespace
