// Drawing of the board: every frame is compared pixel for pixel with a plain rendering
// built here from decoded sprites and the one-pixel blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "JigsawBoardFixture.h"
#include "gui/GUITestHelpers.h"
#include "uPzGUIApplicationIntf.h"
#include "uPzPieceDraw.h"
#include "uRLE.h"
#include "upz_blur_shadow.h"

using namespace jigsaw_test;

namespace {
/// Allocations made on this thread while counting is on (see FramesAllocateNothing).
thread_local bool gCountAllocations = false;
thread_local long gAllocations = 0;
} // namespace

// The program's allocation functions count, so that a test can see what a frame allocates.
void *operator new(std::size_t size) {
  if (gCountAllocations)
    ++gAllocations;
  if (void *p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kBufW = 460, kBufH = 360;
constexpr int kOffX = 30, kOffY = 20; // the board's place on the screen

/// An opaque background whose pixels differ, so that misplaced drawing shows.
TBitmap32 Background() {
  TBitmap32 b(kBufW, kBufH);
  for (int y = 0; y < kBufH; ++y)
    for (int x = 0; x < kBufW; ++x)
      b.SetPixel(x, y, Color32(uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y)));
  return b;
}

class BoardPaintTest : public BoardTest {
protected:
  void SetUp() override {
    HostServices().CreatePaintBox = [this](THostWidget *) {
      FPaintBox = new TFakePaintBox;
      return FPaintBox;
    };
    GR32GraphicEngine().FreeControl();
    GR32GraphicEngine().CreateControl(nullptr);
    GR32GraphicEngine().SetSize(kBufW, kBufH);
    BoardTest::SetUp();
    Board->MoveTo(kOffX, kOffY);
  }
  void TearDown() override {
    BoardTest::TearDown();
    GR32GraphicEngine().FreeControl();
    HostServices().CreatePaintBox = nullptr;
  }

  TBitmap32 &Buffer() { return *GR32GraphicEngine().GetBuffer(); }
  /// Paints the board over a fresh background and answers the frame.
  TBitmap32 Frame() {
    Buffer() = Background();
    Board->Paint();
    return Buffer();
  }

  /// The plain rendering: the sprite decoded whole and blended pixel by pixel.
  static void BlendSprite(TBitmap32 &into, const TPiece &p, uint8_t alpha) {
    const int k = p.Rotation & 3, w = p.RotatedWidth(k), h = p.RotatedHeight(k);
    // A rotation without its own sprite shows the upright sprite turned.
    std::vector<TColor32> pixels(size_t(w) * size_t(h));
    ASSERT_TRUE(DecodePieceSprite(p, k, pixels.data()));
    BlendPixels(into, pixels.data(), w, h, kOffX + p.X, kOffY + p.Y, alpha);
  }
  /// The kept shadow alphas in the grey of the board's edge shade.
  void BlendShadow(TBitmap32 &into, const TPiece &p) {
    const int k = p.Rotation & 3;
    ASSERT_TRUE(p.HasShadow(k));
    const uint8_t grey = ShadowGrey(Board->EdgeShade);
    std::vector<TColor32> pixels;
    for (uint8_t alpha : p.Shadows[size_t(k)])
      pixels.push_back(Color32(grey, grey, grey, alpha));
    BlendPixels(into, pixels.data(), p.RotatedWidth(k), p.RotatedHeight(k), kOffX + p.X + 4,
                kOffY + p.Y + 4, 255);
  }
  static void BlendPixels(TBitmap32 &into, const TColor32 *src, int w, int h, int x0, int y0,
                          uint8_t alpha) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int bx = x0 + x, by = y0 + y;
        if (bx >= 0 && by >= 0 && bx < into.Width() && by < into.Height())
          into.SetPixel(bx, by, BlendPixel(src[y * w + x], into.Pixel(bx, by), alpha));
      }
  }
  /// Draws the pieces that pass the filter from back to front.
  template <class F> void BlendBackToFront(TBitmap32 &into, F pick) {
    const auto &z = Board->ZOrder();
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
      const TPiece &p = Board->Piece(it->Col, it->Row);
      if (p.Visible && pick(p) >= 0)
        BlendSprite(into, p, uint8_t(pick(p)));
    }
  }
  /// Lays the pieces over each other, partly off the buffer.
  void Pile() {
    const int places[9][2] = {{-15, 40}, {5, 50},   {25, 30},  {200, 100}, {212, 108},
                              {224, 96}, {400, 250}, {-80, -70}, {140, 290}};
    for (int i = 0; i < 9; ++i) {
      TPiece &p = Board->Piece(i % 3, i / 3);
      p.X = places[i][0];
      p.Y = places[i][1];
    }
    Board->Piece(1, 1).Rotation = 1;
    Board->Piece(2, 1).Rotation = 2;
    Board->Piece(0, 2).Rotation = 3;
    Board->BringToFront(1, 1);
  }
  void ExpectSame(const TBitmap32 &got, const TBitmap32 &want, int tolerance = 0) {
    int bad = 0;
    for (int y = 0; y < want.Height(); ++y)
      for (int x = 0; x < want.Width(); ++x) {
        const TColor32 a = got.Pixel(x, y), b = want.Pixel(x, y);
        for (int s = 0; s < 32; s += 8)
          if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) {
            if (++bad <= 3)
              ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << a << " != " << b;
            break;
          }
      }
    EXPECT_EQ(bad, 0);
  }

  TFakePaintBox *FPaintBox = nullptr;
};

