// The board with about 10,000 pieces of 36-pixel cells (a 4200 x 3150 picture) on a table
// larger than a 3840 x 2160 screen: the whole table fitted on the screen with nothing
// held and while a group of 500 is dragged, each beside one full-buffer copy timed in the
// same run; a drop that snaps, and the win check. The ratio 1, unzoomed board is
// board_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "uPzGR32GraphicEngine.h"
#include "uPzGUIInput.h"
#include "uPzJigsawBoard.h"
#include "uPzRandom.h"

#include "BoardBench.h"

using namespace bench;

namespace {

constexpr int kScreenW = 3840, kScreenH = 2160;
constexpr int kTableW = 8400, kTableH = 4725;

/// The pieces of a 4200 x 3150 picture cut into cells of 36 pixels, upright sprites only
/// (the others are made when a piece turns); made once.
const TBoardPieces &Pieces10000() {
  static const TBoardPieces set = CutBoardPieces(36, 4200, 3150, 13, {0, 0, kTableW, kTableH}, true);
  return set;
}

/// The engine with a 4K buffer and a running board of the pieces, its table fitted.
class TBench : public TBoardBench {
public:
  TBench() : TBoardBench(Pieces10000(), kScreenW, kScreenH, true, kTableW, kTableH) {}
};

size_t SpriteBytes(const TPzJigsawBoard &board) {
  size_t n = 0;
  for (const auto &row : board.Pieces())
    for (const TPiece &p : row)
      n += p.Sprites[p.Rotation & 3].size();
  return n;
}

/// Frames of the board; between two frames the held group, if any, moves a pixel as a
/// drag does. Each frame starts from the table's background, drawn untimed as the layers
/// under the board do. The first frame (copies and shadows made on first need) is timed
/// apart, as first_ms; the others show the kept frame of the still pieces. mend_ms is a
/// frame after a still piece moved (the kept frame mended where it lay), redraw_ms one
/// that draws every still piece of (nearly) the whole table again, after a small step of
/// the zoom, and zoom_in_ms one after a step in closer than half size.
void PaintFrames(benchmark::State &state, TBench &bench) {
  TBitmap32 &buffer = *GR32GraphicEngine().GetBuffer();
  std::vector<TColor32> background(size_t(kScreenW) * kScreenH);
  for (size_t i = 0; i < background.size(); ++i)
    background[i] = Color32(uint8_t(40 + (i % kScreenW) / 64), 90, uint8_t(60 + (i / kScreenW) / 64));
  const auto lay = [&] { std::memcpy(buffer.Bits(), background.data(), background.size() * sizeof(TColor32)); };
  lay();
  const auto t0 = std::chrono::steady_clock::now();
  bench.Board->Paint();
  const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  const bool held = bench.Board->GroupCount() > 0;
  int step = 0;
  double ns = 0;
  for (auto _ : state) {
    if (held) {
      const int d = (step++ & 1) ? -1 : 1;
      for (auto &row : bench.Board->Pieces())
        for (TPiece &p : row)
          if (p.InGroup)
            p.X += d;
    }
    lay();
    const auto t1 = std::chrono::steady_clock::now();
    bench.Board->Paint();
    benchmark::DoNotOptimize(buffer.Bits());
    ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t1).count();
  }
  // A frame whose still pieces changed (one of them a pixel there and back): the kept
  // frame is mended where it lay.
  TPiece &still = bench.Board->Piece(0, bench.Board->Rows() - 1);
  const auto timed = [&] {
    lay();
    const auto t1 = std::chrono::steady_clock::now();
    bench.Board->Paint();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
  };
  double mendMs = 0;
  for (int i = 0; i < 4; ++i) {
    still.X += (i & 1) ? -1 : 1;
    mendMs += timed() / 4;
  }
  // Frames that draw every still piece again: small steps of the zoom from the whole table
  // (each a view not seen before, so nothing kept serves it), as far as half size; and a
  // step in to 1.25 times the whole table, closer than half size, about the middle.
  TPzBoardView &view = bench.Board->View();
  double wholeMs = 0, zoomInMs = 0;
  int steps = 0;
  for (; view.Zoom() * 1.01 <= 0.5; ++steps) {
    view.ZoomAbout(1.01, kScreenW / 2, kScreenH / 2);
    wholeMs += timed();
  }
  wholeMs /= std::max(steps, 1);
  for (int i = 0; i < 3; ++i) {
    view.FitAll();
    view.ZoomAbout(1.25 + 0.01 * i, kScreenW / 2, kScreenH / 2);
    zoomInMs += timed() / 3;
  }
  view.FitAll();
  const double copy = FullCopyNs(size_t(kScreenW) * kScreenH);
  state.counters["mend_ms"] = mendMs;
  state.counters["mend_x_memcpy"] = mendMs * 1e6 / copy;
  state.counters["redraw_ms"] = wholeMs;
  state.counters["redraw_x_memcpy"] = wholeMs * 1e6 / copy;
  state.counters["zoom_in_ms"] = zoomInMs;
  state.counters["pieces"] = bench.Board->PieceCount();
  state.counters["held"] = bench.Board->GroupCount();
  state.counters["zoom"] = bench.Board->View().Zoom();
  state.counters["first_ms"] = firstMs;
  state.counters["lod_MB"] = double(bench.Board->Levels().Bytes()) / 1e6;
  state.counters["sprites_MB"] = double(SpriteBytes(*bench.Board)) / 1e6;
  state.counters["memcpy_us"] = copy / 1000;
  state.counters["x_memcpy"] = ns / double(state.iterations()) / copy;
}

} // namespace

