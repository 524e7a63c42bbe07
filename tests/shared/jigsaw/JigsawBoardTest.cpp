#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "JigsawFixtures.h"
#include "uPzGUIApplicationIntf.h"
#include "uPzGUIInput.h"
#include "uPzJigsawBoard.h"
#include "uPzRandom.h"
#include "uSprCreator2.h"

using namespace jigsaw_test;

namespace {

/// Records the application messages of the board.
class TRecordingApp : public IPzGUIApplication {
public:
  void SendAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) override {
    EXPECT_EQ(msg, kAppMessage);
    Messages.emplace_back(wParam, lParam);
  }
  void StopSounds() override {}
  int Count(int32_t w, int32_t l) const {
    int n = 0;
    for (const auto &m : Messages)
      n += (m.first == w && m.second == l) ? 1 : 0;
    return n;
  }
  std::vector<std::pair<int32_t, int32_t>> Messages;
};

/// A 3 x 3 picture of 20-pixel cells cut with tab templates, on a 400 x 300 board; every
/// piece lies unturned at its own far-apart place so that nothing touches.
class BoardTest : public ::testing::Test {
protected:
  void SetUp() override {
    App.Messages.clear();
    TJigsawSpriteCreator creator(RampPicture(60, 60));
    RandSeed(5);
    TPzJigsawPieceCollection &coll = creator.Collection();
    coll.Presets = {{20, 20}};
    coll.TemplateList() = {KeepTemplate(20, 14, false, 0), KeepTemplate(14, 20, true, 0),
                           KeepTemplate(20, 12, false, 0), KeepTemplate(12, 20, true, 0)};
    creator.Area = {0, 0, 400, 300};
    creator.BuildPieces();
    Board = TPzGUIObject::Create<TPzJigsawBoard>(nullptr);
    Board->SetSize(400, 300);
    Board->SetApplication(&App);
    Board->CellWidth = coll.GridWidth() / creator.Columns();
    Board->CellHeight = coll.GridHeight() / creator.Rows();
    Board->LoadPieces(creator.Pieces(), creator.Columns(), creator.Rows());
    ASSERT_EQ(Board->Columns(), 3);
    ASSERT_EQ(Board->Rows(), 3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        TPiece &p = Board->Piece(c, r);
        p.Rotation = 0;
        p.Joined = 0;
        p.X = 20 + c * 120;
        p.Y = 20 + r * 90;
      }
    Board->Prepare();
    Board->Start();
  }
  void TearDown() override { Board->Free(); }

  /// The place where piece (c, r) belongs relative to piece (nc, nr) as it lies now.
  TPoint PlaceBeside(int c, int r, int nc, int nr) {
    const TPiece &n = Board->Piece(nc, nr);
    const TPoint nh = Board->RotatedHomeTopLeft(n), ph = Board->RotatedHomeTopLeft(Board->Piece(c, r));
    return {n.X - nh.X + ph.X, n.Y - nh.Y + ph.Y};
  }
  /// An opaque point of the piece: the middle of its sprite.
  TPoint Grip(const TPiece &p) { return {p.X + p.RotatedWidth() / 2, p.Y + p.RotatedHeight() / 2}; }
  void Mouse(uint8_t kind, uint8_t button, TPoint at, uint8_t shift = 0) {
    Board->MouseEvent(at, kind, button, shift);
  }
  /// Presses on the piece, moves by (dx, dy) and releases.
  void Drag(int c, int r, int dx, int dy) {
    const TPoint g = Grip(Board->Piece(c, r));
    ASSERT_EQ(Board->PieceAt(g.X, g.Y), &Board->Piece(c, r));
    Mouse(kGUIMouseDown, kGUIButtonLeft, g);
    Mouse(kGUIMouseMove, kGUIButtonNone, {g.X + dx, g.Y + dy});
    Mouse(kGUIMouseUp, kGUIButtonLeft, {g.X + dx, g.Y + dy});
  }
  /// Drags piece (c, r) so that it lies off by (ox, oy) from where (nc, nr) needs it.
  void DropNear(int c, int r, int nc, int nr, int ox, int oy) {
    const TPoint want = PlaceBeside(c, r, nc, nr);
    const TPiece &p = Board->Piece(c, r);
    Drag(c, r, want.X + ox - p.X, want.Y + oy - p.Y);
  }

  TRecordingApp App;
  TPzJigsawBoard *Board = nullptr;
};

} // namespace

TEST_F(BoardTest, LoadPiecesMakesOwnCopiesAndPrepareOrdersColumnByColumn) {
  const auto &z = Board->ZOrder();
  ASSERT_EQ(z.size(), 9u);
  EXPECT_EQ(z[0].Col, 0);
  EXPECT_EQ(z[0].Row, 0);
  EXPECT_EQ(z[1].Col, 0);
  EXPECT_EQ(z[1].Row, 1);
  EXPECT_EQ(z[3].Col, 1);
  EXPECT_EQ(z[3].Row, 0);
  EXPECT_EQ(Board->Piece(2, 1).Col, 2);
  EXPECT_EQ(Board->Piece(2, 1).Row, 1);
  EXPECT_TRUE(Board->Piece(2, 1).HasSprite(0));
  EXPECT_EQ(Board->Magnet, 6);
}

