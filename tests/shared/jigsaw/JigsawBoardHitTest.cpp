// Which piece a click finds: the frontmost whose sprite has a pixel under the mouse.
#include <gtest/gtest.h>

#include <vector>

#include "JigsawBoardFixture.h"
#include "uPzPieceDraw.h"

using namespace jigsaw_test;

namespace {

/// A point of the piece's box where its sprite has no pixel, relative to its top-left.
bool CutAwayPoint(const TPiece &p, TPoint &at) {
  const int w = p.RotatedWidth(), h = p.RotatedHeight();
  std::vector<TColor32> pixels(size_t(w) * size_t(h));
  if (!DecodePieceSprite(p, p.Rotation, pixels.data()))
    return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[size_t(y) * size_t(w) + size_t(x)] == 0) {
        at = {x, y};
        return true;
      }
  return false;
}

} // namespace

TEST_F(BoardTest, AClickOnACutAwayPixelFallsThroughToThePieceBehind) {
  // (1,1) in front; the middle of (0,0) lies under a point of (1,1)'s box that its
  // sprite leaves empty (where a neighbour's tab would fit).
  TPiece &front = Board->Piece(1, 1), &behind = Board->Piece(0, 0);
  TPoint hole;
  ASSERT_TRUE(CutAwayPoint(front, hole));
  const TPoint at{front.X + hole.X, front.Y + hole.Y};
  behind.X = at.X - behind.RotatedWidth() / 2;
  behind.Y = at.Y - behind.RotatedHeight() / 2;
  Board->BringToFront(1, 1);
  ASSERT_NE(PieceSpritePixel(behind, at.X - behind.X, at.Y - behind.Y), 0u);

  EXPECT_EQ(Board->PieceAt(at.X, at.Y), &behind);
  Click(at);
  EXPECT_EQ(Board->LastCol(), 0);
  EXPECT_EQ(Board->LastRow(), 0);
  // Where the front piece has its pixel, it is the one found.
  const TPoint middle = Grip(front);
  EXPECT_EQ(Board->PieceAt(middle.X, middle.Y), &front);
}

TEST_F(BoardTest, AClickOnAPilePicksTheFrontmostPiece) {
  // Three pieces on one place, brought to the front in turn.
  const int pile[3][2] = {{0, 0}, {1, 1}, {2, 0}};
  for (const auto &c : pile) {
    TPiece &p = Board->Piece(c[0], c[1]);
    p.X = 200;
    p.Y = 150;
  }
  const TPoint at = Grip(Board->Piece(1, 1));
  for (const auto &c : pile)
    ASSERT_NE(PieceSpritePixel(Board->Piece(c[0], c[1]), at.X - 200, at.Y - 150), 0u);
  for (const auto &front : pile) {
    SCOPED_TRACE(::testing::Message() << front[0] << "," << front[1] << " in front");
    for (const auto &c : pile)
      if (&c != &front)
        Board->BringToFront(c[0], c[1]);
    Board->BringToFront(front[0], front[1]);
    EXPECT_EQ(Board->PieceAt(at.X, at.Y), &Board->Piece(front[0], front[1]));
    Click(at);
    EXPECT_EQ(Board->LastCol(), front[0]);
    EXPECT_EQ(Board->LastRow(), front[1]);
    for (const auto &c : pile)
      ASSERT_EQ(Board->Piece(c[0], c[1]).X, 200) << "a click without a move leaves the pile";
  }
}