TEST_F(BoardPaintTest, AtAPixelRatioPiecesLieAtTheBoardsDevicePlace) {
  GR32GraphicEngine().SetPixelRatio(2);
  Board->SyncView();
  ASSERT_EQ(Buffer().Width(), 2 * kBufW);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      Board->Piece(c, r).X = 5000; // out of the buffer
  TPiece &p = Board->Piece(1, 1);
  p.X = 50;
  p.Y = 60;
  Buffer().Clear(clWhite32);
  Board->Paint();
  std::vector<TColor32> sprite(size_t(p.RotatedWidth()) * size_t(p.RotatedHeight()));
  ASSERT_TRUE(DecodePieceSprite(p, p.Rotation, sprite.data()));
  int opaque = 0, same = 0;
  for (int y = 0; y < p.RotatedHeight(); ++y)
    for (int x = 0; x < p.RotatedWidth(); ++x)
      if ((sprite[size_t(y * p.RotatedWidth() + x)] >> 24) == 255) {
        ++opaque;
        same += Buffer().Pixel(2 * kOffX + p.X + x, 2 * kOffY + p.Y + y) == sprite[size_t(y * p.RotatedWidth() + x)];
      }
  EXPECT_GT(opaque, 0);
  EXPECT_EQ(same, opaque) << "the sprite at the board's origin times the ratio";
  GR32GraphicEngine().SetPixelRatio(1);
}

} // namespace

TEST_F(BoardPaintTest, LoosePiecesAndMarkedOnesAtHalfOpacity) {
  Pile();
  Board->Piece(2, 0).Marked = 1;
  Board->Piece(1, 1).Marked = 1;
  TBitmap32 want = Background();
  BlendBackToFront(want, [](const TPiece &p) { return p.Marked ? -1 : 255; });
  BlendBackToFront(want, [](const TPiece &p) { return p.Marked ? 128 : -1; });
  ExpectSame(Frame(), want);
  // A hidden piece is not drawn.
  Board->Piece(0, 0).Visible = 0;
  want = Background();
  BlendBackToFront(want, [](const TPiece &p) { return p.Marked ? -1 : 255; });
  BlendBackToFront(want, [](const TPiece &p) { return p.Marked ? 128 : -1; });
  ExpectSame(Frame(), want);
}

TEST_F(BoardPaintTest, HeldGroupWithShadowsInFrontOfTheRest) {
  Pile();
  // (0,1) and (1,1) join, then the group is held with (0,1) marked.
  TPiece &a = Board->Piece(0, 1), &b = Board->Piece(1, 1);
  b.Rotation = 0;
  a.Rotation = 0;
  const TPoint h = Board->RotatedHomeTopLeft(a), hb = Board->RotatedHomeTopLeft(b);
  a.X = 180;
  a.Y = 120;
  b.X = a.X - h.X + hb.X;
  b.Y = a.Y - h.Y + hb.Y;
  a.Joined = b.Joined = 1;
  Board->Piece(2, 1).Rotation = 1; // its shadow for this rotation does not exist yet
  Board->Piece(2, 1).Shadows = {};
  Board->Piece(2, 1).Joined = 0;
  Board->PickGroup(a);
  Board->Piece(2, 1).InGroup = 1;
  a.Marked = 1;
  ASSERT_EQ(Board->GroupCount(), 3);
  const TBitmap32 got = Frame();
  TBitmap32 want = Background();
  BlendBackToFront(want, [](const TPiece &p) { return p.InGroup ? -1 : 255; });
  const auto &z = Board->ZOrder();
  for (auto it = z.rbegin(); it != z.rend(); ++it)
    if (Board->Piece(it->Col, it->Row).InGroup)
      BlendShadow(want, Board->Piece(it->Col, it->Row));
  // Held pieces are opaque, the marked one too: half opacity is for marks lying on the
  // board and for automatic moves.
  BlendBackToFront(want, [](const TPiece &p) { return p.InGroup ? 255 : -1; });
  ExpectSame(got, want);
  EXPECT_TRUE(Board->Piece(2, 1).HasShadow(1)) << "made on first need and kept";
}

