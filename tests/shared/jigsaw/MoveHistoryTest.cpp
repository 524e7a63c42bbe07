// The undo history without a board: steps made from a snapshot of plain piece records,
// put back and done again, and what they cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "uPzMoveHistory.h"

namespace {

/// A grid of bare records at distinct places, and its z-order column by column.
struct TGrid {
  TPieces Pieces;
  // Index 0 is the front and the last index the back; Raise and the checks on Z[0] and Z[15] below
  // rely on that.
  std::vector<TZPos> Z;

  TGrid(int columns, int rows) {
    Pieces.assign(size_t(rows), std::vector<TPiece>(size_t(columns)));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        TPiece &p = At(c, r);
        p.Col = c;
        p.Row = r;
        p.X = c * 50 + r;
        p.Y = r * 40 + c;
      }
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r)
        Z.push_back({uint16_t(c), uint16_t(r)});
  }
  TPiece &At(int c, int r) { return Pieces[size_t(r)][size_t(c)]; }
  // A piece that is not in Z fails the assertion, which leaves only this helper: the test that
  // called it runs on.
  void Raise(int c, int r) {
    auto it = std::find_if(Z.begin(), Z.end(), [&](const TZPos &z) { return z.Col == c && z.Row == r; });
    ASSERT_NE(it, Z.end());
    // Brings the one entry to index 0 and shifts those ahead of it back by one, so the others keep
    // their order: a b c d with c raised becomes c a b d.
    std::rotate(Z.begin(), it, it + 1);
  }
  /// Everything a step keeps or restores, as text for readable failures.
  std::string State() const {
    std::string s;
    for (const auto &row : Pieces)
      for (const TPiece &p : row)
        s += std::to_string(p.X) + "," + std::to_string(p.Y) + "," + std::to_string(p.Rotation) +
             (p.Joined ? "j " : " ");
    // The z-order goes into the same text, so a piece put back at its place but at the wrong depth
    // also makes two states differ.
    s += "| z";
    for (const TZPos &z : Z)
      s += " " + std::to_string(z.Col) + ":" + std::to_string(z.Row);
    return s;
  }
};

struct TMoveCase {
  const char *Name;
  std::function<void(TGrid &)> Move;
  size_t Pieces; ///< entries of the step
  // How many of the entries were brought forward. It is lower than Pieces when a piece changed
  // without being raised.
  uint32_t Raised;
};

} // namespace

TEST(MoveHistory, AStepPutsBackExactlyWhatAMoveChangedAndDoesItAgain) {
  const TMoveCase cases[] = {
      {"one piece dragged", [](TGrid &g) { g.Raise(2, 1); g.At(2, 1).X += 33; }, 1, 1},
      {"a dragged piece that was in front already",
       [](TGrid &g) { g.At(0, 0).Y -= 7; }, 1, 0},
      {"a turn in place, raised",
       [](TGrid &g) { g.Raise(1, 1); g.At(1, 1).Rotation = 3; }, 1, 1},
      {"a snapped drop: the held piece raised and joined, its neighbour joined",
       [](TGrid &g) {
         // After both raises 2:2 stands at index 0 and 3:2 at index 1. Both are entries, although
         // the neighbour never changes its place.
         g.Raise(3, 2);
         g.At(3, 2).X = 12;
         g.At(3, 2).Joined = 1;
         g.At(2, 2).Joined = 1;
         g.Raise(2, 2); // picked up again with the group it joined
       },
       2, 2},
      {"a group raised piece by piece in an order that keeps their old order",
       [](TGrid &g) {
         // The last piece raised ends in front, so counting down from row 2 leaves 3:0, 3:1, 3:2,
         // the order they had before.
         for (int r = 2; r >= 0; --r) {
           g.Raise(3, r);
           g.At(3, r).X -= 100;
         }
       },
       3, 3},
      {"a raised piece that did not move rides along", [](TGrid &g) {
         // Only 2:2 changes its record, but 1:0 now stands ahead of the pieces it passed. Without
         // an entry for it, undo could not restore the z-order.
         g.Raise(1, 0);
         g.Raise(2, 2);
         g.At(2, 2).X += 1;
       },
       2, 2},
      {"a piece moved without being raised (brought back onto the board)",
       [](TGrid &g) {
         g.Raise(0, 2);
         g.At(0, 2).X += 5;
         // Changed at its old depth, so it adds an entry but not a raise: two entries, one raised.
         g.At(3, 1).Y = -20;
       },
       2, 1},
  };
  for (const TMoveCase &k : cases) {
    SCOPED_TRACE(k.Name);
    TGrid grid(4, 3);
    const std::string before = grid.State();
    TPzBoardSnapshot snapshot;
    snapshot.Take(grid.Pieces, grid.Z);
    k.Move(grid);
    const std::string after = grid.State();
    // If the move changed nothing, the round trip below would pass without proving anything.
    ASSERT_NE(before, after);
    // The step is the difference between the snapshot and the grid as it is now, so it has to be
    // made before the undo below alters the grid.
    const TPzMoveStep step = snapshot.StepTo(grid.Pieces, grid.Z);
    EXPECT_EQ(step.Pieces.size(), k.Pieces);
    EXPECT_EQ(step.Raised, k.Raised);
    // True takes the move back and false does it again; each call starts from the state the other
    // one leaves.
    ApplyMoveStep(step, true, grid.Pieces, grid.Z);
    EXPECT_EQ(grid.State(), before);
    ApplyMoveStep(step, false, grid.Pieces, grid.Z);
    EXPECT_EQ(grid.State(), after);
  }
}

