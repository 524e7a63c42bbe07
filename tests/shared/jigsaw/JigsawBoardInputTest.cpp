// Marking, the rubber band, click-to-carry, keys and rotation of the board.
#include <gtest/gtest.h>

#include <algorithm>

#include "JigsawBoardFixture.h"
#include "uPzPieceDraw.h"
#include "uPzQuarterTurn.h"

using namespace jigsaw_test;

namespace {

/// Where a piece lies after a quarter turn clockwise about a pivot relative to its
/// top-left, given the height of the sprite it turned from.
TPoint TurnedPlace(int x, int y, int pivotX, int pivotY, int previousHeight) {
  // The pivot has to stay on the same board point. A clockwise quarter turn moves a sprite point
  // (u, v) to (height - v, u), and solving for the new top-left gives these sums. With the piece
  // at (100, 50), pivot (4, 15) and height 30 the result is (89, 61); the pivot, now at (15, 4) in
  // the sprite, still lies at (104, 65).
  return {x + pivotX + pivotY - previousHeight, y + pivotY - pivotX};
}

} // namespace

TEST_F(BoardTest, CtrlClickTogglesOnePieceOnly) {
  DropNear(1, 0, 0, 0, 0, 0); // (0,0) and (1,0) form a group
  Click(Grip(0, 0), kGUIButtonLeft, kGUICtrl);
  EXPECT_EQ(Board->Piece(0, 0).Marked, 1);
  EXPECT_EQ(Board->Piece(1, 0).Marked, 0) << "Ctrl-click marks the piece, not its group";
  EXPECT_EQ(Board->MarkedCount(), 1);
  EXPECT_EQ(Board->GroupCount(), 0) << "nothing is picked up";
  EXPECT_EQ(Board->ClickCount(), 0);
  // This piece lies far from the first one, so a second mark shows that Ctrl-click adds to the
  // marks instead of replacing them. Entry 0 of the z-order is the frontmost piece, so marking
  // also raises the piece.
  Click(Grip(2, 2), kGUIButtonLeft, kGUICtrl);
  EXPECT_EQ(Board->MarkedCount(), 2);
  EXPECT_EQ(Board->ZOrder()[0].Col, 2);
  EXPECT_EQ(Board->ZOrder()[0].Row, 2);
  Click(Grip(0, 0), kGUIButtonLeft, kGUICtrl);
  EXPECT_EQ(Board->Piece(0, 0).Marked, 0);
  EXPECT_EQ(Board->Piece(2, 2).Marked, 1);
  EXPECT_EQ(App.Count(kBoardNotify, kBoardPickUp), 1) << "only the first drag picked up";
}

TEST_F(BoardTest, ClickingAMarkedPieceCarriesAllMarkedPieces) {
  Click(Grip(0, 0), kGUIButtonLeft, kGUICtrl);
  Click(Grip(2, 2), kGUIButtonLeft, kGUICtrl);
  const TPiece &a = Board->Piece(0, 0), &b = Board->Piece(2, 2), &other = Board->Piece(1, 1);
  // The references above follow the pieces as they move, so the starting places have to be copied
  // before the press.
  const int ax = a.X, ay = a.Y, bx = b.X, by = b.Y, ox = other.X;
  const TPoint g = Grip(b);
  Mouse(kGUIMouseDown, kGUIButtonLeft, g);
  EXPECT_EQ(Board->GroupCount(), 2);
  EXPECT_EQ(App.Count(kBoardNotify, kBoardPickUp), 1);
  Mouse(kGUIMouseMove, kGUIButtonNone, {g.X - 11, g.Y + 7});
  Mouse(kGUIMouseUp, kGUIButtonLeft, {g.X - 11, g.Y + 7});
  EXPECT_EQ(a.X, ax - 11);
  EXPECT_EQ(a.Y, ay + 7);
  EXPECT_EQ(b.X, bx - 11);
  EXPECT_EQ(b.Y, by + 7);
  EXPECT_EQ(other.X, ox);
  EXPECT_EQ(Board->GroupCount(), 0);
  // The last clicked piece is the one under the mouse, not the other marked piece that travelled
  // with it.
  EXPECT_EQ(Board->LastCol(), 2);
  EXPECT_EQ(Board->LastRow(), 2);
}