TEST_F(BoardPaintTest, AutomaticMovesAreDrawnLast) {
  Pile();
  Board->Piece(0, 0).AutoMoving = 1;
  Board->Piece(0, 0).Marked = 1;
  Board->Piece(1, 0).AutoMoving = 1;
  TBitmap32 want = Background();
  BlendBackToFront(want, [](const TPiece &p) { return p.AutoMoving ? -1 : 255; });
  BlendBackToFront(want, [](const TPiece &p) { return p.AutoMoving ? (p.Marked ? 128 : 255) : -1; });
  ExpectSame(Frame(), want);
}

TEST_F(BoardPaintTest, RubberBandIsATranslucentRedBoxWithAnOpaqueFrame) {
  const TPoint from{5, 5};
  ASSERT_EQ(Board->PieceAt(from.X, from.Y), nullptr);
  Mouse(kGUIMouseDown, kGUIButtonLeft, from);
  EXPECT_EQ(Frame().Pixel(kOffX + 5, kOffY + 5), Background().Pixel(kOffX + 5, kOffY + 5))
      << "an empty band is not drawn";
  Mouse(kGUIMouseMove, kGUIButtonNone, {15, 12});
  const TBitmap32 got = Frame(), bg = Background();
  EXPECT_EQ(got.Pixel(kOffX + 5, kOffY + 5), 0xFFFF0000u);
  EXPECT_EQ(got.Pixel(kOffX + 14, kOffY + 8), 0xFFFF0000u);
  EXPECT_EQ(got.Pixel(kOffX + 9, kOffY + 8), BlendPixel(0x40FF0000u, bg.Pixel(kOffX + 9, kOffY + 8)));
  EXPECT_EQ(got.Pixel(kOffX + 15, kOffY + 8), bg.Pixel(kOffX + 15, kOffY + 8));
}

TEST_F(BoardPaintTest, NothingIsDrawnWhilePausedOrStopped) {
  Board->Pause();
  ExpectSame(Frame(), Background());
  Board->Resume();
  EXPECT_NE(Frame().Pixel(kOffX + Grip(1, 1).X, kOffY + Grip(1, 1).Y),
            Background().Pixel(kOffX + Grip(1, 1).X, kOffY + Grip(1, 1).Y));
  Board->Stop();
  ExpectSame(Frame(), Background());
}

TEST_F(BoardPaintTest, ATurnDrawnAtNinetyDegreesLooksLikeTheFinishedTurn) {
  TPiece &p = Board->Piece(1, 1);
  const int pivotX = 7, pivotY = 11, prevH = p.RotatedHeight(0);
  // A turn that has reached -90 degrees, not yet finished...
  p.Rotation = 1;
  p.Rotating = 1;
  p.Angle = -90;
  p.PivotX = pivotX;
  p.PivotY = pivotY;
  const TBitmap32 turning = Frame();
  // ...and the piece after the turn.
  const int x = p.X, y = p.Y;
  p.Rotating = 0;
  p.Angle = 0;
  p.X = x + pivotX + pivotY - prevH;
  p.Y = y + pivotY - pivotX;
  ExpectSame(turning, Frame(), 1);
  // At 0 degrees the old sprite lies where it was.
  p.X = x;
  p.Y = y;
  p.Rotating = 1;
  const TBitmap32 start = Frame();
  p.Rotation = 0;
  p.Rotating = 0;
  ExpectSame(start, Frame(), 1);
}

