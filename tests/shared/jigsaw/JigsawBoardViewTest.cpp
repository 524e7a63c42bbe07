// The board seen through its view: picking, dragging, snapping, marking and clamping at a
// zoom, a pan and a pixel ratio, and the input that zooms and pans.
#include <gtest/gtest.h>

#include <cmath>

#include "JigsawBoardFixture.h"
#include "uPzGR32GraphicEngine.h"

using namespace jigsaw_test;

namespace {

/// How a case sets the view: the engine's ratio, the table (0: the board's area), the
/// zoom as a multiple of the fitted one and the device point it zooms about.
struct TViewSetup {
  double Ratio = 1;
  int TableWidth = 0, TableHeight = 0;
  double Zoom = 1;
  double AboutX = 0, AboutY = 0;
};

class BoardViewTest : public BoardTest {
protected:
  void TearDown() override {
    GR32GraphicEngine().SetPixelRatio(1);
    BoardTest::TearDown();
  }
  void SetView(const TViewSetup &s) {
    GR32GraphicEngine().SetPixelRatio(s.Ratio);
    Board->SyncView();
    Board->View().SetTable(s.TableWidth, s.TableHeight);
    Board->View().FitAll();
    Board->View().ZoomAbout(s.Zoom, s.AboutX, s.AboutY);
  }
  TPzBoardView &View() { return Board->View(); }
  /// The logical point of the board that shows table point t.
  TPoint OnScreen(TPoint t) { return View().TableToLogical(t.X, t.Y); }
  /// A point of the piece on the table at even offsets from its corner, near its middle.
  TPoint EvenGrip(const TPiece &p) { return {p.X + 2 * (p.RotatedWidth() / 4), p.Y + 2 * (p.RotatedHeight() / 4)}; }
  /// Presses at the logical point, moves to another and releases there.
  void DragOnScreen(TPoint from, TPoint to, uint8_t shift = 0) {
    Mouse(kGUIMouseDown, kGUIButtonLeft, from, shift);
    Mouse(kGUIMouseMove, kGUIButtonLeft, to, shift);
    Mouse(kGUIMouseUp, kGUIButtonLeft, to, shift);
  }
};

} // namespace

TEST_F(BoardViewTest, AClickPicksThePieceShownUnderItAtAnyZoomPanAndRatio) {
  const TViewSetup cases[] = {
      {1, 0, 0, 2, 0, 0},     {1, 0, 0, 2, 400, 300}, {1, 0, 0, 4, 250, 100}, {2, 0, 0, 1, 0, 0},
      {2, 0, 0, 2, 500, 300}, {1, 800, 600, 1, 0, 0}, {1.5, 900, 500, 3, 100, 50},
  };
  for (const TViewSetup &c : cases) {
    Restart();
    SetView(c);
    int checked = 0;
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) {
        const TPoint g = Grip(col, r);
        const TPoint at = OnScreen(g);
        if (at.X < 0 || at.Y < 0 || at.X >= Board->Width() || at.Y >= Board->Height())
          continue;
        ++checked;
        Mouse(kGUIMouseDown, kGUIButtonLeft, at);
        EXPECT_EQ(Board->LastCol(), col) << "ratio " << c.Ratio << " zoom " << View().Zoom();
        EXPECT_EQ(Board->LastRow(), r) << "ratio " << c.Ratio << " zoom " << View().Zoom();
        EXPECT_GT(Board->GroupCount(), 0);
        Mouse(kGUIMouseUp, kGUIButtonLeft, at);
      }
    EXPECT_GT(checked, 0) << "some piece is in view";
  }
}