TEST_F(BoardTest, ClickingAnUnmarkedPieceDropsTheMarks) {
  Click(Grip(0, 0), kGUIButtonLeft, kGUICtrl);
  const int ax = Board->Piece(0, 0).X;
  // The drag starts on an unmarked piece, so the press clears the marks first and (0, 0) must not
  // travel along.
  Drag(1, 1, 5, 5);
  EXPECT_EQ(Board->MarkedCount(), 0);
  EXPECT_EQ(Board->Piece(0, 0).X, ax);
}

TEST_F(BoardTest, RubberBandReplacesTheMarksWithTheGroupsItHolds) {
  DropNear(2, 1, 1, 1, 0, 0); // (1,1) and (2,1) form a group
  // This piece lies outside the band to come, so its mark can disappear only because the new band
  // replaces the old marks.
  Click(Grip(0, 2), kGUIButtonLeft, kGUICtrl);
  ASSERT_EQ(Board->Piece(0, 2).Marked, 1);
  // From empty board just above and left of (1,1) to its centre; (2,1) lies beyond.
  const TPoint from{Board->Piece(1, 1).X - 10, Board->Piece(1, 1).Y - 10};
  // A band starts only from empty board; a press on a piece would pick that piece up instead.
  ASSERT_EQ(Board->PieceAt(from.X, from.Y), nullptr);
  const TPoint c11 = Grip(1, 1);
  const TPoint to{c11.X + 1, c11.Y + 1};
  // The band has to end short of the centre of (2, 1), so that this piece can get its mark only
  // through its group with (1, 1).
  ASSERT_LT(to.X, Grip(2, 1).X);
  Mouse(kGUIMouseDown, kGUIButtonLeft, from);
  EXPECT_EQ(Board->MarkedCount(), 0) << "a new band clears the old marks";
  Mouse(kGUIMouseMove, kGUIButtonNone, to);
  EXPECT_EQ(Board->RubberBand().Right, to.X);
  EXPECT_EQ(Board->RubberBand().Bottom, to.Y);
  Mouse(kGUIMouseUp, kGUIButtonLeft, to);
  // A left edge of -1 means that no band is being drawn.
  EXPECT_EQ(Board->RubberBand().Left, -1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const bool want = r == 1 && c >= 1;
      EXPECT_EQ(Board->Piece(c, r).Marked == 1, want) << c << "," << r;
    }
  EXPECT_EQ(Board->GroupCount(), 0);
}