/// The whole table of 10,000 scattered pieces fitted on a 3840 x 2160 screen, nothing
/// held (goal: at most 12 ms).
void BM_PaintWholeTable(benchmark::State &state) {
  TBench bench;
  bench.Scatter();
  PaintFrames(state, bench);
}
BENCHMARK(BM_PaintWholeTable)->Unit(benchmark::kMillisecond);

/// The same while a group of 25 x 20 joined pieces is dragged, drawn with its shadows in
/// front of the rest (goal: at most 16 ms).
void BM_PaintDraggedGroup(benchmark::State &state) {
  TBench bench;
  bench.Scatter();
  bench.Assemble(10, 10, 35, 30, 2000, 1000);
  bench.Board->PickGroup(bench.Board->Piece(10, 10));
  PaintFrames(state, bench);
}
BENCHMARK(BM_PaintDraggedGroup)->Unit(benchmark::kMillisecond);

/// Dropping a piece about 3 table pixels off its place beside a group of half the pieces
/// on the fitted table: the snap, then the win check it sets off (goal: at most 2 ms); the press and
/// the move are not timed.
void BM_DropThatSnaps10000(benchmark::State &state) {
  TBench bench;
  bench.Scatter();
  const int cols = bench.Board->Columns(), rows = bench.Board->Rows();
  bench.Assemble(0, 0, cols, rows / 2, 200, 50);
  bench.Assemble(0, rows / 2, cols / 2, rows / 2 + 1, 200, 50);
  TPiece &p = bench.Board->Piece(cols / 2 + 5, rows / 2);
  const TPoint want = [&] {
    const TPoint h = bench.Board->RotatedHomeTopLeft(p);
    return TPoint{h.X + 200 + 3, h.Y + 50 - 2};
  }();
  const TPzBoardView &view = bench.Board->View();
  GR32GraphicEngine().FreeControl(); // the repaint after the drop is not part of it
  int snapped = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.Joined = 0;
    p.X = 7000;
    p.Y = 4000;
    bench.Board->BringToFront(p.Col, p.Row);
    // Pressed on the piece's middle and moved so that it lies at want.
    const TPoint grip = view.TableToLogical(p.X + p.Width / 2, p.Y + p.Height / 2);
    bench.Board->MouseEvent(grip, kGUIMouseDown, kGUIButtonLeft, 0);
    const TPoint moved = view.TableToLogical(want.X + p.Width / 2, want.Y + p.Height / 2);
    bench.Board->MouseEvent(moved, kGUIMouseMove, kGUIButtonNone, 0);
    state.ResumeTiming();
    bench.Board->MouseEvent(moved, kGUIMouseUp, kGUIButtonLeft, 0); // snaps, then the win check
    snapped += p.Joined;
  }
  state.counters["pieces"] = bench.Board->PieceCount();
  state.counters["snapped"] = double(snapped) / double(state.iterations());
}
BENCHMARK(BM_DropThatSnaps10000)->Unit(benchmark::kMillisecond);

/// The rubber band drawn over the whole fitted table of 10,000 scattered pieces: the
/// release that marks every one of them (the press and the move are not timed).
void BM_RubberBandMarks10000(benchmark::State &state) {
  TBench bench;
  bench.Scatter();
  GR32GraphicEngine().FreeControl(); // the repaint is not part of it
  const TPoint from{0, 0}, to{kScreenW - 1, kScreenH - 1};
  for (auto _ : state) {
    state.PauseTiming();
    bench.Board->ClearFlags();
    bench.Board->MouseEvent(from, kGUIMouseDown, kGUIButtonLeft, 0);
    bench.Board->MouseEvent(to, kGUIMouseMove, kGUIButtonLeft, 0);
    state.ResumeTiming();
    bench.Board->MouseEvent(to, kGUIMouseUp, kGUIButtonLeft, 0);
  }
  int marked = 0;
  for (const auto &row : bench.Board->Pieces())
    for (const TPiece &p : row)
      marked += p.Marked;
  state.counters["pieces"] = bench.Board->PieceCount();
  state.counters["marked"] = marked;
}
BENCHMARK(BM_RubberBandMarks10000)->Unit(benchmark::kMillisecond);

/// The win check on 10,000 pieces that form one group (goal: at most 2 ms).
void BM_WinCheck10000(benchmark::State &state) {
  TBench bench;
  bench.Assemble(0, 0, bench.Board->Columns(), bench.Board->Rows(), 100, 40);
  GR32GraphicEngine().FreeControl();
  for (auto _ : state)
    bench.Board->CheckWin();
  state.counters["pieces"] = bench.Board->PieceCount();
  state.counters["won"] = bench.Board->Won();
}
BENCHMARK(BM_WinCheck10000)->Unit(benchmark::kMillisecond);