TEST_F(BoardViewTest, PiecesSnapWithinMagnetPixelsOnTheScreenAndNotBeyond) {
  struct TCase {
    TViewSetup View;
    int Off; // table pixels off the place beside the neighbour
    bool Snaps;
  };
  // Magnet is 6 screen pixels: 3 table pixels at zoom 2, 12 at zoom 0.5.
  const TCase cases[] = {
      {{1, 0, 0, 1}, 6, true},    {{1, 0, 0, 1}, 7, false},   {{1, 0, 0, 2}, 3, true},
      {{1, 0, 0, 2}, 4, false},   {{1, 800, 600, 1}, 12, true}, {{1, 800, 600, 1}, 14, false},
      {{2, 0, 0, 1}, 12, true},   {{2, 0, 0, 1}, 14, false},
  };
  for (const TCase &c : cases) {
    Restart();
    SetView(c.View);
    TPiece &p = Board->Piece(1, 0);
    TPoint want = PlaceBeside(1, 0, 0, 0);
    if ((want.X - p.X + c.Off) % 2 != 0) { // keep the table steps even, so every zoom shows them
      Board->Piece(0, 0).X += 1;
      want = PlaceBeside(1, 0, 0, 0);
    }
    if ((want.Y - p.Y) % 2 != 0) {
      Board->Piece(0, 0).Y += 1;
      want = PlaceBeside(1, 0, 0, 0);
    }
    const TPoint g = EvenGrip(p);
    const TPoint to{g.X + want.X + c.Off - p.X, g.Y + want.Y - p.Y};
    Mouse(kGUIMouseDown, kGUIButtonLeft, OnScreen(g));
    Mouse(kGUIMouseMove, kGUIButtonLeft, OnScreen(to));
    ASSERT_EQ(p.X, want.X + c.Off) << "the drag lands where the case wants it";
    ASSERT_EQ(p.Y, want.Y);
    Mouse(kGUIMouseUp, kGUIButtonLeft, OnScreen(to));
    EXPECT_EQ(p.X == want.X, c.Snaps) << "zoom " << View().Zoom() << " ratio " << c.View.Ratio << " off " << c.Off;
    EXPECT_EQ(p.Joined != 0, c.Snaps);
  }
}

TEST_F(BoardViewTest, ADragMovesPiecesByTheTableDistanceTheScreenShows) {
  struct TCase {
    TViewSetup View;
    TPoint Logical, Table;
  };
  const TCase cases[] = {
      {{1, 0, 0, 1}, {40, 20}, {40, 20}},
      {{1, 0, 0, 2}, {40, 20}, {20, 10}},
      {{2, 0, 0, 1}, {40, 20}, {80, 40}},
      {{1, 800, 600, 1}, {40, 20}, {80, 40}},
  };
  for (const TCase &c : cases) {
    Restart();
    SetView(c.View);
    TPiece &p = Board->Piece(1, 1);
    const TPoint start{p.X, p.Y}, at = OnScreen(EvenGrip(p));
    DragOnScreen(at, {at.X + c.Logical.X, at.Y + c.Logical.Y});
    EXPECT_EQ(p.X - start.X, c.Table.X) << "zoom " << View().Zoom() << " ratio " << c.View.Ratio;
    EXPECT_EQ(p.Y - start.Y, c.Table.Y);
  }
}

TEST_F(BoardViewTest, TheRubberBandMarksThePiecesItShowsAroundOnTheScreen) {
  SetView({1, 0, 0, 2, 0, 0});
  // The right half of the upper part of the screen is table x 100..200, y 0..75: piece
  // (1, 0) lies there; the same screen rectangle unzoomed would take piece (2, 0).
  DragOnScreen({200, 1}, {399, 150});
  EXPECT_EQ(Board->MarkedCount(), 1);
  EXPECT_TRUE(Board->Piece(1, 0).Marked);
}

TEST_F(BoardViewTest, PiecesDraggedPastTheTablesEdgeStayOnTheTable) {
  struct TCase {
    TViewSetup View;
    int Col, Row;
    TPoint Logical;
    int WantX, WantY; // kHalfOut: half the piece past the far edge, -kHalfOut: the near one
  };
  constexpr int kHalfOut = 1 << 20;
  const TCase cases[] = {
      // Table 800 x 600 at zoom 0.5: far past the right and bottom edges.
      {{1, 800, 600, 1}, 2, 2, {390, 290}, kHalfOut, kHalfOut},
      {{1, 800, 600, 1}, 0, 0, {-300, -300}, -kHalfOut, -kHalfOut},
      // Table 1200 x 300 at zoom 1: beyond the board's own area, still on the table.
      {{1, 1200, 300, 3, 600, 0}, 1, 1, {1000, 0}, 1140, 110},
  };
  for (const TCase &c : cases) {
    Restart();
    SetView(c.View);
    TPiece &p = Board->Piece(c.Col, c.Row);
    const TPoint at = OnScreen(EvenGrip(p));
    DragOnScreen(at, {at.X + c.Logical.X, at.Y + c.Logical.Y});
    const int tw = View().TableWidth(), th = View().TableHeight();
    const auto want = [](int w, int table, int size) {
      return w == kHalfOut ? table - size / 2 : w == -kHalfOut ? -(size / 2) : w;
    };
    EXPECT_EQ(p.X, want(c.WantX, tw, p.Width)) << "table " << tw << " x " << th;
    EXPECT_EQ(p.Y, want(c.WantY, th, p.Height)) << "table " << tw << " x " << th;
  }
}