TEST_F(BoardTest, RubberBandMarksEveryPieceWhoseCentreItHolds) {
  // On a fresh board the z-order runs column by column, so a column is a run of
  // neighbours in it and a row is every third entry.
  struct Case {
    const char *name;
    int fromCol, fromRow, toCol, toRow; // the pieces at the band's corners
  };
  const Case cases[] = {{"column 1", 1, 0, 1, 2}, {"row 1", 0, 1, 2, 1}, {"the whole board", 0, 0, 2, 2},
                        {"column 2, drawn upwards", 2, 2, 2, 0}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    Restart();
    const TPoint a = Grip(k.fromCol, k.fromRow), b = Grip(k.toCol, k.toRow);
    // Corners on empty board a little beyond the centres, away from the next pieces.
    const int sx = b.X >= a.X ? 1 : -1, sy = b.Y >= a.Y ? 1 : -1;
    // The 25 pixels push both corners outwards along the drawing direction. For the band drawn
    // upwards sy is -1, so it starts 25 below the centre of (2, 2) and ends 25 above that of (2,
    // 0). The next column is 120 pixels away and the next row 90, so no further centre gets
    // inside.
    const TPoint from{a.X - 25 * sx, a.Y - 25 * sy}, to{b.X + 25 * sx, b.Y + 25 * sy};
    ASSERT_EQ(Board->PieceAt(from.X, from.Y), nullptr);
    Board->BringToFront(1, 1); // an order that is not the board's first one
    // A copy is needed here, because releasing the band reorders the board's own list.
    const std::vector<TZPos> before = Board->ZOrder();
    Mouse(kGUIMouseDown, kGUIButtonLeft, from);
    Mouse(kGUIMouseMove, kGUIButtonNone, to);
    Mouse(kGUIMouseUp, kGUIButtonLeft, to);
    // The corners may come in either order, as in the upward case with rows 2 and 0, so they are
    // sorted before the range check below.
    const int c0 = std::min(k.fromCol, k.toCol), c1 = std::max(k.fromCol, k.toCol);
    const int r0 = std::min(k.fromRow, k.toRow), r1 = std::max(k.fromRow, k.toRow);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Board->Piece(c, r).Marked == 1, c >= c0 && c <= c1 && r >= r0 && r <= r1)
            << c << "," << r;
    // The marked pieces come to the front in the order they lay, the others behind them.
    std::vector<TZPos> want;
    // The first pass collects the marked pieces and the second the unmarked ones, each in their
    // earlier order. From A, B, C, D with B and D marked this makes B, D, A, C.
    for (int front = 1; front >= 0; --front)
      for (const TZPos &z : before)
        if (Board->Piece(z.Col, z.Row).Marked == front)
          want.push_back(z);
    // The loop below indexes both lists by the same i, so a difference in length has to end the
    // test here.
    ASSERT_EQ(Board->ZOrder().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
      EXPECT_TRUE(Board->ZOrder()[i].Col == want[i].Col && Board->ZOrder()[i].Row == want[i].Row) << i;
  }
}

TEST_F(BoardTest, RubberBandDrawnBackwardsSelectsTheSame) {
  const TPoint c00 = Grip(0, 0);
  // Rows lie 90 pixels apart, so 40 below the centre is free board between two rows, where a band
  // can begin.
  ASSERT_EQ(Board->PieceAt(c00.X + 3, c00.Y + 40), nullptr);
  Mouse(kGUIMouseDown, kGUIButtonLeft, {c00.X + 3, c00.Y + 40});
  // The band ends at the exact height of the centre, which therefore lies on its top edge;
  // sideways it reaches 3 pixels to either side.
  Mouse(kGUIMouseMove, kGUIButtonNone, {c00.X - 3, c00.Y});
  Mouse(kGUIMouseUp, kGUIButtonLeft, {c00.X - 3, c00.Y});
  EXPECT_EQ(Board->Piece(0, 0).Marked, 1) << "edges of the band count as inside";
  EXPECT_EQ(Board->MarkedCount(), 1);
}

TEST_F(BoardTest, ClickToCarryPicksUpCarriesAndDrops) {
  Board->DragMode = false;
  const TPiece &p = Board->Piece(1, 0);
  const TPoint want = PlaceBeside(1, 0, 0, 0);
  const TPoint g = Grip(p);
  Click(g);
  EXPECT_EQ(Board->GroupCount(), 1) << "the release does not drop in this mode";
  EXPECT_EQ(App.Count(kBoardNotify, kBoardPickUp), 1);
  // The target is 3 pixels right of and 2 above the fitting place, near enough to snap. Both
  // distances are taken before the first move, since p changes while it is carried.
  const int dx = want.X + 3 - p.X, dy = want.Y - 2 - p.Y;
  // The stop halfway shows that the piece follows the mouse through several moves without adding
  // up an error.
  Mouse(kGUIMouseMove, kGUIButtonNone, {g.X + dx / 2, g.Y + dy / 2});
  Mouse(kGUIMouseMove, kGUIButtonNone, {g.X + dx, g.Y + dy});
  EXPECT_EQ(p.X, want.X + 3) << "moving without a button carries the piece";
  EXPECT_EQ(p.Y, want.Y - 2);
  // The second click puts the piece down. The snap then removes the offset of (3, -2), so the
  // piece ends exactly at its place beside (0, 0).
  Click({g.X + dx, g.Y + dy});
  EXPECT_EQ(Board->GroupCount(), 0);
  EXPECT_EQ(p.Joined, 1);
  EXPECT_EQ(p.X, want.X);
  EXPECT_EQ(p.Y, want.Y);
  EXPECT_EQ(App.Count(kBoardNotify, kBoardSnap), 1);
  EXPECT_EQ(App.Count(kBoardNotify, kBoardPickUp), 1);
  EXPECT_EQ(Board->ClickCount(), 0);
  // The next click picks up again.
  Click(Grip(2, 2));
  EXPECT_EQ(Board->GroupCount(), 1);
}