TEST_F(BoardPaintTest, AHalfwayTurnKeepsThePivotAndTheArea) {
  TPiece &p = Board->Piece(1, 1);
  const TBitmap32 still = Frame();
  const TBitmap32 bg = Background();
  int area = 0;
  for (int y = 0; y < kBufH; ++y)
    for (int x = 0; x < kBufW; ++x)
      area += still.Pixel(x, y) != bg.Pixel(x, y);
  p.Rotation = 1;
  p.Rotating = 1;
  p.Angle = -40;
  p.PivotX = p.Width / 2;
  p.PivotY = p.Height / 2;
  const TBitmap32 turned = Frame();
  int turnedArea = 0;
  for (int y = 0; y < kBufH; ++y)
    for (int x = 0; x < kBufW; ++x)
      turnedArea += turned.Pixel(x, y) != bg.Pixel(x, y);
  EXPECT_NEAR(turnedArea, area, area / 8);
  const int cx = kOffX + p.X + int(p.PivotX), cy = kOffY + p.Y + int(p.PivotY);
  const TColor32 a = turned.Pixel(cx, cy), b = still.Pixel(cx, cy);
  for (int s = 0; s < 24; s += 8)
    EXPECT_NEAR(int((a >> s) & 0xFF), int((b >> s) & 0xFF), 3) << "the pivot stays put";
}

TEST_F(BoardPaintTest, FramesAllocateNothing) {
  Pile();
  DropNear(1, 0, 0, 0, 0, 0);
  Board->Piece(2, 2).Marked = 1;
  Board->Piece(0, 2).AutoMoving = 1;
  Board->PickGroup(Board->Piece(0, 0));
  Frame(); // shadows are made on first need and kept
  long counted = 0;
  const auto countFrame = [&] {
    gAllocations = 0;
    gCountAllocations = true;
    Board->Paint();
    gCountAllocations = false;
    counted += gAllocations;
  };
  countFrame();
  countFrame();
  EXPECT_EQ(counted, 0) << "frames with a held group, marks and an automatic move";
  // A turning piece: its work bitmaps are sized on the first frame only.
  Board->ClearFlags();
  TPiece &p = Board->Piece(1, 1);
  p.Rotation = 2;
  p.Rotating = 1;
  p.Angle = -20;
  p.PivotX = 5;
  p.PivotY = 6;
  Frame();
  p.Angle = -30;
  counted = 0;
  countFrame();
  EXPECT_EQ(counted, 0) << "frames of a turn";
  // The rubber band.
  Board->ClearFlags();
  Mouse(kGUIMouseDown, kGUIButtonLeft, {5, 5});
  Mouse(kGUIMouseMove, kGUIButtonNone, {60, 70});
  counted = 0;
  countFrame();
  EXPECT_EQ(counted, 0) << "a frame with the rubber band";
}

