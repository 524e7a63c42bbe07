/*
 * Fills polygons on tiny bitmaps and compares the result pixel by pixel, mostly as text pictures
 * in which each colour is a character. The contours are given in pixel units as floats, and the
 * first test passes several at once to show how they combine. The later tests keep the shapes
 * simple and look at how colour gets onto the bitmap: blending, clipping, and tiling from a
 * pattern bitmap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BitmapTestHelpers.h"
#include "uPzPolygons.h"

namespace {

constexpr TColor32 kInk = 0xFFFFFFFF;
const std::map<TColor32, char> kLegend = {{0, '.'}, {kInk, '#'}};

TArrayOfFloatPoint Box(float x1, float y1, float x2, float y2) {
  return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// Takes a copy, so only the winding changes and the filled result should stay the same.
TArrayOfFloatPoint Reversed(TArrayOfFloatPoint p) {
  std::reverse(p.begin(), p.end());
  return p;
}

struct FillCase {
  const char *name;
  TArrayOfArrayOfFloatPoint contours;
  const char *expected; ///< on a 6x5 bitmap
};

// A pixel is filled when its centre, at half coordinates, lies inside an odd number of contours.
// The box from 0.5 to 2.5 takes the centres 0.5 and 1.5 but not 2.5, so left and top edges count
// as inside while right and bottom edges do not. Points that are not finite are dropped and their
// neighbours joined.
TEST(PolyPolygonFS, EvenOddFillOfPixelCentres) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const FillCase cases[] = {
      {"square with a hole", {Box(0, 0, 5, 5), Box(1, 1, 4, 4)},
       "#####.\n#...#.\n#...#.\n#...#.\n#####.\n"},
      {"hole wound the other way", {Box(0, 0, 5, 5), Reversed(Box(1, 1, 4, 4))},
       "#####.\n#...#.\n#...#.\n#...#.\n#####.\n"},
      {"overlap cancels", {Box(0, 0, 4, 2), Box(2, 0, 6, 2)},
       "##..##\n##..##\n......\n......\n......\n"},
      {"centres on the left and top edges are inside", {Box(0.5f, 0.5f, 2.5f, 1.5f)},
       "##....\n......\n......\n......\n......\n"},
      {"edges just past the centres", {Box(0.6f, 0.6f, 2.4f, 2.4f)},
       "......\n.#....\n......\n......\n......\n"},
      {"triangle", {{{0, 0}, {6, 0}, {0, 6}}},
       "#####.\n####..\n###...\n##....\n#.....\n"},
      {"last point joins the first", {{{1, 1}, {4, 1}, {4, 3}}},
       "......\n..##..\n...#..\n......\n......\n"},
      {"NaN point is left out", {{{0, 0}, {3, 0}, {nan, 7}, {3, 2}, {0, 2}}},
       "###...\n###...\n......\n......\n......\n"},
      {"infinite point is left out", {{{0, 0}, {3, 0}, {inf, -inf}, {3, 2}, {0, 2}}},
       "###...\n###...\n......\n......\n......\n"},
      {"huge square covers everything", {Box(-1e30f, -1e30f, 1e30f, 1e30f)},
       "######\n######\n######\n######\n######\n"},
      {"huge sliver", {{{-3e38f, 2}, {3e38f, 2.6f}, {-3e38f, 2.6f}}},
       "......\n......\n######\n......\n......\n"},
      {"far away", {Box(1e20f, 1e20f, 2e20f, 2e20f)},
       "......\n......\n......\n......\n......\n"},
      {"no contours", {}, "......\n......\n......\n......\n......\n"},
      {"empty and degenerate contours", {{}, {{1, 1}}, {{1, 1}, {4, 4}}, {{0, 2}, {5, 2}, {3, 2}}},
       "......\n......\n......\n......\n......\n"},
  };
  for (const FillCase &c : cases) {
    TBitmap32 dst(6, 5);
    PolyPolygonFS(dst, c.contours, kInk);
    EXPECT_EQ(Picture(dst, kLegend), c.expected) << c.name;
  }
}

TEST(PolyPolygonFS, BlendsTheColourWithinTheClipRect) {
  TBitmap32 dst(4, 2);
  dst.Clear(0xFF0000FF);
  dst.ClipRect = Rect(1, 0, 3, 1);
  PolygonFS(dst, Box(-100, -100, 100, 100), 0x80FF0000);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      // Red at alpha 128 over opaque blue gives red 0x80 and blue 255 - 128 = 0x7F. The polygon
      // covers the whole bitmap, so only the clip rectangle limits the change.
      const TColor32 expected = dst.ClipRect.Contains(x, y) ? 0xFF80007F : 0xFF0000FF;
      EXPECT_TRUE(ColorNear(dst.Pixel(x, y), expected)) << x << "," << y;
    }
}

/// 3x2: 1 2 3 / 4 5 6, opaque.
TBitmap32 Pattern() {
  TBitmap32 p(3, 2);
  for (int i = 0; i < 6; ++i)
    p.SetPixel(i % 3, i / 3, 0xFF000001 + TColor32(i));
  return p;
}

TEST(PolyPolygonFS, PatternIsTiledFromTheBitmapOrigin) {
  std::map<TColor32, char> legend = {{0, '.'}};
  for (int i = 0; i < 6; ++i)
    legend[0xFF000001 + TColor32(i)] = char('1' + i);
  TBitmap32 dst(8, 5);
  // The tile is chosen by the destination pixel, not by the corner of the box. Pixel (1, 1) takes
  // column 1 % 3 = 1 of row 1 % 2 = 1, which is 5, so the picture starts with 5 and not 1.
  PolyPolygonFS(dst, {Box(1, 1, 8, 4)}, Pattern());
  EXPECT_EQ(Picture(dst, legend),
            "........\n"
            ".5645645\n"
            ".2312312\n"
            ".5645645\n"
            "........\n");
}

TEST(PolyPolygonFS, PatternDrawModeAndMasterAlphaApply) {
  TBitmap32 pattern(1, 1);
  pattern.Clear(0x80FF0000);
  pattern.DrawMode = TDrawMode::dmBlend;
  pattern.MasterAlpha = 128;
  TBitmap32 dst(3, 1);
  dst.Clear(0xFF0000FF);
  PolygonFS(dst, Box(0, 0, 2, 1), pattern);
  // The two alphas multiply: 128 * 128 / 255 is about 64. That gives red 0x40 and leaves blue at
  // 255 - 64 = 0xBF.
  EXPECT_TRUE(ColorNear(dst.Pixel(0, 0), 0xFF4000BF));
  EXPECT_TRUE(ColorNear(dst.Pixel(1, 0), 0xFF4000BF));
  EXPECT_EQ(dst.Pixel(2, 0), 0xFF0000FFu);

  pattern.DrawMode = TDrawMode::dmOpaque;
  pattern.MasterAlpha = 255;
  // This box covers just the third pixel, which is still blue from the first fill. The result
  // keeps the pattern's alpha of 0x80, showing that nothing was blended.
  PolygonFS(dst, Box(2, 0, 3, 1), pattern);
  EXPECT_EQ(dst.Pixel(2, 0), 0x80FF0000u) << "opaque mode copies the pattern pixel";
}

} // namespace