TEST_F(BoardTest, ClickToCarryDropsOnEmptyBoardToo) {
  Board->DragMode = false;
  const TPiece &p = Board->Piece(2, 2);
  const TPoint g = Grip(p);
  Click(g);
  Mouse(kGUIMouseMove, kGUIButtonNone, {g.X - 40, g.Y - 30});
  Click({g.X - 40, g.Y - 30});
  EXPECT_EQ(Board->GroupCount(), 0);
  // Had the piece still been carried, this move would take it to X = 180; dropped, it stays at
  // 220.
  Mouse(kGUIMouseMove, kGUIButtonNone, {g.X - 80, g.Y - 60});
  EXPECT_EQ(p.X, 20 + 2 * 120 - 40) << "a dropped piece no longer follows";
}

TEST_F(BoardTest, Keys) {
  struct Case {
    uint16_t key;
    uint8_t shift;
    int marked; // -1: unchanged
    bool closes;
  };
  // Codes 65 and 68 act without a modifier, while 97 and 100 need Ctrl. Escape leaves the marks
  // alone and asks the application to close.
  const Case cases[] = {{65, 0, 9, false},          {65, kGUIShift, 9, false},
                        {65, kGUICtrl, 9, false},   {97, kGUICtrl, 9, false},
                        {97, 0, -1, false},         {68, 0, 0, false},
                        {100, kGUICtrl, 0, false},  {100, 0, -1, false},
                        {kVkEscape, 0, -1, true},   {66, 0, -1, false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << k.key << " shift " << int(k.shift));
    Restart();
    // Two marks beforehand keep the outcomes apart: 9 when all are marked, 0 when the marks are
    // cleared and 2 when the key changes nothing.
    Click(Grip(1, 1), kGUIButtonLeft, kGUICtrl);
    Click(Grip(2, 1), kGUIButtonLeft, kGUICtrl);
    Key(k.key, k.shift);
    EXPECT_EQ(Board->MarkedCount(), k.marked == -1 ? 2 : k.marked);
    EXPECT_EQ(App.Count(kAppCloseMainWindow, kVkEscape), k.closes ? 1 : 0);
  }
  // A typed character is not a key press.
  Restart();
  Board->KeyEvent(65, kGUICharTyped, 0);
  EXPECT_EQ(Board->MarkedCount(), 0);
}

