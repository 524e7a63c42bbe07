// Undo and redo on a board of 10,000 pieces (100 x 100): what a drop adds to keep its
// step, an undo with its redo of a one-piece drop and of a drop of 100 joined pieces, and
// the bytes a step keeps. Goal: an undo or a redo of a drop takes at most 1 ms (the frame
// drawn afterwards is the one every move draws).
#include <benchmark/benchmark.h>

#include "uPzGR32GraphicEngine.h"
#include "uPzJigsawBoard.h"

#include "BenchFixtures.h"

using namespace bench;

namespace {

/// The board with the operations a move of the player goes through.
class TBenchBoard : public TPzJigsawBoard {
public:
  using TPzJigsawBoard::TPzJigsawBoard;
  using TPzCustomJigsawBoard::BeginMove;
  using TPzCustomJigsawBoard::CommitMove;
};

/// A running board of side x side pieces of 40 pixels, apart from each other, none joined.
class TUndoBench {
public:
  explicit TUndoBench(int side) {
    // No surface: the frame drawn after a move is the board's usual repaint, measured by
    // board_bench; here only what undo and redo do themselves.
    GR32GraphicEngine().FreeControl();
    TPieces pieces(static_cast<size_t>(side), std::vector<TPiece>(static_cast<size_t>(side)));
    for (int r = 0; r < side; ++r)
      for (int c = 0; c < side; ++c) {
        TPiece &p = pieces[size_t(r)][size_t(c)];
        p.Width = p.Height = 40;
        p.X = c * 45;
        p.Y = r * 45;
      }
    Board = TPzGUIObject::Create<TBenchBoard>(nullptr);
    Board->SetSize(side * 45, side * 45);
    Board->CellWidth = Board->CellHeight = 40;
    Board->LoadPieces(pieces, side, side);
    Board->Prepare();
    Board->Start();
  }
  ~TUndoBench() { Board->Free(); }
  /// A drop as the board keeps it: the pieces of the rectangle of cells picked up (each
  /// raised), moved by dx and put down.
  void Drop(int c0, int r0, int c1, int r1, int dx) {
    Board->BeginMove();
    for (int r = r0; r < r1; ++r)
      for (int c = c0; c < c1; ++c) {
        Board->BringToFront(c, r);
        Board->Piece(c, r).X += dx;
      }
    Board->CommitMove();
  }
  TBenchBoard *Board = nullptr;
};

void UndoRedo(benchmark::State &state, int cells) {
  TUndoBench bench(100);
  // The piece at the back of the z-order: its undo puts it back there.
  bench.Drop(100 - cells, 100 - cells, 100, 100, -7);
  for (auto _ : state) {
    bench.Board->Undo();
    bench.Board->Redo();
  }
  const TPzMoveHistory &history = bench.Board->History();
  state.counters["pieces"] = bench.Board->PieceCount();
  state.counters["moved"] = cells * cells;
  state.counters["step_bytes"] = double(history.Bytes());
  state.counters["us_per_undo"] =
      benchmark::Counter(double(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

/// The cost a drop pays to keep its step: the pieces taken at the pick-up, compared at
/// the drop (one piece moved among 10,000).
void BM_KeepDropStep(benchmark::State &state) {
  TUndoBench bench(100);
  int i = 0;
  for (auto _ : state) {
    const int c = i % 100, r = (i / 100) % 100;
    bench.Drop(c, r, c + 1, r + 1, (i & 1) ? 3 : -3);
    ++i;
  }
  state.counters["bytes_per_step"] = double(bench.Board->History().Bytes()) / double(bench.Board->History().UndoCount());
}
BENCHMARK(BM_KeepDropStep)->Unit(benchmark::kMicrosecond);

/// An undo and a redo of a drop of one piece (goal: each at most 1 ms).
void BM_UndoRedoOnePiece(benchmark::State &state) { UndoRedo(state, 1); }
BENCHMARK(BM_UndoRedoOnePiece)->Unit(benchmark::kMicrosecond);

/// An undo and a redo of a drop of a group of 10 x 10 pieces (goal: each at most 1 ms).
void BM_UndoRedoGroup(benchmark::State &state) { UndoRedo(state, 10); }
BENCHMARK(BM_UndoRedoGroup)->Unit(benchmark::kMicrosecond);
