/*
 * Drives a three by three board through simulated mouse input and direct calls, and checks what
 * loading, dropping, grouping and winning leave behind. Most tests put a piece near the exact
 * place beside a neighbour and then read positions, joined flags and the notices collected by the
 * application. A snap within the magnet joins pieces, joined pieces travel as one group, and a
 * drop that completes the picture raises the win once. Loops over cases call Restart first, so
 * that no case inherits the places or counts of the one before.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "JigsawBoardFixture.h"
#include "uPzPieceDraw.h"

using namespace jigsaw_test;

TEST_F(BoardTest, LoadPiecesMakesOwnCopiesAndPrepareOrdersColumnByColumn) {
  const auto &z = Board->ZOrder();
  ASSERT_EQ(z.size(), 9u);
  EXPECT_EQ(z[0].Col, 0);
  EXPECT_EQ(z[0].Row, 0);
  EXPECT_EQ(z[1].Col, 0);
  EXPECT_EQ(z[1].Row, 1);
  // With three rows to a column, a piece stands at index Col * 3 + Row, so index 3 is the top of
  // the second column.
  EXPECT_EQ(z[3].Col, 1);
  EXPECT_EQ(z[3].Row, 0);
  EXPECT_EQ(Board->Piece(2, 1).Col, 2);
  EXPECT_EQ(Board->Piece(2, 1).Row, 1);
  EXPECT_TRUE(Board->Piece(2, 1).HasSprite(0));
  EXPECT_EQ(Board->Magnet, 6);
}

// Loading the same records once by copy and once by move must give equal pieces; only the
// ownership of the pixel buffers differs.
TEST_F(BoardTest, LoadPiecesCopiesFromConstRecordsAndTakesOverMovedOnes) {
  // Records as the sprite builder hands them out: turned, marked, at another grid place.
  TPieces source = Board->Pieces();
  for (auto &row : source)
    for (TPiece &p : row) {
      // Marked, InGroup and Col are given values that loading has to replace. Place, turn, sprites
      // and shadows must come through unchanged.
      p.Marked = 1;
      p.InGroup = 1;
      p.Col = 7;
      p.X += 3;
      p.Rotation = 2;
      p.Shadows[0].assign(size_t(p.Width) * size_t(p.Height), 90);
      EnsurePieceSprite(p, 0);
    }
  ASSERT_TRUE(source[1][2].HasSprite(0));
  // A full copy kept aside, because the moved case leaves no records to compare with.
  const TPieces expected = source;

  struct Case {
    const char *name;
    bool move;
  };
  for (const Case &k : {Case{"copy", false}, Case{"move", true}}) {
    SCOPED_TRACE(k.name);
    TPieces records = source;
    // The buffer addresses are noted before loading. Moving a vector hands over its buffer, so
    // equal addresses afterwards prove that no pixels were copied.
    const uint8_t *spritePixels = records[1][2].Sprites[0].data();
    const uint8_t *shadowPixels = records[1][2].Shadows[0].data();
    Board->Stop();
    if (k.move)
      Board->LoadPieces(std::move(records), 3, 3);
    else
      Board->LoadPieces(static_cast<const TPieces &>(records), 3, 3);
    ASSERT_EQ(Board->Columns(), 3);
    ASSERT_EQ(Board->Rows(), 3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        const TPiece &want = expected[size_t(r)][size_t(c)];
        const TPiece &got = Board->Piece(c, r);
        // The grid place comes from the position in the table and not from the record, which said
        // column 7.
        EXPECT_EQ(got.Col, c);
        EXPECT_EQ(got.Row, r);
        EXPECT_EQ(got.Marked, 0);
        EXPECT_EQ(got.InGroup, 0);
        EXPECT_EQ(got.X, want.X);
        EXPECT_EQ(got.Y, want.Y);
        EXPECT_EQ(got.Rotation, 2);
        EXPECT_EQ(got.HomeX, want.HomeX);
        EXPECT_EQ(got.LeftEdge, want.LeftEdge);
        EXPECT_EQ(got.BottomDepth, want.BottomDepth);
        EXPECT_EQ(got.ShadowPixels, want.ShadowPixels);
        EXPECT_EQ(got.Sprites, want.Sprites);
        EXPECT_EQ(got.SpriteSizes, want.SpriteSizes);
        EXPECT_EQ(got.Shadows, want.Shadows);
      }
    const TPiece &held = Board->Piece(2, 1);
    if (k.move) {
      // The very buffers are held, not copies of them, and the source keeps nothing.
      EXPECT_EQ(held.Sprites[0].data(), spritePixels);
      EXPECT_EQ(held.Shadows[0].data(), shadowPixels);
      EXPECT_TRUE(records.empty());
    } else {
      EXPECT_NE(held.Sprites[0].data(), spritePixels);
      EXPECT_NE(held.Shadows[0].data(), shadowPixels);
      ASSERT_EQ(records.size(), 3u);
      EXPECT_EQ(records[1][2].Sprites, expected[1][2].Sprites);
      EXPECT_EQ(records[1][2].Marked, 1);
    }
  }
}

TEST_F(BoardTest, DropSnapsWithinMagnetOnly) {
  struct Case {
    int ox, oy;
    bool snaps;
  };
  // The magnet of 6 applies to each axis on its own. An offset of (6, 6) snaps although it is
  // about 8.5 pixels away in a straight line, while (7, 0) does not, because one axis is past the
  // limit.
  const Case cases[] = {{0, 0, true},  {6, 6, true},   {-6, 6, true}, {6, -6, true},
                        {7, 0, false}, {0, -7, false}, {7, 7, false}, {-7, 3, false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(::testing::Message() << k.ox << "," << k.oy);
    Restart();
    DropNear(1, 0, 0, 0, k.ox, k.oy);
    const TPoint want = PlaceBeside(1, 0, 0, 0);
    const TPiece &p = Board->Piece(1, 0);
    EXPECT_EQ(p.Joined == 1, k.snaps);
    // A snap joins both partners, so the neighbour that lay still gets its flag as well.
    EXPECT_EQ(Board->Piece(0, 0).Joined == 1, k.snaps);
    EXPECT_EQ(App.Count(kBoardNotify, kBoardPickUp), 1);
    EXPECT_EQ(App.Count(kBoardNotify, kBoardSnap), k.snaps ? 1 : 0);
    if (k.snaps) {
      EXPECT_EQ(p.X, want.X);
      EXPECT_EQ(p.Y, want.Y);
      EXPECT_TRUE(Board->IsConnected(p, Board->Piece(0, 0)));
    } else {
      // Without a snap the piece stays exactly where it was let go, offset included.
      EXPECT_EQ(p.X, want.X + k.ox);
      EXPECT_EQ(p.Y, want.Y + k.oy);
    }
    // Whether or not it snapped, the drop must leave no piece in the held group.
    EXPECT_EQ(Board->GroupCount(), 0);
  }
}

TEST_F(BoardTest, VerticalNeighbourSnapsToo) {
  DropNear(0, 1, 0, 0, 3, -4);
  EXPECT_EQ(Board->Piece(0, 1).Joined, 1);
  const TPoint want = PlaceBeside(0, 1, 0, 0);
  EXPECT_EQ(Board->Piece(0, 1).X, want.X);
  EXPECT_EQ(Board->Piece(0, 1).Y, want.Y);
}

TEST_F(BoardTest, DifferentRotationsNeverSnapOrConnect) {
  for (int rot = 1; rot < 4; ++rot) {
    SCOPED_TRACE(rot);
    Restart();
    Board->Piece(0, 0).Rotation = uint8_t(rot);
    // The piece is dropped exactly on its place, so the difference in rotation is all that can
    // keep it from snapping.
    DropNear(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(Board->Piece(1, 0).Joined, 0);
    EXPECT_EQ(App.Count(kBoardNotify, kBoardSnap), 0);
    // The flags are set by hand to show that being joined is not enough: IsConnected also wants
    // both pieces to have the same rotation.
    Board->Piece(0, 0).Joined = 1;
    Board->Piece(1, 0).Joined = 1;
    EXPECT_FALSE(Board->IsConnected(Board->Piece(1, 0), Board->Piece(0, 0)));
  }
}

TEST_F(BoardTest, SameRotationSnapsInEveryQuarterTurn) {
  for (int rot = 0; rot < 4; ++rot) {
    SCOPED_TRACE(rot);
    Restart();
    Board->Piece(0, 0).Rotation = uint8_t(rot);
    Board->Piece(1, 0).Rotation = uint8_t(rot);
    // The offset of 4 and -2 is within the magnet on both axes, so a snap is due in each of the
    // four turns.
    DropNear(1, 0, 0, 0, 4, -2);
    EXPECT_EQ(Board->Piece(1, 0).Joined, 1);
    EXPECT_EQ(App.Count(kBoardNotify, kBoardSnap), 1);
  }
}

TEST_F(BoardTest, JoinedPiecesMoveAsOneGroup) {
  DropNear(1, 0, 0, 0, 0, 0);
  const TPiece &a = Board->Piece(0, 0), &b = Board->Piece(1, 0);
  // The places are copied first because a and b refer to the live pieces and change with the drag.
  const int ax = a.X, bx = b.X, ay = a.Y;
  Drag(0, 0, 30, 40);
  EXPECT_EQ(a.X, ax + 30);
  EXPECT_EQ(b.X, bx + 30);
  EXPECT_EQ(a.Y, ay + 40);
  EXPECT_EQ(Board->Piece(2, 0).X, 20 + 2 * 120); // a stranger stays
}

TEST_F(BoardTest, AGroupDroppedBesideAnotherJoinsItAndEveryPieceLandsInPlace) {
  DropNear(1, 0, 0, 0, 0, 0); // the top row's first two pieces
  DropNear(1, 1, 0, 1, 0, 0); // the middle row's first two pieces
  TPiece &a = Board->Piece(0, 0), &b = Board->Piece(1, 0), &c = Board->Piece(0, 1), &d = Board->Piece(1, 1);
  ASSERT_TRUE(Board->IsConnected(a, b));
  ASSERT_TRUE(Board->IsConnected(c, d));
  App.Messages.clear();
  // The middle pair is carried under the top pair, off by a few pixels.
  DropNear(0, 1, 0, 0, 4, -3);
  EXPECT_EQ(App.Count(kBoardNotify, kBoardSnap), 1);
  EXPECT_EQ(Board->GroupCount(), 0);
  // Each lower piece is measured against the one directly above it, so the second piece has to be
  // exact by itself and not merely keep its distance from the one that snapped.
  const TPoint wantC = PlaceBeside(0, 1, 0, 0), wantD = PlaceBeside(1, 1, 1, 0);
  EXPECT_EQ(c.X, wantC.X);
  EXPECT_EQ(c.Y, wantC.Y);
  EXPECT_EQ(d.X, wantD.X) << "the piece that did not snap itself is pulled exactly into place";
  EXPECT_EQ(d.Y, wantD.Y);
  // Now one group of four.
  const int ax = a.X, bx = b.X, cx = c.X, dx = d.X;
  Drag(1, 1, 12, 9);
  EXPECT_EQ(a.X, ax + 12);
  EXPECT_EQ(b.X, bx + 12);
  EXPECT_EQ(c.X, cx + 12);
  EXPECT_EQ(d.X, dx + 12);
  EXPECT_EQ(Board->Piece(2, 0).X, 20 + 2 * 120) << "a stranger stays";
}

TEST_F(BoardTest, GroupDraggedOffLeftEdgeComesBackOnePieceInside) {
  DropNear(1, 0, 0, 0, 0, 0);
  Drag(1, 0, -1000, 0);
  const TPiece &a = Board->Piece(0, 0), &b = Board->Piece(1, 0);
  EXPECT_TRUE(Board->IsConnected(a, b));
  // The right edge of the group is that of whichever piece reaches further. After the drag it must
  // equal the width of the front piece, so just that much of the group is back inside the table.
  const int right = std::max(a.X + a.Width, b.X + b.Width);
  const TZPos front = Board->ZOrder()[0];
  EXPECT_EQ(right, Board->Piece(front.Col, front.Row).Width);
}

TEST_F(BoardTest, SinglePieceDraggedOffTheBoardIsClamped) {
  struct Case {
    int dx, dy;
    int wantX, wantY; // -1: unchanged
  };
  const TPiece &p = Board->Piece(2, 2);
  // Half a piece may hang over an edge. On the table of 400 by 300, a piece 30 wide stops at X 385
  // on the right and at -15 on the left.
  const Case cases[] = {{1000, 0, 400 - p.Width / 2, -1},
                        {-1000, 0, -(p.Width / 2), -1},
                        {0, 1000, -1, 300 - p.Height / 2},
                        {0, -1000, -1, -(p.Height / 2)}};
  for (const Case &k : cases) {
    SCOPED_TRACE(::testing::Message() << k.dx << "," << k.dy);
    Restart();
    const TPiece &q = Board->Piece(2, 2);
    const int x0 = q.X, y0 = q.Y;
    // The grip leaves the board, but the board still follows the held piece.
    const TPoint g = Grip(q);
    Mouse(kGUIMouseDown, kGUIButtonLeft, g);
    Mouse(kGUIMouseMove, kGUIButtonNone, {g.X + k.dx, g.Y + k.dy});
    Mouse(kGUIMouseUp, kGUIButtonLeft, {g.X + k.dx, g.Y + k.dy});
    // An axis marked -1 was not dragged and must keep its starting value.
    EXPECT_EQ(q.X, k.wantX == -1 ? x0 : k.wantX);
    EXPECT_EQ(q.Y, k.wantY == -1 ? y0 : k.wantY);
  }
}

TEST_F(BoardTest, PictureAssembledAnywhereInAnyRotationWins) {
  struct Case {
    int rotation, ox, oy;
  };
  const Case cases[] = {{0, 0, 0}, {0, 150, 90}, {2, 200, 40}, {1, 37, 120}, {3, 300, 200}};
  for (const Case &k : cases) {
    SCOPED_TRACE(::testing::Message() << k.rotation << " at " << k.ox << "," << k.oy);
    Restart();
    int wins = 0;
    Board->OnWin = [&](TObject *sender) {
      EXPECT_EQ(sender, Board);
      ++wins;
    };
    // Every piece goes to its home place in the turned picture, shifted by the same offset. All
    // but the corner (2, 2) are marked as joined, so just one drop is left to do.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        TPiece &p = Board->Piece(c, r);
        p.Rotation = uint8_t(k.rotation);
        const TPoint h = Board->RotatedHomeTopLeft(p);
        p.X = k.ox + h.X;
        p.Y = k.oy + h.Y;
        p.Joined = (c == 2 && r == 2) ? 0 : 1;
      }
    // The last piece is taken away and brought back near its place.
    TPiece &last = Board->Piece(2, 2);
    // The corner is put well away from its place, and the board must not count as won until the
    // drop below.
    last.X = 5;
    last.Y = 240;
    // The upright picture brings the corner back to its left neighbour (1, 2), the turned ones to
    // its upper neighbour (2, 1), so both kinds of neighbour are used.
    const int neighbourCol = k.rotation == 0 ? 1 : 2, neighbourRow = k.rotation == 0 ? 2 : 1;
    EXPECT_FALSE(Board->Won());
    DropNear(2, 2, neighbourCol, neighbourRow, 2, -3);
    EXPECT_TRUE(Board->Won());
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(App.Count(kBoardWinNotify, kBoardWin), 1);
    EXPECT_EQ(App.SoundStops, 1);
    // A further snapping drop does not win again.
    Drag(0, 0, 1, 1);
    EXPECT_EQ(wins, 1);
    // Stopping clears the win for the next picture.
    Board->Stop();
    EXPECT_FALSE(Board->Won());
  }
}

TEST_F(BoardTest, SeparatePiecesDoNotWin) {
  int wins = 0;
  Board->OnWin = [&](TObject *) { ++wins; };
  DropNear(1, 0, 0, 0, 0, 0);
  EXPECT_EQ(wins, 0);
  EXPECT_FALSE(Board->Won());
  EXPECT_EQ(App.SoundStops, 0);
}

TEST_F(BoardTest, PickingAGroupBringsItToTheFrontInTheOrderItsWalkMeetsItsPieces) {
  // The middle row and column joined as a cross around (1, 1); the others stay loose.
  const std::pair<int, int> cross[] = {{1, 0}, {0, 1}, {2, 1}, {1, 2}};
  for (auto [c, r] : cross) {
    // Places and flags are set directly instead of by drops, because a drop would also change the
    // z-order that this test is about.
    TPiece &p = Board->Piece(c, r);
    const TPoint at = PlaceBeside(c, r, 1, 1);
    p.X = at.X;
    p.Y = at.Y;
    p.Joined = 1;
  }
  Board->Piece(1, 1).Joined = 1;
  // Two loose pieces are raised so that the group has something to pass on its way to the front.
  Board->BringToFront(0, 0);
  Board->BringToFront(2, 2);
  const std::vector<TZPos> before = Board->ZOrder();
  // BringToFront on each piece as the walk from (1, 0) meets it: (1, 0), then (1, 1) below
  // it, then the neighbours of (1, 1) above, below, left and right.
  std::vector<TZPos> want = before;
  // Each piece met is put in front of those before it, so the order ends up reversed: (2, 1) is
  // frontmost, then (0, 1), (1, 2), (1, 1) and (1, 0), followed by the loose pieces.
  const std::pair<int, int> walk[] = {{1, 0}, {1, 1}, {1, 2}, {0, 1}, {2, 1}};
  for (auto [c, r] : walk) {
    const auto it = std::find_if(want.begin(), want.end(), [&](const TZPos &z) { return z.Col == c && z.Row == r; });
    ASSERT_NE(it, want.end());
    const TZPos z = *it;
    want.erase(it);
    want.insert(want.begin(), z);
  }
  Board->PickGroup(Board->Piece(1, 0));
  EXPECT_EQ(Board->GroupCount(), 5);
  ASSERT_EQ(Board->ZOrder().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(Board->ZOrder()[i].Col, want[i].Col) << i;
    EXPECT_EQ(Board->ZOrder()[i].Row, want[i].Row) << i;
  }
  // Marking walks the same way.
  Board->ClearFlags();
  // Starts from the same piece as PickGroup did. The whole z-order must still match the expected
  // one afterwards.
  Board->MarkGroup(Board->Piece(1, 0));
  EXPECT_EQ(Board->MarkedCount(), 5);
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(Board->ZOrder()[i].Col * 3 + Board->ZOrder()[i].Row, want[i].Col * 3 + want[i].Row) << i;
}
