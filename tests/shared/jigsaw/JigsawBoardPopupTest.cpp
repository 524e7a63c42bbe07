// The game's pop-up menu on the board: a right click on empty board, and any right click
// while the board is stopped, paused or moving pieces by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JigsawBoardFixture.h"
#include "gui/GUITestHelpers.h"

using namespace jigsaw_test;

namespace {

constexpr int kOffX = 30, kOffY = 20; // the board's place on the playing surface

/// A paint box whose client area starts at (1000, 500) on the screen.
class TScreenPaintBox : public TFakePaintBox {
public:
  // The two offsets differ, so a swapped axis or a skipped conversion gives a wrong position
  // instead of passing by chance.
  TPoint ClientToScreen(TPoint point) const override { return {point.X + 1000, point.Y + 500}; }
};

/// Remembers where it was asked to open.
class TRecordingPopup : public IPopupMenu {
public:
  void Popup(int screenX, int screenY) override { Shown.push_back({screenX, screenY}); }
  std::vector<TPoint> Shown;
};

class BoardPopupTest : public BoardTest {
protected:
  // The paint box factory is set before the control is created, because the expected menu
  // positions depend on the control using TScreenPaintBox. The engine is handed a plain pointer to
  // Menu, which stays owned by the fixture.
  void SetUp() override {
    HostServices().CreatePaintBox = [](THostWidget *) { return new TScreenPaintBox; };
    GR32GraphicEngine().FreeControl();
    GR32GraphicEngine().CreateControl(nullptr);
    GR32GraphicEngine().SetSize(460, 360);
    GR32GraphicEngine().SetPopupMenu(&Menu);
    BoardTest::SetUp();
    Board->MoveTo(kOffX, kOffY);
  }
  // The engine is told to forget Menu before the fixture, and Menu with it, is destroyed;
  // otherwise it would keep a dangling pointer into the next test.
  void TearDown() override {
    BoardTest::TearDown();
    GR32GraphicEngine().SetPopupMenu(nullptr);
    GR32GraphicEngine().FreeControl();
    HostServices().CreatePaintBox = nullptr;
  }

  TRecordingPopup Menu;
};

enum class TBoardState { Running, Paused, Stopped, Moving, Turning };

} // namespace

TEST_F(BoardPopupTest, RightClicksOpenThePopupWhereTheBoardHasNothingElseToDo) {
  struct Case {
    const char *name;
    TBoardState state;
    uint8_t button;
    bool onPiece;
    bool opens;
  };
  const Case cases[] = {
      {"running, right on empty board", TBoardState::Running, kGUIButtonRight, false, true},
      {"running, right on a piece turns it", TBoardState::Running, kGUIButtonRight, true, false},
      {"running, left on empty board starts a band", TBoardState::Running, kGUIButtonLeft, false, false},
      {"paused, right on a piece", TBoardState::Paused, kGUIButtonRight, true, true},
      {"paused, left on a piece", TBoardState::Paused, kGUIButtonLeft, true, false},
      {"stopped, right on a piece", TBoardState::Stopped, kGUIButtonRight, true, true},
      {"stopped, right on empty board", TBoardState::Stopped, kGUIButtonRight, false, true},
      {"moving, right on a piece", TBoardState::Moving, kGUIButtonRight, true, true},
      {"moving, right on empty board", TBoardState::Moving, kGUIButtonRight, false, true},
      {"moving, left on a piece", TBoardState::Moving, kGUIButtonLeft, true, false},
      {"turning, right on empty board", TBoardState::Turning, kGUIButtonRight, false, false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    // Every case shares one fixture, so the board is restarted and the recorded openings are
    // cleared; a menu opened by an earlier case would otherwise be counted again.
    Restart();
    Menu.Shown.clear();
    switch (k.state) {
    case TBoardState::Paused:
      Board->Pause();
      break;
    case TBoardState::Stopped:
      Board->Stop();
      break;
    case TBoardState::Moving:
      Click(Grip(0, 0)); // the piece solving moves next
      Board->SolveOnePiece();
      ASSERT_EQ(Board->AutoMovingCount(), 1);
      break;
    case TBoardState::Turning:
      // The button is pressed but not released, and the assertion makes sure the turn is still
      // running when the click under test arrives.
      Mouse(kGUIMouseDown, kGUIButtonRight, Grip(0, 0));
      ASSERT_EQ(Board->RotatingCount(), 1);
      break;
    case TBoardState::Running:
      break;
    }
    // The moving and turning states are set up with piece (0, 0), so this other piece's rotation
    // can change only through the click under test.
    TPiece &p = Board->Piece(2, 2);
    const uint8_t rotation = p.Rotation;
    const TPoint at = k.onPiece ? Grip(p) : TPoint{200, 160};
    ASSERT_EQ(Board->PieceAt(at.X, at.Y) != nullptr, k.onPiece);
    Mouse(kGUIMouseDown, k.button, at);
    if (k.opens) {
      // This stops the test if nothing was recorded, since reading Shown[0] from an empty vector
      // is undefined. It also rejects a menu opened twice by one click.
      ASSERT_EQ(Menu.Shown.size(), 1u);
      // A click at (200, 160) on the board is expected at 200 + 30 + 1000 = 1230 across and 160 +
      // 20 + 500 = 680 down.
      EXPECT_EQ(Menu.Shown[0].X, at.X + kOffX + 1000) << "screen coordinates";
      EXPECT_EQ(Menu.Shown[0].Y, at.Y + kOffY + 500);
      EXPECT_EQ(p.Rotation, rotation) << "the click does nothing else";
    } else {
      EXPECT_TRUE(Menu.Shown.empty());
    }
    EXPECT_EQ(Board->GroupCount(), 0) << "nothing is picked up by these clicks";
  }
}
