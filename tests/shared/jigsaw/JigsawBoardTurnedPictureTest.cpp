// The finished picture turned as a whole: laid out from the home places and turned by
// right clicks, so that where its pieces belong in each quarter turn comes from the turns
// themselves, not from the board's own geometry of the turned picture.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "JigsawBoardFixture.h"

using namespace jigsaw_test;

namespace {

struct TTurnCase {
  int Turns;
  /// True: the piece brought back first keeps only its neighbour of the same grid column
  /// in place; false: only the one of the same grid row.
  bool Vertical;
};

void PrintTo(const TTurnCase &c, std::ostream *os) {
  *os << c.Turns << " turns, " << (c.Vertical ? "same column" : "same row");
}

class TurnedPicture : public BoardTest, public ::testing::WithParamInterface<TTurnCase> {};

std::string CaseName(const ::testing::TestParamInfo<TTurnCase> &info) {
  return std::to_string(info.param.Turns) + "Turns" + (info.param.Vertical ? "Vertical" : "Horizontal");
}

} // namespace

TEST_P(TurnedPicture, APieceTakenOutSnapsBackAndTheLastOneWins) {
  const TTurnCase k = GetParam();
  int wins = 0;
  Board->OnWin = [&](TObject *) { ++wins; };
  for (auto &row : Board->Pieces())
    for (TPiece &p : row) {
      p.X = 150 + p.HomeX;
      p.Y = 100 + p.HomeY;
      p.Joined = 1;
    }
  for (int t = 0; t < k.Turns; ++t)
    Mouse(kGUIMouseDown, kGUIButtonRight, Grip(1, 1));
  ASSERT_EQ(Board->RotatingCount(), 0) << "a group turns at once";
  TPoint place[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const TPiece &p = Board->Piece(c, r);
      ASSERT_EQ(p.Rotation, k.Turns);
      place[r][c] = {p.X, p.Y};
    }
  EXPECT_EQ(App.Count(kBoardNotify, kBoardRotate), k.Turns);

  // The corner piece (2,2) and one of its two neighbours are taken out.
  const int otherCol = k.Vertical ? 1 : 2, otherRow = k.Vertical ? 2 : 1;
  TPiece &corner = Board->Piece(2, 2), &other = Board->Piece(otherCol, otherRow);
  corner.X = 340;
  corner.Y = 240;
  other.X = 340;
  other.Y = 20;
  corner.Joined = 0;
  other.Joined = 0;
  App.Messages.clear();

  // The corner comes back near its place, where only the remaining neighbour holds it.
  Drag(2, 2, place[2][2].X + 3 - corner.X, place[2][2].Y - 2 - corner.Y);
  EXPECT_EQ(corner.X, place[2][2].X);
  EXPECT_EQ(corner.Y, place[2][2].Y);
  EXPECT_EQ(corner.Joined, 1);
  EXPECT_EQ(App.Count(kBoardNotify, kBoardSnap), 1);
  EXPECT_FALSE(Board->Won());

  // The last piece completes the turned picture.
  Drag(otherCol, otherRow, place[otherRow][otherCol].X - 2 - other.X, place[otherRow][otherCol].Y + 3 - other.Y);
  EXPECT_EQ(other.X, place[otherRow][otherCol].X);
  EXPECT_EQ(other.Y, place[otherRow][otherCol].Y);
  EXPECT_TRUE(Board->Won());
  EXPECT_EQ(wins, 1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(Board->Piece(c, r).X, place[r][c].X) << c << "," << r;
      EXPECT_EQ(Board->Piece(c, r).Y, place[r][c].Y) << c << "," << r;
    }
}

INSTANTIATE_TEST_SUITE_P(QuarterTurns, TurnedPicture,
                         ::testing::Values(TTurnCase{0, true}, TTurnCase{0, false}, TTurnCase{1, true},
                                           TTurnCase{1, false}, TTurnCase{2, true}, TTurnCase{2, false},
                                           TTurnCase{3, true}, TTurnCase{3, false}),
                         CaseName);