namespace {

/// The image of the piece's sprite halved as the level-1 copy is, or doubled by repeating
/// each pixel; w and h answer its size.
std::vector<TColor32> ScaledSprite(const TPiece &p, bool halve, int &w, int &h) {
  const int k = p.Rotation & 3, sw = p.RotatedWidth(k), sh = p.RotatedHeight(k);
  std::vector<TColor32> pixels(size_t(sw) * size_t(sh));
  EXPECT_TRUE(DecodePieceSprite(p, k, pixels.data()));
  if (halve) {
    w = (sw + 1) / 2;
    h = (sh + 1) / 2;
    std::vector<TColor32> half(size_t(w) * size_t(h));
    HalveImage(pixels.data(), sw, sh, half.data());
    return half;
  }
  w = 2 * sw;
  h = 2 * sh;
  std::vector<TColor32> twice(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      twice[size_t(y) * size_t(w) + size_t(x)] = pixels[size_t(y / 2) * size_t(sw) + size_t(x / 2)];
  return twice;
}

} // namespace

TEST_F(BoardPaintTest, ZoomedPiecesAreDrawnWhereTheViewPutsThemAndOnlyOnTheBoard) {
  struct TCase {
    int TableWidth, TableHeight;
    double Zoom;    // times the fitted zoom, about the board's top-left
    double PanByX, PanByY;
    bool Halve;
  };
  // Zoom 0.5: the copies made at half size; zoom 2 with a pan: every sprite pixel a
  // square of four, pieces beyond the board's area cut off at its edge.
  const TCase cases[] = {{800, 600, 1, 0, 0, true}, {0, 0, 2, -40, -30, false}};
  for (const TCase &c : cases) {
    Restart();
    Board->MoveTo(kOffX, kOffY);
    const int places[9][2] = {{-16, 40}, {6, 50},   {26, 30},  {200, 100}, {212, 108},
                              {224, 96}, {760, 560}, {-80, -70}, {140, 290}};
    for (int i = 0; i < 9; ++i) {
      TPiece &p = Board->Piece(i % 3, i / 3);
      p.X = places[i][0];
      p.Y = places[i][1];
    }
    Board->Piece(2, 1).Rotation = 2;
    EnsurePieceSprite(Board->Piece(2, 1), 2);
    Board->Piece(1, 0).Marked = 1;
    TPzBoardView &view = Board->View();
    view.SetTable(c.TableWidth, c.TableHeight);
    view.FitAll();
    view.ZoomAbout(c.Zoom, 0, 0);
    view.PanBy(c.PanByX, c.PanByY);
    const double zoom = view.Zoom();
    ASSERT_DOUBLE_EQ(zoom, c.Halve ? 0.5 : 2.0);
    TBitmap32 want = Background();
    const TRect board = Bounds(kOffX, kOffY, Board->Width(), Board->Height());
    const auto blend = [&](const TPiece &p, uint8_t alpha) {
      int w = 0, h = 0;
      const std::vector<TColor32> image = ScaledSprite(p, c.Halve, w, h);
      const int x0 = kOffX + int((p.X - view.PanX()) * zoom), y0 = kOffY + int((p.Y - view.PanY()) * zoom);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int bx = x0 + x, by = y0 + y;
          if (bx >= board.Left && by >= board.Top && bx < board.Right && by < board.Bottom)
            want.SetPixel(bx, by, BlendPixel(image[size_t(y) * size_t(w) + size_t(x)], want.Pixel(bx, by), alpha));
        }
    };
    const auto &z = Board->ZOrder();
    for (auto it = z.rbegin(); it != z.rend(); ++it)
      if (!Board->Piece(it->Col, it->Row).Marked)
        blend(Board->Piece(it->Col, it->Row), 255);
    blend(Board->Piece(1, 0), 128);
    ExpectSame(Frame(), want);
  }
}

TEST_F(BoardPaintTest, ZoomedOutTheSmallerCopiesAreMadeOnceAndFramesAllocateNothing) {
  Board->View().SetTable(1600, 1200);
  Board->View().FitAll(); // zoom 0.25: level 2
  EXPECT_EQ(Board->Levels().Bytes(), 0u);
  Board->PickGroup(Board->Piece(1, 1));
  Board->Piece(2, 2).Marked = 1;
  Frame();
  const size_t made = Board->Levels().Bytes();
  EXPECT_GT(made, 0u);
  long counted = 0;
  for (int i = 0; i < 2; ++i) {
    gAllocations = 0;
    gCountAllocations = true;
    Board->Paint();
    gCountAllocations = false;
    counted += gAllocations;
  }
  EXPECT_EQ(counted, 0);
  EXPECT_EQ(Board->Levels().Bytes(), made) << "the copies are kept, not made again";
  size_t sprites = 0;
  for (const auto &row : Board->Pieces())
    for (const TPiece &p : row)
      sprites += p.Sprites[p.Rotation & 3].size();
  EXPECT_LT(made, sprites / 2) << "two levels down cost a fraction of the sprites";
}

