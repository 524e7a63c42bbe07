// Finding pieces on the board: the keys that gather the border pieces along the edges
// and spread the loose pieces out, moving only loose pieces and joining none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "JigsawBoardFixture.h"

using namespace jigsaw_test;

namespace {

TRect BoxOf(const TPiece &p) { return Bounds(p.X, p.Y, p.RotatedWidth(), p.RotatedHeight()); }

bool Meet(const TRect &a, const TRect &b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

class BoardArrange : public BoardTest {
protected:
  void SetUp() override {
    BoardTest::SetUp();
    // Pieces (0, 0) and (1, 0) form a group; the others lie loose.
    DropNear(1, 0, 0, 0, 0, 0);
    ASSERT_TRUE(Board->IsConnected(Board->Piece(0, 0), Board->Piece(1, 0)));
    Group = {BoxOf(Board->Piece(0, 0)), BoxOf(Board->Piece(1, 0))};
    Board->KeepClear = [this] {
      ++KeepClearAsked;
      return std::vector<TRect>{Preview};
    };
    App.Messages.clear();
  }

  std::vector<TPiece *> Loose() {
    std::vector<TPiece *> loose;
    for (auto &row : Board->Pieces())
      for (TPiece &p : row)
        if (!(p.Row == 0 && p.Col <= 1))
          loose.push_back(&p);
    return loose;
  }

  /// Serves the moves to their end; first checks that they are animated.
  void RunMoves() {
    std::vector<TPoint> before;
    for (TPiece *p : Loose())
      before.push_back({p->X, p->Y});
    Board->ArrangeStep();
    const std::vector<TPiece *> loose = Loose();
    for (size_t i = 0; i < loose.size(); ++i) {
      EXPECT_LE(std::abs(loose[i]->X - before[i].X), Board->SolveStep);
      EXPECT_LE(std::abs(loose[i]->Y - before[i].Y), Board->SolveStep);
    }
    ASSERT_TRUE(RunUntil([&] { return Board->AutoMovingCount() == 0; }));
  }

  /// What both helpers keep to: the group where it was and joined, every loose piece
  /// unjoined, inside the board and clear of the group, the preview and each other, and
  /// no snap, win or sound on the way.
  void ExpectArranged() {
    EXPECT_EQ(BoxOf(Board->Piece(0, 0)), Group[0]);
    EXPECT_EQ(BoxOf(Board->Piece(1, 0)), Group[1]);
    EXPECT_TRUE(Board->IsConnected(Board->Piece(0, 0), Board->Piece(1, 0)));
    const std::vector<TPiece *> loose = Loose();
    for (size_t i = 0; i < loose.size(); ++i) {
      const TRect box = BoxOf(*loose[i]);
      EXPECT_EQ(loose[i]->Joined, 0);
      EXPECT_TRUE(box.Left >= 0 && box.Top >= 0 && box.Right <= Board->Width() && box.Bottom <= Board->Height());
      EXPECT_FALSE(Meet(box, Preview)) << "piece " << loose[i]->Col << "," << loose[i]->Row;
      for (const TRect &g : Group)
        EXPECT_FALSE(Meet(box, g));
      for (size_t j = 0; j < i; ++j)
        EXPECT_FALSE(Meet(box, BoxOf(*loose[j])));
    }
    EXPECT_TRUE(App.Messages.empty());
    EXPECT_FALSE(Board->Won());
  }

  const TRect Preview{250, 10, 390, 120};
  std::vector<TRect> Group;
  int KeepClearAsked = 0;
};

} // namespace

TEST_F(BoardArrange, SKeySpreadsTheLoosePiecesApartAndLeavesThemLoose) {
  Key(kKeySpreadOut);
  EXPECT_EQ(KeepClearAsked, 1);
  EXPECT_EQ(Board->AutoMovingCount(), 7);
  EXPECT_EQ(Board->Piece(0, 0).AutoMoving, 0);
  RunMoves();
  ExpectArranged();
}

TEST_F(BoardArrange, EKeyGathersTheBorderPiecesAlongTheEdges) {
  // The middle piece lies where the band will be; it has to make room.
  Board->Piece(1, 1).X = 120;
  Board->Piece(1, 1).Y = Board->Height() - 25;
  Key(kKeyGatherEdges);
  EXPECT_EQ(KeepClearAsked, 1);
  RunMoves();
  ExpectArranged();
  int largest = 0;
  for (TPiece *p : Loose())
    largest = std::max({largest, p->RotatedWidth(), p->RotatedHeight()});
  const auto toEdge = [&](const TPiece &p) {
    const TRect b = BoxOf(p);
    return std::min({b.Left, b.Top, Board->Width() - b.Right, Board->Height() - b.Bottom});
  };
  for (TPiece *p : Loose()) {
    if (p->Col != 1 || p->Row != 1) {
      EXPECT_LE(toEdge(*p), largest / 2) << "border piece " << p->Col << "," << p->Row;
    }
  }
  EXPECT_GE(toEdge(Board->Piece(1, 1)), largest) << "the middle piece left the band";
  // The corners of the picture go to the corners of the board.
  const TRect last = BoxOf(Board->Piece(2, 2));
  EXPECT_GT(last.Left, Board->Width() / 2);
  EXPECT_GT(last.Top, Board->Height() / 2);
}

TEST_F(BoardArrange, TheKeysDoNothingWhileTheBoardCannotArrange) {
  struct TCase {
    std::string Name;
    std::function<void()> Make;
    uint16_t Key;
    uint8_t Shift;
  };
  const std::vector<TCase> cases = {
      {"with Ctrl", [] {}, kKeySpreadOut, kGUICtrl},
      {"with Alt", [] {}, kKeyGatherEdges, kGUIAlt},
      {"paused", [&] { Board->Pause(); }, kKeySpreadOut, 0},
      {"a piece held", [&] { Mouse(kGUIMouseDown, kGUIButtonLeft, Grip(2, 2)); }, kKeySpreadOut, 0},
      {"a piece moving", [&] { Board->SolveOnePiece(); }, kKeyGatherEdges, 0},
      {"won", [&] { Board->SolveAllPieces(0); RunUntil([&] { return Board->Won(); }); }, kKeySpreadOut, 0},
  };
  for (const TCase &c : cases) {
    Restart();
    c.Make();
    std::vector<TPoint> before;
    for (auto &row : Board->Pieces())
      for (TPiece &p : row)
        before.push_back({p.X, p.Y});
    const int moving = Board->AutoMovingCount();
    Key(c.Key, c.Shift);
    EXPECT_EQ(Board->AutoMovingCount(), moving) << c.Name;
    size_t i = 0;
    for (auto &row : Board->Pieces())
      for (TPiece &p : row) {
        EXPECT_EQ(p.X, before[i].X) << c.Name;
        EXPECT_EQ(p.Y, before[i++].Y) << c.Name;
      }
  }
}
