// Undo and redo of the player's moves on a real board: drops, turns, snaps, the finding
// helpers' arrangements, and where the history ends (solving help, a new game, a win).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "JigsawBoardFixture.h"

using namespace jigsaw_test;

namespace {

/// Place, turn and joined state of every piece and the z-order, as text.
std::string BoardState(const TPzCustomJigsawBoard &board) {
  // A piece at 20,110 with one turn that is joined reads "20,110,1j ". Marks and visibility are
  // left out, so a change in those alone does not show in a comparison.
  std::string s;
  for (const auto &row : board.Pieces())
    for (const TPiece &p : row)
      s += std::to_string(p.X) + "," + std::to_string(p.Y) + "," + std::to_string(p.Rotation) +
           (p.Joined ? "j " : " ");
  // The bar divides the pieces from the z-order, which lets a test cut the text there and compare
  // places alone.
  s += "| z";
  for (const TZPos &z : board.ZOrder())
    s += " " + std::to_string(z.Col) + ":" + std::to_string(z.Row);
  return s;
}

} // namespace

TEST_F(BoardTest, UndoTakesBackEachKindOfMoveAndRedoDoesItAgain) {
  struct TCase {
    const char *Name;
    // Kept as a function so that the move runs only after Restart, on the fresh board of its case.
    std::function<void()> Move;
  };
  const TCase cases[] = {
      {"a drop", [this] { Drag(2, 2, -45, 17); }},
      {"a turn of one piece (animated)",
       [this] {
         Click(Grip(1, 1), kGUIButtonRight);
         // A single piece turns over several ticks, and undo is refused while it does, so the move
         // has to be finished first.
         ASSERT_TRUE(RunUntil([&] { return Board->RotatingCount() == 0; }));
       }},
      {"a drop that snapped", [this] { DropNear(1, 0, 0, 0, 3, -2); }},
      {"the loose pieces spread out (animated)",
       [this] {
         Board->SpreadPieces();
         ASSERT_TRUE(RunUntil([&] { return Board->AutoMovingCount() == 0; }));
       }},
      {"the edge pieces gathered (animated)",
       [this] {
         Board->GatherEdgePieces();
         ASSERT_TRUE(RunUntil([&] { return Board->AutoMovingCount() == 0; }));
       }},
      {"a piece carried in click-to-carry mode",
       [this] {
         // With DragMode off, one click picks the piece up, the mouse carries it without a button
         // held, and a second click puts it down.
         Board->DragMode = false;
         Click(Grip(2, 1));
         Mouse(kGUIMouseMove, kGUIButtonNone, {Grip(2, 1).X - 60, Grip(2, 1).Y + 5});
         Click(Grip(2, 1));
       }},
  };
  for (const TCase &k : cases) {
    SCOPED_TRACE(k.Name);
    Restart();
    const std::string before = BoardState(*Board);
    EXPECT_FALSE(Board->CanUndo());
    k.Move();
    const std::string after = BoardState(*Board);
    // A move that changed nothing would let the checks below pass without proving anything.
    ASSERT_NE(after, before);
    ASSERT_TRUE(Board->CanUndo());
    EXPECT_TRUE(Board->Undo());
    EXPECT_EQ(BoardState(*Board), before);
    // One undo empties the history, so even an arrangement that moves many pieces counts as a
    // single step.
    EXPECT_FALSE(Board->CanUndo());
    EXPECT_TRUE(Board->Redo());
    EXPECT_EQ(BoardState(*Board), after);
    EXPECT_FALSE(Board->CanRedo());
  }
}

TEST_F(BoardTest, UndoingASnapSplitsTheGroupAgainAndATurnedGroupTurnsBack) {
  DropNear(1, 0, 0, 0, 0, 0);
  DropNear(2, 0, 1, 0, 2, 2); // a row of three
  TPiece &a = Board->Piece(0, 0), &b = Board->Piece(1, 0), &c = Board->Piece(2, 0);
  ASSERT_TRUE(Board->IsConnected(b, c));
  const std::string row = BoardState(*Board);
  Click(Grip(1, 0), kGUIButtonRight); // the group turns at once
  ASSERT_EQ(a.Rotation, 1);
  ASSERT_EQ(c.Rotation, 1);
  // The history holds two snapping drops and the turn. The first undo takes back the turn of the
  // whole group, the second the drop of the third piece.
  ASSERT_TRUE(Board->Undo());
  EXPECT_EQ(BoardState(*Board), row);
  ASSERT_TRUE(Board->Undo());
  EXPECT_EQ(c.Joined, 0);
  EXPECT_FALSE(Board->IsConnected(b, c));
  EXPECT_TRUE(Board->IsConnected(a, b)) << "the snap before stays";
  // The split-off piece moves alone again.
  const int ax = a.X, bx = b.X;
  // Dragging the split-off piece shows that the group is really divided, since the other two must
  // not follow.
  Drag(2, 0, 0, 60);
  EXPECT_EQ(a.X, ax);
  EXPECT_EQ(b.X, bx);
  EXPECT_FALSE(Board->CanRedo()) << "a new move forgets the moves taken back";
}