TEST(MoveHistory, RaisingWithoutMovingOrNoSnapshotIsNoStep) {
  TGrid grid(3, 3);
  TPzBoardSnapshot snapshot;
  EXPECT_TRUE(snapshot.StepTo(grid.Pieces, grid.Z).Empty()) << "nothing was taken";
  snapshot.Take(grid.Pieces, grid.Z);
  grid.Raise(2, 2);
  grid.Raise(1, 0);
  // Two pieces have new depths but no record differs, so there is nothing to undo. A raise counts
  // only beside a real change, as in the case that rides along above.
  EXPECT_TRUE(snapshot.StepTo(grid.Pieces, grid.Z).Empty());
}

TEST(MoveHistory, AStepUndoneAfterTheZOrderChangedKeepsEveryPieceOnce) {
  TGrid grid(4, 4);
  TPzBoardSnapshot snapshot;
  snapshot.Take(grid.Pieces, grid.Z);
  // Z is filled column by column, so (3, 3) starts at index 15 and this takes it to 0.
  grid.Raise(3, 3);
  grid.At(3, 3).X += 9;
  const TPzMoveStep step = snapshot.StepTo(grid.Pieces, grid.Z);
  // Marking pieces afterwards raised others; the step's piece goes back to its old index.
  grid.Raise(0, 3);
  grid.Raise(2, 1);
  // The two later raises have pushed (3, 3) to index 2, so an undo that took whatever stands at
  // index 0 would move (2, 1) instead.
  ApplyMoveStep(step, true, grid.Pieces, grid.Z);
  ASSERT_EQ(grid.Z.size(), 16u);
  std::vector<int> seen(16, 0);
  for (const TZPos &z : grid.Z)
    ++seen[size_t(z.Row * 4 + z.Col)];
  // With 16 entries for 16 pieces, a piece listed twice would leave another at zero; both would
  // lower this count.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 16);
  EXPECT_EQ(grid.Z[15].Col, 3) << "piece (3, 3) is at the back again, where it stood";
  EXPECT_EQ(grid.Z[15].Row, 3);
  EXPECT_EQ(grid.Z[0].Col, 2) << "what was raised since stays in front";
}

TEST(MoveHistory, AStepCostsItsPiecesNotTheBoard) {
  // One piece dragged on a board of 10,000 pieces costs what it costs on a board of 9.
  size_t bytes[2] = {};
  int i = 0;
  for (int side : {3, 100}) {
    TGrid grid(side, side);
    TPzBoardSnapshot snapshot;
    snapshot.Take(grid.Pieces, grid.Z);
    // The piece comes from the very back, so every other entry of Z shifts by one, and still the
    // step may hold only one piece.
    grid.Raise(side - 1, side - 1);
    grid.At(side - 1, side - 1).X += 3;
    bytes[i++] = snapshot.StepTo(grid.Pieces, grid.Z).Bytes();
  }
  EXPECT_EQ(bytes[0], bytes[1]);
  EXPECT_EQ(bytes[1], sizeof(TPzMoveStep) + sizeof(TPzPieceMove));
  EXPECT_LE(bytes[1], 64u);
}

TEST(MoveHistory, TheHistoryUndoesRedoesForgetsTheUndoneOnANewStepAndKeepsToItsBytes) {
  // The piece number serves as the step's label in the checks below; the number of entries only
  // sets its size in bytes.
  const auto stepOf = [](uint32_t piece, size_t entries = 1) {
    TPzMoveStep s;
    s.Pieces.assign(entries, TPzPieceMove{piece, 0, 0, 0, 1, 1, 0, 0, 0, 0});
    return s;
  };
  TPzMoveHistory history;
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.Undo(), nullptr);
  for (uint32_t p = 1; p <= 3; ++p)
    history.Push(stepOf(p));
  EXPECT_EQ(history.Bytes(), 3 * stepOf(0).Bytes());
  EXPECT_EQ(history.Undo()->Pieces[0].Piece, 3u);
  EXPECT_EQ(history.Undo()->Pieces[0].Piece, 2u);
  // Steps 3 and 2 were taken back and 2 was done again, which leaves 1 and 2 to undo and 3 to
  // redo.
  EXPECT_EQ(history.Redo()->Pieces[0].Piece, 2u);
  EXPECT_EQ(history.UndoCount(), 2u);
  EXPECT_EQ(history.RedoCount(), 1u);
  history.Push(stepOf(4));
  EXPECT_FALSE(history.CanRedo()) << "a new move forgets the moves taken back";
  // Steps 1, 2 and 4 remain; the bytes of the forgotten step 3 must have been given back.
  EXPECT_EQ(history.Bytes(), 3 * stepOf(0).Bytes());
  EXPECT_EQ(history.Undo()->Pieces[0].Piece, 4u);
  EXPECT_EQ(history.Undo()->Pieces[0].Piece, 2u);
  EXPECT_EQ(history.Undo()->Pieces[0].Piece, 1u);
  EXPECT_EQ(history.Undo(), nullptr);
  EXPECT_EQ(history.RedoCount(), 3u);
  history.Clear();
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.Bytes(), 0u);

  // Over its bytes the history forgets the oldest steps, never the newest.
  TPzMoveHistory small(3 * stepOf(0).Bytes());
  for (uint32_t p = 1; p <= 5; ++p)
    small.Push(stepOf(p));
  // The limit is exactly three steps, and reaching it is allowed: 1 and 2 are dropped, while 3, 4
  // and 5 stay.
  EXPECT_EQ(small.UndoCount(), 3u);
  EXPECT_EQ(small.Undo()->Pieces[0].Piece, 5u);
  TPzMoveHistory tiny(1);
  // This step alone is far over the limit of one byte, yet it is kept because it is the newest.
  tiny.Push(stepOf(7, 100));
  EXPECT_EQ(tiny.UndoCount(), 1u);
}
