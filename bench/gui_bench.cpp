// Repainting a game-GUI tree into a full-HD buffer: a full-screen background, a
// 300 x 210 window and 50 buttons, drawn from the built-in skin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "uPzGR32GraphicEngine.h"
#include "uPzGUIAnimatedImage.h"
#include "uPzGUIButton.h"
#include "uPzGUIForm.h"
#include "uPzGUIWorkspace.h"

#include "BenchFixtures.h"

using namespace bench;

namespace {

TBitmap32 Gradient(int w, int h) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, Color32(uint8_t(x), uint8_t(y), uint8_t(x + y)));
  return b;
}

/// The tree; the background is a 1920 x 1080 picture shown 1:1, or (stretched) an
/// animated image laying a 1280 x 720 picture over the whole area, as wallpapers are.
TPzGUIPtr<TPzGUIWorkspace> MakeTree(bool stretched, int width = 1920, int height = 1080) {
  TPzGUIPtr<TPzGUIWorkspace> root(NewGUI<TPzGUIWorkspace>(nullptr));
  root->SetSize(width, height);
  auto *form = NewGUI<TPzGUIForm>(root.get());
  form->MoveTo(800, 400);
  form->SetCaption("Preview");
  for (int i = 0; i < 50; ++i) {
    auto *button = NewGUI<TPzGUIButton>(root.get());
    button->MoveTo(20 + (i % 10) * 80, 20 + (i / 10) * 40);
    button->SetCaption("OK");
  }
  if (stretched) {
    auto *image = NewGUI<TPzGUIAnimatedImage>(root.get());
    image->SetSize(width, height);
    image->SetMode(kLayoutStretched);
    auto &frame = *static_cast<TPzCustomBitmapItem *>(image->Frames().Items().Add());
    frame.SetBitmap(Gradient(1280, 720));
    image->Frames().SetPictureSize(1280, 720);
  } else {
    auto *image = NewGUI<TPzGUIImage>(root.get());
    image->SetSize(1920, 1080);
    image->Bitmap()->Assign(Gradient(1920, 1080));
    image->Bitmap()->DrawMode = TDrawMode::dmBlend; // as images draw by default
  }
  return root;
}

void PaintTree(benchmark::State &state, bool stretched) {
  HostServices().CreatePaintBox = [](THostWidget *) { return new TBenchPaintBox; };
  TPzGR32GraphicEngine &engine = GR32GraphicEngine();
  engine.CreateControl(nullptr);
  engine.SetSize(1920, 1080);
  {
    TPzGUIPtr<TPzGUIWorkspace> root = MakeTree(stretched);
    for (auto _ : state) {
      root->Invalidate();
      benchmark::DoNotOptimize(engine.GetBuffer()->Bits());
      benchmark::ClobberMemory();
    }
  }
  engine.FreeControl();
  HostServices().CreatePaintBox = nullptr;
}

void BM_PaintTreeImageBackground(benchmark::State &state) { PaintTree(state, false); }
BENCHMARK(BM_PaintTreeImageBackground)->Unit(benchmark::kMillisecond);

void BM_PaintTreeStretchedBackground(benchmark::State &state) { PaintTree(state, true); }
BENCHMARK(BM_PaintTreeStretchedBackground)->Unit(benchmark::kMillisecond);

/// The stretched-wallpaper tree of a 1280 x 800 logical surface at a pixel ratio (the
/// argument in hundredths): at 2 a 2560 x 1600 buffer. Counters: the copy of one full
/// buffer and the frame as a multiple of it.
void BM_PaintTreeAtRatio(benchmark::State &state) {
  const double ratio = double(state.range(0)) / 100;
  HostServices().CreatePaintBox = [](THostWidget *) { return new TBenchPaintBox; };
  TPzGR32GraphicEngine &engine = GR32GraphicEngine();
  engine.CreateControl(nullptr);
  engine.SetPixelRatio(ratio);
  engine.SetSize(1280, 800);
  double ns = 0;
  {
    TPzGUIPtr<TPzGUIWorkspace> root = MakeTree(true, 1280, 800);
    root->Invalidate(); // the skin's scaled parts are made once
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      root->Invalidate();
      benchmark::DoNotOptimize(engine.GetBuffer()->Bits());
      benchmark::ClobberMemory();
      ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  const TBitmap32 &buffer = *engine.GetBuffer();
  const double copy = FullCopyNs(size_t(buffer.Width()) * size_t(buffer.Height()));
  state.counters["device_w"] = buffer.Width();
  state.counters["memcpy_us"] = copy / 1000;
  state.counters["x_memcpy"] = ns / double(state.iterations()) / copy;
  engine.FreeControl();
  engine.SetPixelRatio(1);
  HostServices().CreatePaintBox = nullptr;
}
BENCHMARK(BM_PaintTreeAtRatio)->ArgName("ratio_x100")->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