TEST_F(BoardTest, UndoGoesBackToTheStartOfTheGameAndNoFurther) {
  Click(Grip(0, 1)); // picked up and put down where it was: raised, but no move
  EXPECT_FALSE(Board->CanUndo());
  // Taken after the click, because raising the piece has changed the z-order and no undo brings
  // that back.
  const std::string start = BoardState(*Board);
  Drag(0, 0, 40, 30);
  Drag(2, 1, -30, 10);
  DropNear(1, 2, 0, 2, 1, 1);
  Click(Grip(2, 2), kGUIButtonRight);
  ASSERT_TRUE(RunUntil([&] { return Board->RotatingCount() == 0; }));
  const std::string end = BoardState(*Board);
  // Two drags, one snapping drop and one turn make four steps; the click at the start adds none.
  EXPECT_EQ(Board->History().UndoCount(), 4u);
  int undone = 0;
  // Undo returns false once nothing is left, which ends the loop.
  while (Board->Undo())
    ++undone;
  EXPECT_EQ(undone, 4);
  EXPECT_EQ(BoardState(*Board), start);
  while (Board->Redo())
    ;
  EXPECT_EQ(BoardState(*Board), end);
}

TEST_F(BoardTest, UndoWaitsWhileSomethingIsHeldOrTurningAndMarkingIsNoMove) {
  Drag(0, 0, 40, 30);
  const std::string dropped = BoardState(*Board);
  // Marks are no moves.
  Click(Grip(1, 1), kGUIButtonLeft, kGUICtrl);
  Key('D');
  // Only the drag counts, neither the marking click nor the key after it.
  EXPECT_EQ(Board->History().UndoCount(), 1u);
  // Held: not now.
  const TPoint g = Grip(2, 2);
  Mouse(kGUIMouseDown, kGUIButtonLeft, g);
  Mouse(kGUIMouseMove, kGUIButtonNone, {g.X + 20, g.Y});
  // There is a step to take back, but it has to wait until the held piece is let go.
  EXPECT_FALSE(Board->CanUndo());
  EXPECT_FALSE(Board->Undo());
  // Let go by the key that unmarks everything: that ends the move where it is.
  Key('A');
  Key('D');
  EXPECT_EQ(Board->History().UndoCount(), 2u);
  ASSERT_TRUE(Board->Undo());
  // Only the text before the bar is compared, so this check covers places, turns and joined flags
  // but not the z-order.
  EXPECT_EQ(BoardState(*Board).substr(0, dropped.find('|')), dropped.substr(0, dropped.find('|')));
  // Turning: not now.
  Click(Grip(1, 1), kGUIButtonRight);
  // Makes sure the turn is still under way; otherwise the refusal below would not be due to it.
  ASSERT_GT(Board->RotatingCount(), 0);
  EXPECT_FALSE(Board->Undo());
  ASSERT_TRUE(RunUntil([&] { return Board->RotatingCount() == 0; }));
  // Paused: not now.
  Board->Pause();
  EXPECT_FALSE(Board->Undo());
  Board->Resume();
  // That this succeeds shows that the refused attempts left the history as it was.
  EXPECT_TRUE(Board->Undo());
}

TEST_F(BoardTest, HelpANewGameAndAWinEndTheHistory) {
  struct TCase {
    const char *Name;
    std::function<void()> End;
    // True when the history must survive the action, as it does when the player answers No.
    bool Kept;
  };
  const TCase cases[] = {
      {"one piece placed",
       [this] {
         Board->SolveOnePiece();
         ASSERT_TRUE(RunUntil([&] { return Board->AutoMovingCount() == 0; }));
       },
       false},
      {"solve all",
       [this] {
         Board->SolveAllPieces(0);
         ASSERT_TRUE(RunUntil([&] { return Board->AutoMovingCount() == 0; }));
       },
       false},
      {"solve all, answered No",
       [this] {
         Dialogs.Answer = TModalResult::mrNo;
         Board->SolveAllPieces(1);
       },
       true},
      {"a new game on the same board", [this] { Board->Start(); }, false},
      {"new pieces", [this] { Board->LoadPieces(TPieces(Board->Pieces()), 3, 3); }, false},
  };
  for (const TCase &k : cases) {
    SCOPED_TRACE(k.Name);
    Restart();
    Drag(0, 0, 40, 30);
    Drag(1, 0, 10, 10);
    // Two moves with one taken back leave one step to undo and one to redo, so the counts below
    // show whether both lists were emptied.
    ASSERT_TRUE(Board->Undo());
    k.End();
    // Help (and a win) counts whatever else holds the history back.
    EXPECT_EQ(Board->History().UndoCount(), k.Kept ? 1u : 0u);
    EXPECT_EQ(Board->History().RedoCount(), k.Kept ? 1u : 0u);
    EXPECT_EQ(Board->Undo(), k.Kept);
  }

  // The winning drop is not taken back.
  Restart();
  // The corner (0, 0) stays as the anchor. Each other piece is dropped beside its left neighbour,
  // or under the one above in the first column: (2, 1) goes beside (1, 1), and (0, 2) under (0,
  // 1). The partner is therefore already in place each time, and the last drop, (2, 2), completes
  // the picture.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (r + c > 0)
        DropNear(c, r, c > 0 ? c - 1 : c, c > 0 ? r : r - 1, 0, 0);
  ASSERT_TRUE(Board->Won());
  EXPECT_FALSE(Board->CanUndo());
  EXPECT_FALSE(Board->Undo());
}
