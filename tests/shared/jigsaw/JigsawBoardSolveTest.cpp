// Solving help of the board: one piece, all pieces, automatic moves and the win they end in.
#include <gtest/gtest.h>

#include <cstdlib>

#include "JigsawBoardFixture.h"

using namespace jigsaw_test;

namespace {

// One axis of a single tick: at most 15 pixels toward the target, and exactly onto it when 15 or
// fewer remain. From 100 toward 40 it gives 85, from 100 toward 110 it gives 110, so a step does
// not overshoot.
int StepToward(int value, int target) {
  if (target < value - 15)
    return value - 15;
  if (target > value + 15)
    return value + 15;
  return target;
}

} // namespace

TEST_F(BoardTest, SolveOnePieceMovesTheLastPickedUpPieceBesideItsNeighbour) {
  TPiece &p = Board->Piece(1, 1);
  // Turned on purpose: the check below expects the turn to be back at 0 as soon as the move is
  // requested, before any tick has run.
  p.Rotation = 2;
  Drag(1, 1, 3, 4); // picked up and dropped alone
  ASSERT_EQ(Board->LastCol(), 1);
  ASSERT_EQ(Board->LastRow(), 1);
  Board->SolveOnePiece();
  EXPECT_EQ(Board->AutoMovingCount(), 1);
  ASSERT_EQ(p.AutoMoving, 1);
  EXPECT_EQ(p.Rotation, 0);
  // The neighbour below is the last one found row by row, so it is the one chosen.
  const TPiece &n = Board->Piece(1, 2);
  // Both pieces are in column 1, so X is simply the neighbour's. For Y, the neighbour's shift from
  // its own home is carried over to this piece: a neighbour lying 50 below its home puts the
  // target 50 below this piece's home.
  EXPECT_EQ(p.TargetX, n.X);
  EXPECT_EQ(p.TargetY, n.Y - n.HomeY + p.HomeY);
  // The chosen neighbour is in front and the moving piece comes directly behind it.
  EXPECT_EQ(Board->ZOrder()[0].Col, 1);
  EXPECT_EQ(Board->ZOrder()[0].Row, 2);
  EXPECT_EQ(Board->ZOrder()[1].Col, 1);
  EXPECT_EQ(Board->ZOrder()[1].Row, 1);
  Board->SolveOnePiece();
  EXPECT_EQ(Board->AutoMovingCount(), 1) << "busy: a second request does nothing";
  ASSERT_TRUE(RunUntil([&] { return Board->AutoMovingCount() == 0; }));
  EXPECT_EQ(p.X, p.TargetX);
  EXPECT_EQ(p.Y, p.TargetY);
  EXPECT_EQ(p.Joined, 1);
  // One placed piece is not the finished picture, as the other pieces are still spread over the
  // table.
  EXPECT_FALSE(Board->Won());
}

TEST_F(BoardTest, AnAutomaticMoveThatEndsInASnapSendsTheSnapNotice) {
  Drag(1, 1, 3, 4);
  Board->SolveOnePiece();
  TPiece &p = Board->Piece(1, 1);
  ASSERT_EQ(p.AutoMoving, 1);
  // The target is taken from the home places; it lies within the magnet of the place
  // the neighbour below wants the piece at, so the move ends in a snap.
  const TPoint exact = PlaceBeside(1, 1, 1, 2);
  // These two checks are a precondition of the test: with a target further off than the magnet the
  // move could end without a snap, and the counts below would mean nothing.
  ASSERT_LE(std::abs(p.TargetX - exact.X), Board->Magnet);
  ASSERT_LE(std::abs(p.TargetY - exact.Y), Board->Magnet);
  // The drag has already sent notices of its own, so the list is emptied to count only what the
  // automatic move sends.
  App.Messages.clear();
  // The expectation sits inside the predicate so that it is checked at each poll: no notice while
  // the piece is under way, and exactly one once it has arrived.
  ASSERT_TRUE(RunUntil([&] {
    EXPECT_EQ(App.Count(kBoardNotify, kBoardSnap), p.AutoMoving ? 0 : 1) << "sent when the move ends";
    return !p.AutoMoving;
  }));
  EXPECT_EQ(App.Count(kBoardNotify, kBoardSnap), 1);
  EXPECT_EQ(p.X, p.TargetX) << "the piece stays on its target, not on the snap place";
  EXPECT_EQ(p.Y, p.TargetY);
  EXPECT_EQ(p.Joined, 1);
  EXPECT_EQ(Board->Piece(1, 2).Joined, 1);
}