TEST_F(BoardTest, KeysDoNothingWhilePiecesMove) {
  struct Case {
    uint16_t key;
    uint8_t shift;
  };
  const Case cases[] = {{65, 0}, {68, 0}, {97, kGUICtrl}, {100, kGUICtrl}, {kVkEscape, 0}};
  for (const Case &k : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << k.key << " shift " << int(k.shift));
    // Solving all: every piece still travels home and the picture is won.
    Restart();
    int wins = 0;
    // Restart builds a new board, so the handler has to be set after it. It refers to the local
    // wins, which outlives this board because the second Restart below frees it within the same
    // pass.
    Board->OnWin = [&](TObject *) { ++wins; };
    Board->SolveAllPieces(0);
    Key(k.key, k.shift);
    EXPECT_EQ(Board->AutoMovingCount(), 9);
    EXPECT_EQ(Board->MarkedCount(), 0);
    ASSERT_TRUE(RunUntil([&] { return Board->AutoMovingCount() == 0; }));
    for (auto &row : Board->Pieces())
      for (TPiece &p : row) {
        EXPECT_EQ(p.X, p.HomeX);
        EXPECT_EQ(p.Y, p.HomeY);
      }
    EXPECT_EQ(wins, 1);
    // A turn: the piece ends where the turn about the mouse point puts it.
    Restart();
    // The reference is taken after Restart, since the earlier pieces went away with their board.
    TPiece &p = Board->Piece(1, 1);
    const TPoint m{p.X + 4, p.Y + p.RotatedHeight() / 2};
    ASSERT_EQ(Board->PieceAt(m.X, m.Y), &p);
    // The expected place is worked out before the press, because the press already changes
    // Rotation and with it what RotatedHeight returns.
    const TPoint want = TurnedPlace(p.X, p.Y, 4, p.RotatedHeight() / 2, p.RotatedHeight());
    Mouse(kGUIMouseDown, kGUIButtonRight, m);
    ASSERT_EQ(p.Rotating, 1);
    Key(k.key, k.shift);
    EXPECT_EQ(p.Rotating, 1);
    EXPECT_EQ(Board->MarkedCount(), 0);
    ASSERT_TRUE(RunUntil([&] { return !p.Rotating; }));
    EXPECT_EQ(p.Rotation, 1);
    EXPECT_EQ(p.X, want.X);
    EXPECT_EQ(p.Y, want.Y);
    EXPECT_EQ(App.Count(kAppCloseMainWindow, kVkEscape), 0) << "ignored like any other input";
  }
}

TEST_F(BoardTest, GroupTurnsAtOnceAboutTheMousePoint) {
  DropNear(1, 0, 0, 0, 0, 0);
  TPiece &a = Board->Piece(0, 0), &b = Board->Piece(1, 0);
  const TPoint m = Grip(a);
  // Both pieces turn about the one mouse point, so each needs that point relative to its own
  // top-left. For b it may lie outside the sprite, and the formula still holds.
  const TPoint wantA = TurnedPlace(a.X, a.Y, m.X - a.X, m.Y - a.Y, a.RotatedHeight());
  const TPoint wantB = TurnedPlace(b.X, b.Y, m.X - b.X, m.Y - b.Y, b.RotatedHeight());
  Mouse(kGUIMouseDown, kGUIButtonRight, m);
  // A group gets its new rotation and places within the press itself, without the steps a single
  // piece goes through, so no waiting is needed before the checks.
  EXPECT_EQ(Board->RotatingCount(), 0);
  EXPECT_EQ(a.Rotation, 1);
  EXPECT_EQ(b.Rotation, 1);
  EXPECT_EQ(a.X, wantA.X);
  EXPECT_EQ(a.Y, wantA.Y);
  EXPECT_EQ(b.X, wantB.X);
  EXPECT_EQ(b.Y, wantB.Y);
  EXPECT_TRUE(Board->IsConnected(a, b)) << "the turned group still fits together";
  EXPECT_EQ(App.Count(kBoardNotify, kBoardRotate), 1);
  // Four turns bring it back where it started, still whole.
  for (int i = 0; i < 3; ++i)
    Mouse(kGUIMouseDown, kGUIButtonRight, Grip(a));
  // One turn above and three in the loop make four, and Rotation wraps from 3 back to 0. The loop
  // takes the grip afresh each time because every turn moves the piece.
  EXPECT_EQ(a.Rotation, 0);
  EXPECT_TRUE(Board->IsConnected(a, b));
}

