// A board of pieces cut at a pixel ratio: snapping in table pixels, and the pieces cut
// again at another ratio.
#include <gtest/gtest.h>

#include "JigsawBoardFixture.h"
#include "uPzPixelRatio.h"

using namespace jigsaw_test;

namespace {

/// The board of the fixture with its pieces cut at a ratio instead.
class BoardAtRatio : public BoardTest {
protected:
  // Cuts the 60 by 60 picture at the ratio and moves the pieces out of the creator into the board,
  // with the cell sizes taken from the creator's collection. Afterwards each piece is set upright
  // and gets its sprite for that turn.
  void CutAt(double ratio) {
    TJigsawSpriteCreator creator(RampPicture(60, 60));
    Cut(creator, ratio);
    TPzJigsawPieceCollection &coll = creator.Collection();
    Board->TakeRecutPieces(std::move(creator.Pieces()), coll.TableCellWidth(), coll.TableCellHeight(),
                           ratio);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        TPiece &p = Board->Piece(c, r);
        p.Rotation = 0;
        EnsurePieceSprite(p, 0);
      }
  }
};

TEST_F(BoardAtRatio, PiecesSnapToTheirNeighboursInTablePixels) {
  for (double ratio : {2.0, 1.5}) {
    SCOPED_TRACE(ratio);
    Restart();
    CutAt(ratio);
    // Sixty pixels over three columns make cells of 20, which become 40 table pixels at ratio 2
    // and 30 at 1.5.
    EXPECT_EQ(Board->CellWidth, DevicePixels(20, ratio));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        const TPiece &p = Board->Piece(c, r);
        EXPECT_EQ(Board->RotatedHomeTopLeft(p), (TPoint{p.HomeX, p.HomeY})) << c << "," << r;
      }
    // The offsets dx and dy are table pixels away from the exact place beside the neighbour.
    struct TCase {
      int c, r, nc, nr, dx, dy;
      bool snaps;
    } cases[] = {{1, 0, 0, 0, 0, 0, true}, {1, 0, 0, 0, 3, -2, true}, {0, 1, 0, 0, -4, 1, true},
                 {1, 0, 0, 0, 40, 0, false}, {2, 2, 2, 1, 0, 30, false}};
    for (const TCase &k : cases) {
      SCOPED_TRACE(testing::Message() << k.c << "," << k.r << " by " << k.dx << "," << k.dy);
      TPiece &n = Board->Piece(k.nc, k.nr);
      n.X = 300;
      n.Y = 200;
      const TPoint want = PlaceBeside(k.c, k.r, k.nc, k.nr);
      TPiece &p = Board->Piece(k.c, k.r);
      p.X = want.X + k.dx;
      p.Y = want.Y + k.dy;
      TPoint target{};
      // FindSnap is asked directly and nothing is dropped, so no piece gets joined and one board
      // serves all the cases.
      EXPECT_EQ(Board->FindSnap(p, target), k.snaps);
      if (k.snaps)
        EXPECT_EQ(target, want);
    }
  }
}

TEST_F(BoardAtRatio, PiecesCutAgainKeepTheirOrderAndWhetherTheyShow) {
  // Copied back to front, so order[0] is compared with the last of the nine z-order entries,
  // ZOrder()[8].
  std::vector<TZPos> order(Board->ZOrder().rbegin(), Board->ZOrder().rend());
  Board->Piece(2, 1).Visible = 0;
  CutAt(2);
  ASSERT_EQ(Board->ZOrder().size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(Board->ZOrder()[order.size() - 1 - i].Col, order[i].Col);
    EXPECT_EQ(Board->ZOrder()[order.size() - 1 - i].Row, order[i].Row);
  }
  EXPECT_EQ(Board->Piece(2, 1).Visible, 0);
  EXPECT_EQ(Board->Piece(1, 1).Visible, 1);
  EXPECT_EQ(Board->TableRatio, 2);
  EXPECT_EQ(Board->Piece(1, 1).Width, 2 * Board->Piece(1, 1).LogicalWidth);
}

} // namespace