TEST_F(BoardViewTest, ZoomingOutFullyShowsEveryPiece) {
  SetView({1, 1600, 1200, 4, 0, 0});
  // Pieces thrown toward the corners of the table, zoomed in and panned meanwhile.
  const TPoint throws[] = {{-500, -500}, {900, 900}, {900, -500}, {-500, 900}};
  for (int i = 0; i < 4; ++i) {
    TPiece &p = Board->Piece(i % 3, i / 3);
    Board->PanView(-50 * i, -40 * i);
    const TPoint at = OnScreen(Grip(p));
    if (at.X < 0 || at.Y < 0 || at.X >= Board->Width() || at.Y >= Board->Height()) {
      p.X = Board->View().VisibleTable().Left + 10; // bring it into view to drag it
      p.Y = Board->View().VisibleTable().Top + 10;
    }
    const TPoint from = OnScreen(Grip(p));
    DragOnScreen(from, {from.X + throws[i].X, from.Y + throws[i].Y});
  }
  Key('0');
  EXPECT_DOUBLE_EQ(View().Zoom(), View().FitZoom());
  const TRect seen = View().VisibleTable();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const TPiece &p = Board->Piece(c, r);
      const TPoint centre{p.X + p.Width / 2, p.Y + p.Height / 2};
      EXPECT_TRUE(centre.X >= seen.Left && centre.X < seen.Right && centre.Y >= seen.Top && centre.Y < seen.Bottom)
          << c << "," << r << " at " << p.X << "," << p.Y;
    }
}

TEST_F(BoardViewTest, WheelKeysAndPinchZoomAboutThePointerAndPanWhenZoomedIn) {
  SetView({1, 800, 600, 1});
  const double fit = View().FitZoom();
  const TPoint pointer{120, 90};
  Mouse(kGUIMouseMove, kGUIButtonNone, pointer);
  const TPoint under = View().LogicalToTable(pointer.X, pointer.Y);
  // The table point under the pointer stays under it whatever zooms.
  struct TStep {
    uint8_t Kind, Button, Shift;
    uint16_t Key;
    double Factor;
  };
  const TStep steps[] = {
      {kGUIMouseWheel, kGUIWheelUp, kGUICtrl, 0, 1.25},
      {kGUIMouseWheel, kGUIWheelUp, kGUICtrl, 0, 1.25},
      {kGUIMouseWheel, kGUIWheelDown, kGUICtrl, 0, 0.8},
      {0, 0, 0, 187, 1.25}, // +
      {0, 0, 0, 107, 1.25}, // + on the keypad
      {0, 0, 0, 109, 0.8},  // - on the keypad
      {0, 0, 0, 189, 0.8},  // -
      {kGUIMousePinch, 128 + 40, 0, 0, std::exp(0.4)},
      {kGUIMousePinch, 128 - 20, 0, 0, std::exp(-0.2)},
  };
  for (const TStep &s : steps) {
    const double before = View().Zoom();
    if (s.Key)
      Key(s.Key);
    else
      Mouse(s.Kind, s.Button, pointer, s.Shift);
    EXPECT_NEAR(View().Zoom(), before * s.Factor, 1e-9) << int(s.Kind) << " " << s.Key;
    const TPoint now = View().LogicalToTable(pointer.X, pointer.Y);
    EXPECT_NEAR(now.X, under.X, 1);
    EXPECT_NEAR(now.Y, under.Y, 1);
  }
  // Zoomed in, the wheel pans: down shows more of the bottom, Shift turns it sideways.
  const double panX = View().PanX(), panY = View().PanY();
  Mouse(kGUIMouseWheel, kGUIWheelDown, pointer);
  EXPECT_GT(View().PanY(), panY);
  EXPECT_EQ(View().PanX(), panX);
  Mouse(kGUIMouseWheel, kGUIWheelDown, pointer, kGUIShift);
  EXPECT_GT(View().PanX(), panX);
  Mouse(kGUIMouseWheel, kGUIWheelLeft, pointer);
  EXPECT_EQ(View().PanX(), panX);
  // 0 shows the whole table, where the plain wheel does nothing.
  Key(96);
  EXPECT_DOUBLE_EQ(View().Zoom(), fit);
  const double fittedY = View().PanY();
  Mouse(kGUIMouseWheel, kGUIWheelDown, pointer);
  EXPECT_EQ(View().PanY(), fittedY);
  EXPECT_DOUBLE_EQ(View().Zoom(), fit);
}