TEST_F(BoardTest, DropSnapsWithinMagnetOnly) {
  struct Case {
    int ox, oy;
    bool snaps;
  };
  const Case cases[] = {{0, 0, true},  {6, 6, true},   {-6, 6, true}, {6, -6, true},
                        {7, 0, false}, {0, -7, false}, {7, 7, false}, {-7, 3, false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(::testing::Message() << k.ox << "," << k.oy);
    TearDown();
    SetUp();
    DropNear(1, 0, 0, 0, k.ox, k.oy);
    const TPoint want = PlaceBeside(1, 0, 0, 0);
    const TPiece &p = Board->Piece(1, 0);
    EXPECT_EQ(p.Joined == 1, k.snaps);
    EXPECT_EQ(Board->Piece(0, 0).Joined == 1, k.snaps);
    EXPECT_EQ(App.Count(kBoardNotify, kBoardPickUp), 1);
    EXPECT_EQ(App.Count(kBoardNotify, kBoardSnap), k.snaps ? 1 : 0);
    if (k.snaps) {
      EXPECT_EQ(p.X, want.X);
      EXPECT_EQ(p.Y, want.Y);
      EXPECT_TRUE(Board->IsConnected(p, Board->Piece(0, 0)));
    } else {
      EXPECT_EQ(p.X, want.X + k.ox);
      EXPECT_EQ(p.Y, want.Y + k.oy);
    }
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
    TearDown();
    SetUp();
    Board->Piece(0, 0).Rotation = uint8_t(rot);
    DropNear(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(Board->Piece(1, 0).Joined, 0);
    EXPECT_EQ(App.Count(kBoardNotify, kBoardSnap), 0);
    Board->Piece(0, 0).Joined = 1;
    Board->Piece(1, 0).Joined = 1;
    EXPECT_FALSE(Board->IsConnected(Board->Piece(1, 0), Board->Piece(0, 0)));
  }
}

TEST_F(BoardTest, SameRotationSnapsInEveryQuarterTurn) {
  for (int rot = 0; rot < 4; ++rot) {
    SCOPED_TRACE(rot);
    TearDown();
    SetUp();
    Board->Piece(0, 0).Rotation = uint8_t(rot);
    Board->Piece(1, 0).Rotation = uint8_t(rot);
    DropNear(1, 0, 0, 0, 4, -2);
    EXPECT_EQ(Board->Piece(1, 0).Joined, 1);
    EXPECT_EQ(App.Count(kBoardNotify, kBoardSnap), 1);
  }
}

TEST_F(BoardTest, JoinedPiecesMoveAsOneGroup) {
  DropNear(1, 0, 0, 0, 0, 0);
  const TPiece &a = Board->Piece(0, 0), &b = Board->Piece(1, 0);
  const int ax = a.X, bx = b.X, ay = a.Y;
  Drag(0, 0, 30, 40);
  EXPECT_EQ(a.X, ax + 30);
  EXPECT_EQ(b.X, bx + 30);
  EXPECT_EQ(a.Y, ay + 40);
  EXPECT_EQ(Board->Piece(2, 0).X, 20 + 2 * 120); // a stranger stays
}

TEST_F(BoardTest, GroupDraggedOffLeftEdgeComesBackOnePieceInside) {
  DropNear(1, 0, 0, 0, 0, 0);
  Drag(1, 0, -1000, 0);
  const TPiece &a = Board->Piece(0, 0), &b = Board->Piece(1, 0);
  EXPECT_TRUE(Board->IsConnected(a, b));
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
  const Case cases[] = {{1000, 0, 400 - p.Width / 2, -1},
                        {-1000, 0, -(p.Width / 2), -1},
                        {0, 1000, -1, 300 - p.Height / 2},
                        {0, -1000, -1, -(p.Height / 2)}};
  for (const Case &k : cases) {
    SCOPED_TRACE(::testing::Message() << k.dx << "," << k.dy);
    TearDown();
    SetUp();
    const TPiece &q = Board->Piece(2, 2);
    const int x0 = q.X, y0 = q.Y;
    // The grip leaves the board, but the board still follows the held piece.
    const TPoint g = Grip(q);
    Mouse(kGUIMouseDown, kGUIButtonLeft, g);
    Mouse(kGUIMouseMove, kGUIButtonNone, {g.X + k.dx, g.Y + k.dy});
    Mouse(kGUIMouseUp, kGUIButtonLeft, {g.X + k.dx, g.Y + k.dy});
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
    TearDown();
    SetUp();
    int wins = 0;
    Board->OnWin = [&](TObject *sender) {
      EXPECT_EQ(sender, Board);
      ++wins;
    };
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
    last.X = 5;
    last.Y = 240;
    const int neighbourCol = k.rotation == 0 ? 1 : 2, neighbourRow = k.rotation == 0 ? 2 : 1;
    EXPECT_FALSE(Board->Won());
    DropNear(2, 2, neighbourCol, neighbourRow, 2, -3);
    EXPECT_TRUE(Board->Won());
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(App.Count(kBoardWinNotify, kBoardWin), 1);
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
}