TEST_F(BoardTest, SolveOnePieceAfterPickingUpAJoinedPieceTakesAnUnjoinedOne) {
  DropNear(1, 0, 0, 0, 0, 0);
  Drag(0, 0, 2, 2);
  ASSERT_EQ(Board->Piece(0, 0).Joined, 1);
  ASSERT_EQ(Board->LastCol(), 0);
  // The last piece picked up is joined and cannot be the one to move, so another has to be chosen.
  // Several seeds keep the result from resting on one random sequence.
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    RandSeed(seed);
    // No round runs its move to the end, and a board with a piece under way ignores a further
    // request, so the flags are cleared before each new one.
    Board->ClearFlags();
    Board->SolveOnePiece();
    ASSERT_EQ(Board->AutoMovingCount(), 1);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (Board->Piece(c, r).AutoMoving) {
          EXPECT_EQ(Board->Piece(c, r).Joined, 0) << c << "," << r;
        }
  }
}

TEST_F(BoardTest, SolvingDoesNothingWhenEveryPieceIsJoinedOrTheBoardIsNotRunning) {
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    Restart();
    // The case with every piece joined covers only SolveOnePiece; SolveAllPieces is requested just
    // for the paused and the stopped board.
    if (variant == 0) {
      for (auto &row : Board->Pieces())
        for (TPiece &p : row)
          p.Joined = 1;
    } else if (variant == 1) {
      Board->Pause();
    } else {
      Board->Stop();
    }
    Board->SolveOnePiece();
    if (variant > 0)
      Board->SolveAllPieces(0);
    EXPECT_EQ(Board->AutoMovingCount(), 0);
    // Column 1 starts at 140, since the pieces are laid out from 20 in steps of 120. An unchanged
    // X shows that the piece was not moved.
    EXPECT_EQ(Board->Piece(1, 1).X, 20 + 120);
  }
}

TEST_F(BoardTest, SolveAllAsksFirstWhenTold) {
  struct Case {
    uint8_t confirm;
    TModalResult answer;
    bool asks, moves;
  };
  // With 0 the pieces move without a question, even though No stands ready as the answer. With 1
  // only Yes lets them move. With 2 nothing is asked and nothing moves, even with Yes standing
  // ready.
  const Case cases[] = {{0, TModalResult::mrNo, false, true},
                        {1, TModalResult::mrNo, true, false},
                        {1, TModalResult::mrCancel, true, false},
                        {1, TModalResult::mrYes, true, true},
                        {2, TModalResult::mrYes, false, false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(::testing::Message() << int(k.confirm) << " answer " << int(k.answer));
    Restart();
    // A turn of 3 shows whether the request took hold: it becomes 0 at once when the pieces are
    // sent home and stays 3 otherwise.
    Board->Piece(2, 0).Rotation = 3;
    Dialogs.Answer = k.answer;
    Board->SolveAllPieces(k.confirm);
    EXPECT_EQ(Dialogs.Asked.size(), k.asks ? 1u : 0u);
    if (k.asks) {
      EXPECT_EQ(Dialogs.Asked[0], "Solve all pieces?");
      EXPECT_EQ(Dialogs.Type, TMsgDlgType::mtConfirmation);
      EXPECT_EQ(Dialogs.Buttons, unsigned(mbYes | mbNo));
    }
    EXPECT_EQ(Board->AutoMovingCount(), k.moves ? 9 : 0);
    EXPECT_EQ(Board->Piece(2, 0).Rotation, k.moves ? 0 : 3);
    Dialogs.Asked.clear();
  }
}

TEST_F(BoardTest, SolveAllMovesEveryPieceHomeAtFifteenPixelsATickAndWinsOnce) {
  for (auto &row : Board->Pieces())
    for (TPiece &p : row)
      p.Rotation = uint8_t((p.Col + p.Row) & 3);
  int wins = 0;
  Board->OnWin = [&](TObject *) { ++wins; };
  Board->SolveAllPieces(0);
  // This is a reference to the live piece, so the loop below sees each change of its place without
  // looking it up again.
  const TPiece &far = Board->Piece(2, 2);
  ASSERT_EQ(far.TargetX, far.HomeX);
  ASSERT_EQ(far.TargetY, far.HomeY);
  int ticks = 0;
  while (far.AutoMoving) {
    const int x = far.X, y = far.Y;
    // Waiting for the first change of place, or for the end of the move, makes one pass of the
    // loop stand for one tick.
    ASSERT_TRUE(RunUntil([&] { return far.X != x || far.Y != y || !far.AutoMoving; }));
    ++ticks;
    // One step of 15 per axis, or the rest of the way once a placed neighbour catches it.
    if (far.X != far.HomeX || far.Y != far.HomeY) {
      EXPECT_EQ(far.X, StepToward(x, far.HomeX));
      EXPECT_EQ(far.Y, StepToward(y, far.HomeY));
    } else {
      EXPECT_LE(std::abs(far.X - x), 15 + Board->Magnet);
      EXPECT_LE(std::abs(far.Y - y), 15 + Board->Magnet);
    }
  }
  // Both axes step at the same time, so the longer one sets the number of ticks. A longer axis of
  // 220 needs at least 220 / 15 - 1 = 13 ticks; the one taken off allows for the neighbour that
  // pulls the piece in early.
  const int distance = std::max(std::abs(20 + 2 * 120 - far.HomeX), std::abs(20 + 2 * 90 - far.HomeY));
  EXPECT_GE(ticks, distance / 15 - 1);
  ASSERT_TRUE(RunUntil([&] { return Board->AutoMovingCount() == 0; }));
  for (auto &row : Board->Pieces())
    for (TPiece &p : row) {
      EXPECT_EQ(p.X, p.HomeX);
      EXPECT_EQ(p.Y, p.HomeY);
      EXPECT_EQ(p.Rotation, 0);
      EXPECT_EQ(p.Joined, 1);
    }
  EXPECT_TRUE(Board->Won());
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(App.Count(kBoardWinNotify, kBoardWin), 1);
  EXPECT_EQ(App.SoundStops, 1);
  // Idle ticks after the end win nothing more, and the solving commands are off.
  MainThread.RunFor(std::chrono::milliseconds(40));
  EXPECT_EQ(wins, 1);
  Board->SolveAllPieces(0);
  EXPECT_EQ(Board->AutoMovingCount(), 0);
}

TEST_F(BoardTest, SolveOnePieceOfASinglePiecePictureHasNowhereToGo) {
  TPieces one(1, std::vector<TPiece>(1));
  // The middle piece serves as the whole picture. Loading gives it the grid place (0, 0), which is
  // why it is looked up there afterwards.
  one[0][0] = Board->Piece(1, 1);
  Board->Stop();
  Board->LoadPieces(one, 1, 1);
  Board->Prepare();
  Board->Start();
  const int x = Board->Piece(0, 0).X;
  Board->SolveOnePiece();
  EXPECT_EQ(Board->AutoMovingCount(), 0);
  EXPECT_EQ(Board->Piece(0, 0).X, x);
}
