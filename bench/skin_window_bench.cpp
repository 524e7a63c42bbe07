// The window shape of a skin: the non-black runs of a full-screen skin picture, with
// rounded corners and holes, as every skin change computes them.
#include <benchmark/benchmark.h>

#include "uPzSkinWindow.h"

namespace {

TBitmap32 RoundedSkin(int w, int h, int radius, int holes) {
  TBitmap32 bmp(w, h);
  bmp.Clear(clBlack32);
  for (int y = 0; y < h; ++y) {
    TColor32 *row = bmp.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int dx = x < radius ? radius - x : x >= w - radius ? x - (w - radius - 1) : 0;
      const int dy = y < radius ? radius - y : y >= h - radius ? y - (h - radius - 1) : 0;
      if (dx * dx + dy * dy <= radius * radius)
        row[x] = Color32(uint8_t(x), uint8_t(y), 90);
    }
  }
  // Round holes in a grid, as skins with see-through windows have.
  for (int i = 0; i < holes; ++i) {
    const int cx = (i % 8 + 1) * w / 9, cy = (i / 8 + 1) * h / 5;
    for (int y = cy - 20; y <= cy + 20; ++y)
      for (int x = cx - 20; x <= cx + 20; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 400)
          bmp.SetPixel(x, y, clBlack32);
  }
  return bmp;
}

void BM_NonBlackRuns(benchmark::State &state) {
  const TBitmap32 skin = RoundedSkin(1280, 1024, 60, int(state.range(0)));
  size_t runs = 0;
  for (auto _ : state) {
    const std::vector<TRowRun> r = NonBlackRuns(skin);
    runs = r.size();
    benchmark::DoNotOptimize(r.data());
  }
  state.counters["runs"] = double(runs);
  state.SetItemsProcessed(int64_t(state.iterations()) * 1280 * 1024);
}
BENCHMARK(BM_NonBlackRuns)->Arg(0)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace
