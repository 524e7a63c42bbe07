// The jigsaw board with 1000 pieces of 40-pixel cells on a 1920 x 1080 screen: a frame
// with nothing held and with a held group of 100 and their shadows (each beside one
// full-buffer copy timed in the same run), the hit test of a click on a pile of all the
// pieces, a drop that snaps, and the win check.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "uPzGUIInput.h"
#include "uPzJigsawBoard.h"
#include "uPzRandom.h"

#include "BoardBench.h"

using namespace bench;

namespace {

constexpr int kScreenW = 1920, kScreenH = 1080;

/// The pieces of a 1600 x 1000 picture cut into 40 x 25 cells of 40 pixels, all four
/// rotations coded; made once.
const TBoardPieces &Pieces1000() {
  static const TBoardPieces set = CutBoardPieces(40, 1600, 1000, 4, {0, 0, kScreenW, kScreenH}, false);
  return set;
}

/// The engine with a full-HD buffer and a running board holding the 1000 pieces,
/// scattered in every rotation.
class TBench : public TBoardBench {
public:
  TBench() : TBoardBench(Pieces1000(), kScreenW, kScreenH, false) {}
};

void PaintFrames(benchmark::State &state, TBench &bench) {
  TBitmap32 &buffer = *GR32GraphicEngine().GetBuffer();
  bench.Board->Paint(); // shadows made on first need are not part of a frame
  double ns = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    bench.Board->Paint();
    benchmark::DoNotOptimize(buffer.Bits());
    ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  }
  const double copy = FullCopyNs(size_t(kScreenW) * kScreenH);
  state.counters["pieces"] = bench.Board->PieceCount();
  state.counters["held"] = bench.Board->GroupCount();
  state.counters["memcpy_us"] = copy / 1000;
  state.counters["x_memcpy"] = ns / double(state.iterations()) / copy;
}

} // namespace

/// A frame of 1000 scattered pieces, nothing held (goal: at most 4 ms).
void BM_PaintScattered(benchmark::State &state) {
  TBench bench;
  bench.Scatter();
  PaintFrames(state, bench);
}
BENCHMARK(BM_PaintScattered)->Unit(benchmark::kMillisecond);

/// The same with a group of 10 x 10 joined pieces held, drawn with their shadows in
/// front of the rest (goal: at most 6 ms).
void BM_PaintHeldGroup(benchmark::State &state) {
  TBench bench;
  bench.Scatter();
  bench.Assemble(10, 5, 20, 15, 300, 100);
  bench.Board->PickGroup(bench.Board->Piece(10, 5));
  PaintFrames(state, bench);
}
BENCHMARK(BM_PaintHeldGroup)->Unit(benchmark::kMillisecond);

/// A click on a pile of all 1000 pieces lying within 20 pixels of each other, clicked in
/// the middle (the front piece is hit); and the worst case: the 874 inner pieces lying on
/// one spot, clicked where every box holds the point but no piece has a pixel, so that
/// every piece is tested (goal: at most 20 us).
void BM_HitTestPile(benchmark::State &state) {
  TBench bench;
  const bool through = state.range(0) != 0;
  RandSeed(3);
  for (auto &row : bench.Board->Pieces())
    for (TPiece &p : row) {
      p.Rotation = uint8_t(Random(4));
      p.X = through ? 500 : 500 + Random(20);
      p.Y = through ? 400 : 400 + Random(20);
    }
  // Through the pile: the straight edges of the border pieces cover every point of the
  // shared box, so those 126 lie on a second pile.
  if (through)
    for (auto &row : bench.Board->Pieces())
      for (TPiece &p : row)
        if (p.Col == 0 || p.Row == 0 || p.Col == bench.Board->Columns() - 1 ||
            p.Row == bench.Board->Rows() - 1) {
          p.X = 1500;
          p.Y = 800;
        }
  TPoint at{530, 430};
  if (through) {
    // The first point, row by row, of the box all pieces share where none is opaque.
    TRLE coder;
    std::vector<std::vector<TColor32>> images;
    int w = 1 << 30, h = 1 << 30;
    for (auto &row : bench.Board->Pieces())
      for (TPiece &p : row) {
        if (p.X != 500)
          continue;
        const int k = p.Rotation;
        coder.Decode(p.Sprites[size_t(k)].data(), p.Sprites[size_t(k)].size(),
                     size_t(p.RotatedWidth()) * size_t(p.RotatedHeight()) * 4);
        images.emplace_back(coder.Raw(), coder.Raw() + coder.RawSize() / 4);
        images.back().push_back(TColor32(p.RotatedWidth()));
        w = std::min(w, p.RotatedWidth());
        h = std::min(h, p.RotatedHeight());
      }
    bool found = false;
    for (int y = 0; y < h && !found; ++y)
      for (int x = 0; x < w && !found; ++x) {
        bool empty = true;
        for (const auto &img : images)
          if (img[size_t(y) * img.back() + size_t(x)] != 0) {
            empty = false;
            break;
          }
        if (empty) {
          at = {500 + x, 400 + y};
          found = true;
        }
      }
    if (!found)
      state.SkipWithError("no point is outside every piece");
  }
  int hits = 0;
  for (auto _ : state) {
    TPiece *p = bench.Board->PieceAt(at.X, at.Y);
    benchmark::DoNotOptimize(p);
    hits += p ? 1 : 0;
  }
  state.counters["hit"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_HitTestPile)->ArgName("through")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Dropping a piece 3 pixels off its place beside a 500-piece group on a board of 1000
/// (goal: at most 2 ms); the press and the move are not timed.
void BM_DropThatSnaps(benchmark::State &state) {
  TBench bench;
  bench.Scatter();
  bench.Assemble(0, 0, 40, 12, 200, 50); // rows 0 to 11 are one group
  bench.Assemble(0, 12, 20, 13, 200, 50); // and half of row 12
  TPiece &p = bench.Board->Piece(25, 12);
  p.Rotation = 0;
  const TPoint want = [&] {
    const TPoint h = bench.Board->RotatedHomeTopLeft(p);
    return TPoint{h.X + 200 + 3, h.Y + 50 - 2};
  }();
  GR32GraphicEngine().FreeControl(); // the repaint after the drop is not part of it
  int snapped = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.Joined = 0;
    p.Rotation = 0;
    p.X = 1500;
    p.Y = 900;
    bench.Board->BringToFront(25, 12);
    const TPoint grip{p.X + p.Width / 2, p.Y + p.Height / 2};
    bench.Board->MouseEvent(grip, kGUIMouseDown, kGUIButtonLeft, 0);
    bench.Board->MouseEvent({grip.X + want.X - p.X, grip.Y + want.Y - p.Y}, kGUIMouseMove, kGUIButtonNone, 0);
    state.ResumeTiming();
    bench.Board->MouseEvent({grip.X + want.X - 1500, grip.Y + want.Y - 900}, kGUIMouseUp, kGUIButtonLeft, 0);
    snapped += p.Joined;
  }
  state.counters["snapped"] = double(snapped) / double(state.iterations());
}
BENCHMARK(BM_DropThatSnaps)->Unit(benchmark::kMillisecond);

/// The win check on a board of 1000 pieces that form one group (goal: at most 2 ms).
void BM_WinCheck(benchmark::State &state) {
  TBench bench;
  bench.Assemble(0, 0, 40, 25, 100, 40);
  GR32GraphicEngine().FreeControl();
  for (auto _ : state)
    bench.Board->CheckWin();
  state.counters["won"] = bench.Board->Won();
}
BENCHMARK(BM_WinCheck)->Unit(benchmark::kMillisecond);