TEST_F(BoardPaintTest, TheKeptFrameOfStillPiecesIsShownWhileNothingChangedAndMendedWhereSomethingDid) {
  Pile(); // pieces over each other: a change of order shows
  Board->View().SetTable(800, 600);
  Board->View().FitAll();
  TBitmap32 background = Background();
  const auto frameOver = [&] {
    Buffer() = background;
    Board->Paint();
    return Buffer();
  };
  struct TCase {
    const char *What;
    std::function<void()> Change;
    bool Mended; // the kept frame mended, not drawn again whole
    double ZoomFirst = 1; // the fitted view zoomed about its top-left before
  };
  const TCase cases[] = {
      {"a still piece moved", [&] { Board->Piece(2, 2).X += 2; }, true},
      {"a piece marked", [&] { Board->Piece(1, 1).Marked = 1; }, true},
      {"a piece turned", [&] { Board->Piece(0, 1).Rotation = 2; }, true},
      {"a piece hidden", [&] { Board->Piece(2, 0).Visible = 0; }, true},
      {"a piece brought in front of the one it lies on",
       [&] {
         const auto &z = Board->ZOrder(); // front to back
         const auto at = [&](int c) {
           return std::find_if(z.begin(), z.end(), [c](const TZPos &p) { return p.Col == c && p.Row == 0; });
         };
         Board->BringToFront(at(0) > at(1) ? 0 : 1, 0);
       },
       true},
      {"a piece picked up", [&] { Board->PickGroup(Board->Piece(1, 0)); }, true},
      {"a piece moved off the view", [&] { Board->Piece(0, 2).X = 2000; }, true},
      {"the view zoomed", [&] { Board->View().ZoomAbout(1.5, 100, 80); }, false},
      {"what lies under the board", [&] { background.SetPixel(kOffX + 3, kOffY + 200, 0xFF123456u); }, false},
      // Zoomed in to 4: the pieces' old and new places cover too much of the board to mend.
      {"pieces moved on a view zoomed in",
       [&] {
         Board->Piece(0, 0).X += 60;
         for (int r = 1; r < 3; ++r) {
           Board->Piece(2, r).X = 10 + 40 * r;
           Board->Piece(2, r).Y = 5;
         }
       },
       false, 8},
  };
  for (const TCase &c : cases) {
    if (c.ZoomFirst != 1) {
      Board->View().FitAll();
      Board->View().ZoomAbout(c.ZoomFirst, 0, 0);
    }
    Board->KeepFrameFrom = 0;
    const TBitmap32 first = frameOver();
    frameOver(); // a view is kept from its second frame on
    const TBitmap32 again = frameOver();
    EXPECT_TRUE(Board->LastFrameKept()) << "nothing changed before " << c.What;
    ExpectSame(again, first);
    c.Change();
    const TBitmap32 got = frameOver();
    EXPECT_NE(std::memcmp(got.Bits(), again.Bits(), size_t(kBufW) * kBufH * sizeof(TColor32)), 0)
        << "the frame shows " << c.What;
    EXPECT_FALSE(Board->LastFrameKept()) << c.What;
    EXPECT_EQ(Board->LastFramePatched(), c.Mended) << c.What;
    Board->KeepFrameFrom = 1000000; // drawn afresh
    const TBitmap32 want = frameOver();
    EXPECT_FALSE(Board->LastFrameKept());
    EXPECT_FALSE(Board->LastFramePatched());
    SCOPED_TRACE(c.What);
    ExpectSame(got, want);
  }
}

TEST_F(BoardPaintTest, AZoomedFrameRepaintedInPartsEqualsOnePaintedWhole) {
  Board->View().ZoomAbout(1.5625, 130, 170);
  const TBitmap32 whole = Frame();
  // The engine repaints what changed: rectangles of the buffer, one after the other.
  const TRect parts[] = {{0, 0, kBufW, 151}, {0, 151, kBufW, kBufH}, {0, 0, 97, kBufH}, {97, 0, kBufW, kBufH}};
  for (int half = 0; half < 2; ++half) {
    Buffer() = Background();
    for (int i = 2 * half; i < 2 * half + 2; ++i) {
      Buffer().ClipRect = parts[i];
      Board->Paint();
    }
    Buffer().ClipRect = Buffer().BoundsRect();
    ExpectSame(Buffer(), whole);
  }
}

TEST_F(BoardPaintTest, ZoomedOutOnAHugeTableTheFrameShowsTheImageOfTheTable) {
  // Pieces apart, at places on the grid of four pixels, where they are halved and
  // quartered as their own copies are: the image of the table shows them as drawing each
  // one does, also marked, scaled and panned.
  for (auto &row : Board->Pieces())
    for (TPiece &p : row)
      p.Y = 20 + p.Row * 88;
  Board->Piece(1, 1).Marked = 1;
  struct TCase {
    int TableWidth, TableHeight;
    double Zoom; // times the fitted one, about (130, 90)
    int Level;   // of the image
  };
  const TCase cases[] = {{800, 600, 1, 1}, {1000, 750, 1, 1}, {1600, 1200, 1, 2}, {1600, 1200, 1.7, 1}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.TableWidth);
    SCOPED_TRACE(c.Zoom);
    Board->View().SetTable(c.TableWidth, c.TableHeight);
    Board->View().FitAll();
    Board->View().ZoomAbout(c.Zoom, 130, 90);
    Board->TableImageFrom = 0;
    const TBitmap32 got = Frame();
    EXPECT_EQ(Board->TableImage().Level(), c.Level);
    Board->TableImageFrom = 1000000;
    ExpectSame(got, Frame());
  }
}