TEST_F(BoardViewTest, TheMiddleButtonAndSpaceWithTheLeftButtonPanWithoutTouchingPieces) {
  SetView({1, 0, 0, 2, 0, 0});
  struct TCase {
    bool Space;
    uint8_t Button, Shift;
  };
  const TCase cases[] = {{false, kGUIButtonRight, kGUIMiddle}, {true, kGUIButtonLeft, 0}};
  for (const TCase &c : cases) {
    View().FitAll();
    View().ZoomAbout(2, 0, 0);
    if (c.Space)
      Board->KeyEvent(' ', kGUIKeyPressed, 0);
    const TPoint from = OnScreen(Grip(0, 0)); // over a piece
    const TPoint to{from.X - 30, from.Y - 20};
    const double panX = View().PanX(), panY = View().PanY();
    Mouse(kGUIMouseDown, c.Button, from, c.Shift);
    Mouse(kGUIMouseMove, c.Button == kGUIButtonLeft ? kGUIButtonLeft : kGUIButtonNone, to, c.Shift);
    Mouse(kGUIMouseUp, c.Button, to, c.Shift);
    EXPECT_DOUBLE_EQ(View().PanX(), panX + 15) << "30 screen pixels are 15 table pixels at zoom 2";
    EXPECT_DOUBLE_EQ(View().PanY(), panY + 10);
    EXPECT_EQ(Board->GroupCount(), 0);
    EXPECT_EQ(Board->RotatingCount(), 0);
    EXPECT_EQ(Board->Piece(0, 0).X, 20) << "the piece stayed";
    if (c.Space)
      Board->KeyEvent(' ', kGUIKeyReleased, 0);
  }
  // Space let go: the left button picks pieces again; at the whole table the middle
  // button is the right one, as it always was.
  const TPoint at = OnScreen(Grip(0, 0));
  Mouse(kGUIMouseDown, kGUIButtonLeft, at);
  EXPECT_GT(Board->GroupCount(), 0);
  Mouse(kGUIMouseUp, kGUIButtonLeft, at);
  View().FitAll();
  Mouse(kGUIMouseDown, kGUIButtonRight, Grip(0, 0), kGUIMiddle);
  EXPECT_GT(Board->RotatingCount(), 0);
}

TEST_F(BoardViewTest, ADragHeldAtTheEdgeOfAZoomedInViewMovesTheViewAndThePiecesAlong) {
  SetView({1, 0, 0, 2, 0, 0}); // table x 0..200, y 0..150 in view
  TPiece &p = Board->Piece(0, 0);
  const TPoint grip = OnScreen(EvenGrip(p));
  Mouse(kGUIMouseDown, kGUIButtonLeft, grip);
  ASSERT_GT(Board->GroupCount(), 0);
  // Held at the right edge, then past the bottom edge: the view follows, and the piece
  // stays under the pointer.
  const TPoint edges[] = {{Board->Width() - 2, grip.Y}, {grip.X, Board->Height() + 30}};
  for (const TPoint at : edges) {
    Mouse(kGUIMouseMove, kGUIButtonLeft, at);
    const double x = View().PanX(), y = View().PanY();
    const TPoint under = View().LogicalToTable(at.X, at.Y);
    const TPoint offset{under.X - p.X, under.Y - p.Y};
    ASSERT_TRUE(RunUntil([&] { return View().PanX() > x + 20 || View().PanY() > y + 20; })) << at.X << "," << at.Y;
    EXPECT_EQ(View().PanX() > x, at.X > grip.X);
    EXPECT_EQ(View().PanY() > y, at.Y > grip.Y);
    const TPoint now = View().LogicalToTable(at.X, at.Y);
    EXPECT_EQ(now.X - p.X, offset.X);
    EXPECT_EQ(now.Y - p.Y, offset.Y);
  }
  // Back in the middle the view stays; let go, the drag is over.
  Mouse(kGUIMouseMove, kGUIButtonLeft, {200, 150});
  const double x = View().PanX(), y = View().PanY();
  const auto wait = [this] { MainThread.RunUntil([] { return false; }, std::chrono::milliseconds(200)); };
  wait();
  EXPECT_EQ(View().PanX(), x);
  EXPECT_EQ(View().PanY(), y);
  Mouse(kGUIMouseMove, kGUIButtonLeft, {0, 0});
  Mouse(kGUIMouseUp, kGUIButtonLeft, {0, 0});
  EXPECT_EQ(Board->GroupCount(), 0);
  const double px = View().PanX();
  wait();
  EXPECT_EQ(View().PanX(), px) << "nothing dragged";
}
