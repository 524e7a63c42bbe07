/*
 * Checks the fills, lines, frames and bitmap copies of TBitmap32 pixel by pixel. Most tests run a
 * table of cases: each paints a small bitmap, then compares it with expected letters, single
 * colors or the number and extent of changed pixels. Extreme coordinates show that clipping
 * neither overflows nor writes outside the allowed area. The blending cases cover draw mode,
 * source alpha and master alpha, and allow for small rounding differences.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "BitmapTestHelpers.h"
#include "uPzBitmap32.h"

namespace {

constexpr TColor32 kBack = 0xFF000000, kInk = 0xFFFFFFFF;
const std::map<TColor32, char> kInkLegend = {{kBack, '.'}, {kInk, '#'}};

// One operation and the trace it must leave. When changed is 0 the bounds are not compared and may
// stay empty.
struct ChangeCase {
  const char *name;
  std::function<void(TBitmap32 &)> op;
  int changed;    ///< pixels that must change
  TRect bounds;   ///< and the smallest rectangle holding them
};

// A 6x5 bitmap clipped to (1,1)-(5,4); wild and reversed coordinates must stay inside
// the bitmap (plain forms) or the clip (S forms).
TEST(Bitmap32Fill, WildCoordinatesStayInsideBitmapOrClip) {
  // The bitmap has 6 x 5 = 30 pixels and the clip 4 x 3 = 12. Rectangles exclude their right and
  // bottom edge, and reversed ones are empty; lines with reversed ends are still drawn. The last
  // frame has its left and bottom edges out of view, so only (1, 2) and (2, 2) of the top edge and
  // (2, 3) of the right edge remain: 3 pixels.
  const ChangeCase cases[] = {
      {"FillRect everything", [](TBitmap32 &b) { b.FillRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kInk); }, 30, {0, 0, 6, 5}},
      {"FillRect reversed", [](TBitmap32 &b) { b.FillRect(5, 4, 1, 1, kInk); }, 0, {}},
      {"FillRect past the right", [](TBitmap32 &b) { b.FillRect(4, 1, INT_MAX, 2, kInk); }, 2, {4, 1, 6, 2}},
      {"FillRectS everything", [](TBitmap32 &b) { b.FillRectS(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kInk); }, 12, {1, 1, 5, 4}},
      {"FillRectS reversed", [](TBitmap32 &b) { b.FillRectS(INT_MAX, INT_MAX, INT_MIN, INT_MIN, kInk); }, 0, {}},
      {"FillRectTS everything", [](TBitmap32 &b) { b.FillRectTS(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0x80FFFFFF); }, 12, {1, 1, 5, 4}},
      {"HorzLine reversed ends", [](TBitmap32 &b) { b.HorzLine(INT_MAX, 2, INT_MIN, kInk); }, 6, {0, 2, 6, 3}},
      {"HorzLine off the bitmap", [](TBitmap32 &b) { b.HorzLine(0, INT_MIN, 5, kInk); }, 0, {}},
      {"HorzLineS", [](TBitmap32 &b) { b.HorzLineS(INT_MIN, 2, INT_MAX, kInk); }, 4, {1, 2, 5, 3}},
      {"HorzLineS outside the clip", [](TBitmap32 &b) { b.HorzLineS(0, 0, 5, kInk); }, 0, {}},
      {"VertLine", [](TBitmap32 &b) { b.VertLine(3, INT_MIN, INT_MAX, kInk); }, 5, {3, 0, 4, 5}},
      {"VertLine off the bitmap", [](TBitmap32 &b) { b.VertLine(INT_MAX, 0, 4, kInk); }, 0, {}},
      {"VertLineS reversed ends", [](TBitmap32 &b) { b.VertLineS(3, INT_MAX, INT_MIN, kInk); }, 3, {3, 1, 4, 4}},
      {"VertLineS outside the clip", [](TBitmap32 &b) { b.VertLineS(0, 0, 4, kInk); }, 0, {}},
      {"FrameRectS around the clip", [](TBitmap32 &b) { b.FrameRectS(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kInk); }, 0, {}},
      {"FrameRectS crossing the clip", [](TBitmap32 &b) { b.FrameRectS(INT_MIN, 2, 3, INT_MAX, kInk); }, 3, {1, 2, 3, 4}},
  };
  for (const ChangeCase &c : cases) {
    TBitmap32 bmp(6, 5);
    bmp.Clear(kBack);
    bmp.ClipRect = Rect(1, 1, 5, 4);
    c.op(bmp);
    int changed = 0;
    // Starts inside out, so the first changed pixel sets all four sides. Right and bottom are
    // stored one past the pixel, as in the expected rectangles.
    TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        if (bmp.Pixel(x, y) != kBack) {
          ++changed;
          box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                 std::max(box.Bottom, y + 1)};
        }
    EXPECT_EQ(changed, c.changed) << c.name;
    // With no change the box is still inside out and can't be compared.
    if (changed > 0) {
      EXPECT_EQ(box, c.bounds) << c.name;
    }
  }
}

TEST(Bitmap32Fill, ClipRectBeyondTheBitmapIsCutToIt) {
  TBitmap32 bmp(3, 2);
  bmp.ClipRect = Rect(-10, -10, 10, 10);
  bmp.FillRectS(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kInk);
  // Paints row 1 back to the background, so the line has to respect the cut clip as well as the
  // fill before it.
  bmp.HorzLineS(INT_MIN, 1, INT_MAX, kBack);
  EXPECT_EQ(Picture(bmp, kInkLegend), "###\n...\n");
}

struct FrameCase {
  const char *name;
  TRect frame, clip;
  const char *expected;
};

TEST(Bitmap32Fill, FrameRectSOutlinesTheRectangle) {
  // Right and bottom are exclusive, so the frame from 1 to 4 has its edges on columns 1 and 3 and
  // leaves only (2, 2) open. When the clip hides the right edge on column 4, no replacement edge
  // may appear on column 3.
  const FrameCase cases[] = {
      {"3x3 frame", {1, 1, 4, 4}, {0, 0, 5, 4}, ".....\n.###.\n.#.#.\n.###.\n"},
      {"clip cuts the right side", {1, 0, 5, 3}, {0, 0, 4, 4}, ".###.\n.#...\n.###.\n.....\n"},
      {"one pixel wide", {2, 0, 3, 3}, {0, 0, 5, 4}, "..#..\n..#..\n..#..\n.....\n"},
      {"one pixel", {4, 3, 5, 4}, {0, 0, 5, 4}, ".....\n.....\n.....\n....#\n"},
      {"empty", {3, 1, 3, 4}, {0, 0, 5, 4}, ".....\n.....\n.....\n.....\n"},
  };
  for (const FrameCase &c : cases) {
    TBitmap32 bmp(5, 4);
    bmp.Clear(kBack);
    bmp.ClipRect = c.clip;
    bmp.FrameRectS(c.frame, kInk);
    EXPECT_EQ(Picture(bmp, kInkLegend), c.expected) << c.name;
  }
}

TEST(Bitmap32Fill, FillRectTSBlendsOnlyInsideTheRectangle) {
  TBitmap32 bmp(3, 1);
  bmp.Clear(0xFF0000FF);
  bmp.SetPixel(2, 0, 0);
  // An alpha of 0x80 is about half: pixel 1 mixes red and blue to roughly 0x80 and 0x7F and stays
  // opaque. Pixel 0 lies outside the rectangle and must keep its exact color.
  bmp.FillRectTS(1, 0, 3, 1, 0x80FF0000);
  EXPECT_EQ(bmp.Pixel(0, 0), 0xFF0000FFu);
  EXPECT_TRUE(ColorNear(bmp.Pixel(1, 0), 0xFF80007F));
  EXPECT_EQ(bmp.Pixel(2, 0), 0x80FF0000u) << "over a transparent pixel the colour itself";
}

TEST(Bitmap32Fill, OperationsRaiseOnChangeOnlyWhenTheyTouchPixels) {
  TBitmap32 bmp(4, 4);
  int changes = 0;
  bmp.OnChange = [&](TBitmap32 &) { ++changes; };
  bmp.FillRectS(1, 1, 2, 2, kInk);
  // Row 9 doesn't exist in a bitmap of four rows, so this call must not raise the event; the
  // single count comes from the fill.
  bmp.HorzLine(0, 9, 3, kInk);
  EXPECT_EQ(changes, 1);
}

// ---- Draw ----

constexpr TColor32 kA = 0xFFFF0000, kB = 0xFF00FF00, kC = 0xFF0000FF, kD = 0xFFFFFF00;
const std::map<TColor32, char> kQuadLegend = {{0, '.'}, {kA, 'a'}, {kB, 'b'}, {kC, 'c'}, {kD, 'd'}};

/// ab
/// cd
TBitmap32 Quad() {
  TBitmap32 q(2, 2);
  q.SetPixel(0, 0, kA);
  q.SetPixel(1, 0, kB);
  q.SetPixel(0, 1, kC);
  q.SetPixel(1, 1, kD);
  return q;
}

struct DrawCase {
  const char *name;
  int x, y;
  TRect srcRect, clip;
  const char *expected;
};

TEST(Bitmap32Draw, ClipsToTheSourceAndTheClipRect) {
  const TRect whole{0, 0, 2, 2}, full{0, 0, 4, 3};
  // A source pixel lands at x plus its distance from the left of srcRect, even if that left edge
  // is outside the source: with srcRect starting at -1 and x = 0, column 0 goes to column 1. For
  // the huge rectangle at the origin, -INT_MAX + INT_MAX = 0 puts the picture in the corner. The
  // one before it misses because its rows land 2^31 pixels down, a distance that doesn't fit in an
  // int.
  const DrawCase cases[] = {
      {"inside", 1, 1, whole, full, "....\n.ab.\n.cd.\n"},
      {"over the bottom right corner", 3, 2, whole, full, "....\n....\n...a\n"},
      {"over the top left corner", -1, -1, whole, full, "d...\n....\n....\n"},
      {"sub-rectangle", 0, 0, {1, 0, 2, 2}, full, "b...\nd...\n....\n"},
      {"srcRect partly outside the source", 0, 0, {-1, -1, 1, 1}, full, "....\n.a..\n....\n"},
      {"clip rect", 0, 0, whole, {1, 0, 4, 1}, ".b..\n....\n....\n"},
      {"far away", INT_MAX, INT_MAX, whole, full, "....\n....\n....\n"},
      {"far before", INT_MIN, INT_MIN, whole, full, "....\n....\n....\n"},
      {"huge srcRect", INT_MIN + 1, 0, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, full,
       "....\n....\n....\n"},
      {"huge srcRect at the origin", -INT_MAX, -INT_MAX, {-INT_MAX, -INT_MAX, INT_MAX, INT_MAX},
       full, "ab..\ncd..\n....\n"},
  };
  const TBitmap32 src = Quad();
  for (const DrawCase &c : cases) {
    TBitmap32 dst(4, 3);
    dst.ClipRect = c.clip;
    dst.Draw(c.x, c.y, c.srcRect, src);
    EXPECT_EQ(Picture(dst, kQuadLegend), c.expected) << c.name;
  }
}

// The mode and the master alpha belong to the source bitmap; dst is the color found underneath.
struct ModeCase {
  const char *name;
  TDrawMode mode;
  uint8_t master;
  TColor32 src, dst, expected;
};

TEST(Bitmap32Draw, DrawModeAndMasterAlpha) {
  // In opaque mode a master alpha below 255 is the only weight, so 128 mixes half and half even
  // though the source alpha is 0. In blend mode the two alphas multiply: 128 * 128 / 255 is about
  // 64, hence red 0x40 over blue 0xBF. Over a fully transparent pixel the source color stays
  // unmixed and only its alpha carries the weight.
  const ModeCase cases[] = {
      {"opaque copies alpha too", TDrawMode::dmOpaque, 255, 0x40FF0000, 0xFF0000FF, 0x40FF0000},
      {"opaque with master alpha ignores source alpha", TDrawMode::dmOpaque, 128, 0x00FF0000,
       0xFF0000FF, 0xFF80007F},
      {"opaque with master alpha on transparent", TDrawMode::dmOpaque, 128, 0x00FF0000, 0,
       0x80FF0000},
      {"blend", TDrawMode::dmBlend, 255, 0x80FF0000, 0xFF0000FF, 0xFF80007F},
      {"blend with master alpha", TDrawMode::dmBlend, 128, 0x80FF0000, 0xFF0000FF, 0xFF4000BF},
      {"blend onto transparent", TDrawMode::dmBlend, 255, 0x80FF0000, 0, 0x80FF0000},
      {"blend a transparent pixel", TDrawMode::dmBlend, 255, 0, 0xFF123456, 0xFF123456},
  };
  for (const ModeCase &c : cases) {
    // Wide enough for the vectorized groups and a tail.
    TBitmap32 src(9, 2), dst(9, 2);
    src.Clear(c.src);
    src.DrawMode = c.mode;
    src.MasterAlpha = c.master;
    dst.Clear(c.dst);
    dst.Draw(0, 0, src);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 9; ++x)
        ASSERT_TRUE(ColorNear(dst.Pixel(x, y), c.expected)) << c.name << " at " << x << "," << y;
  }
}

TEST(Bitmap32Draw, ABitmapDrawnOntoItselfReadsTheOriginal) {
  TBitmap32 bmp = Quad();
  // Column 0 is copied onto column 1, while the old column 1 would land at x = 2 and is clipped
  // away.
  bmp.Draw(1, 0, bmp);
  EXPECT_EQ(Picture(bmp, kQuadLegend), "aa\ncc\n");
}

} // namespace