TEST_F(BoardTest, SinglePieceTurnsInNineTenDegreeSteps) {
  TPiece &p = Board->Piece(1, 1);
  const TPoint m{p.X + 5, p.Y + p.RotatedHeight() / 2};
  ASSERT_EQ(Board->PieceAt(m.X, m.Y), &p);
  const TPoint want = TurnedPlace(p.X, p.Y, 5, p.RotatedHeight() / 2, p.RotatedHeight());
  Mouse(kGUIMouseDown, kGUIButtonRight, m);
  EXPECT_EQ(App.Count(kBoardNotify, kBoardRotate), 1);
  // Rotation holds the final value from the press on; Angle is what remains to be animated and
  // starts at -10, which is why the list below begins with the current angle.
  EXPECT_EQ(p.Rotation, 1);
  std::vector<int> angles{int(p.Angle)};
  while (p.Rotating) {
    const double last = p.Angle;
    // Waiting for a change of angle records each step once. If nothing changes within the two
    // seconds, the assertion leaves the test, so the loop cannot hang.
    ASSERT_TRUE(RunUntil([&] { return p.Angle != last || !p.Rotating; }));
    if (p.Rotating)
      angles.push_back(int(p.Angle));
  }
  EXPECT_EQ(angles, (std::vector<int>{-10, -20, -30, -40, -50, -60, -70, -80}))
      << "eight steps shown, the ninth finishes";
  EXPECT_EQ(p.Angle, 0);
  EXPECT_EQ(p.X, want.X);
  EXPECT_EQ(p.Y, want.Y);
  // Input is ignored while a piece turns, and a finished turn frees it.
  Mouse(kGUIMouseDown, kGUIButtonRight, Grip(p));
  EXPECT_EQ(p.Rotation, 2);
  Mouse(kGUIMouseDown, kGUIButtonLeft, Grip(2, 2));
  EXPECT_EQ(Board->GroupCount(), 0) << "busy while turning";
  ASSERT_TRUE(RunUntil([&] { return !p.Rotating; }));
}

TEST_F(BoardTest, ATurnMakesTheSpriteOfTheRotationItTurnsTo) {
  TPiece &p = Board->Piece(1, 1);
  // As the sprite builder leaves an upright piece: the upright sprite only.
  EnsurePieceSprite(p, 0);
  // Emptying the other three rotations makes sure that a sprite found later was built by the turn
  // and not left from before.
  for (size_t k = 1; k < 4; ++k) {
    p.Sprites[k].clear();
    p.SpriteSizes[k] = 0;
  }
  // A quarter turn swaps width and height but keeps their product, so one buffer size fits both
  // the upright and the turned pixels.
  const size_t n = size_t(p.Width) * size_t(p.Height);
  std::vector<TColor32> upright(n), turned(n), expected(n);
  ASSERT_TRUE(DecodePieceSprite(p, 0, upright.data()));
  TurnQuarters(upright.data(), p.Width, p.Height, 1, expected.data());

  Mouse(kGUIMouseDown, kGUIButtonRight, {p.X + 5, p.Y + p.RotatedHeight() / 2});
  ASSERT_EQ(p.Rotation, 1);
  ASSERT_TRUE(p.HasSprite(1)) << "made when the turn starts, not in a frame";
  EXPECT_FALSE(p.HasSprite(2));
  EXPECT_EQ(size_t(p.SpriteSizes[1]), p.Sprites[1].size());
  ASSERT_TRUE(DecodePieceSprite(p, 1, turned.data()));
  EXPECT_EQ(turned, expected);
  ASSERT_TRUE(RunUntil([&] { return !p.Rotating; }));
  // The turned piece is hit where its turned sprite has pixels.
  bool hit = false;
  // The buffer is read with the rotated width as its row length, because expected holds the
  // picture after the turn. The search stops at the first pixel that is not empty.
  for (int y = 0; y < p.RotatedHeight() && !hit; ++y)
    for (int x = 0; x < p.RotatedWidth() && !hit; ++x)
      if (expected[size_t(y) * size_t(p.RotatedWidth()) + size_t(x)] != 0) {
        EXPECT_EQ(Board->PieceAt(p.X + x, p.Y + y), &p);
        hit = true;
      }
  EXPECT_TRUE(hit);

  // A rotation set from outside gets its sprite when the board next looks at the piece.
  p.Rotation = 3;
  EXPECT_FALSE(p.HasSprite(3));
  // The call is made for its side effect, so the answer is ignored. The point lies inside the
  // piece's box, which makes the board examine the piece and build the sprite.
  Board->PieceAt(p.X + 1, p.Y + 1);
  EXPECT_TRUE(p.HasSprite(3));
}

TEST_F(BoardTest, RightClicksDoNothingWithRotationOff) {
  Board->NoRotation = 1;
  TPiece &p = Board->Piece(1, 1);
  const int x = p.X, y = p.Y;
  Mouse(kGUIMouseDown, kGUIButtonRight, Grip(p));
  EXPECT_EQ(p.Rotation, 0);
  EXPECT_EQ(p.Rotating, 0);
  EXPECT_EQ(p.X, x);
  EXPECT_EQ(p.Y, y);
  EXPECT_EQ(App.Count(kBoardNotify, kBoardRotate), 0);
}

TEST_F(BoardTest, RightClickOnAPieceResetsTheMarks) {
  Key(65);
  ASSERT_EQ(Board->MarkedCount(), 9);
  DropNear(1, 0, 0, 0, 0, 0);
  // Marks everything once more, so that the right press has nine marks to clear whatever the drag
  // did to them.
  Key(65);
  Mouse(kGUIMouseDown, kGUIButtonRight, Grip(0, 0));
  EXPECT_EQ(Board->MarkedCount(), 0);
  // Rotation changes at the press, even for a piece whose turn is still being shown, so this needs
  // no wait.
  EXPECT_EQ(Board->Piece(0, 0).Rotation, 1);
}

TEST_F(BoardTest, NothingHappensWhileStoppedOrPaused) {
  for (int paused = 0; paused < 2; ++paused) {
    SCOPED_TRACE(paused);
    Restart();
    if (paused)
      Board->Pause();
    else
      Board->Stop();
    Mouse(kGUIMouseDown, kGUIButtonLeft, Grip(1, 1));
    Mouse(kGUIMouseDown, kGUIButtonRight, Grip(1, 1));
    EXPECT_EQ(Board->GroupCount(), 0);
    EXPECT_EQ(Board->Piece(1, 1).Rotation, 0);
    // Restart empties the record before it builds the board, so this also demands that starting,
    // stopping and pausing send no message.
    EXPECT_TRUE(App.Messages.empty());
  }
}

TEST_F(BoardTest, CtrlClickMarksNothingAfterAWin) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      TPiece &p = Board->Piece(c, r);
      // Adding one offset to all home places keeps the pieces fitting each other, so the picture
      // is complete except for the last one, taken out below.
      const TPoint h = Board->RotatedHomeTopLeft(p);
      p.X = 100 + h.X;
      p.Y = 80 + h.Y;
      p.Joined = 1;
    }
  TPiece &last = Board->Piece(2, 2);
  last.Joined = 0;
  last.X = 300;
  last.Y = 220;
  // The win comes from a real drop, one pixel off in both directions, which the snap has to
  // correct before the picture counts as complete.
  DropNear(2, 2, 1, 2, 1, 1);
  ASSERT_TRUE(Board->Won());
  // The drag that won already sent a pick-up, so the check below compares with this count and not
  // with zero.
  const int pickUps = App.Count(kBoardNotify, kBoardPickUp);
  const TPoint g = Grip(1, 1);
  Mouse(kGUIMouseDown, kGUIButtonLeft, g, kGUICtrl);
  EXPECT_EQ(Board->MarkedCount(), 0);
  EXPECT_EQ(Board->GroupCount(), 9) << "the click picks the picture up instead";
  EXPECT_EQ(App.Count(kBoardNotify, kBoardPickUp), pickUps + 1);
  Mouse(kGUIMouseUp, kGUIButtonLeft, g, kGUICtrl);
}
