/*
 * Checks affine transformations on single points first, then as the mapping that draws one bitmap
 * into another. Calls on a transformation accumulate, each acting on the result of those before
 * it, so their order matters. The point tests also go back through the inverse, and a
 * transformation without a usable one must draw nothing. The bitmap tests place a small sprite on
 * a larger canvas and check position, blending, clipping and edge colours.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "BitmapTestHelpers.h"
#include "uPzTransforms.h"

namespace {

// build receives a fresh transformation and makes the calls under test; out is where in must land
// afterwards.
struct PointCase {
  const char *name;
  std::function<void(TAffineTransformation &)> build;
  TFloatPoint in, out;
};

TEST(AffineTransformation, MapsPointsInCallOrder) {
  const float h = std::sqrt(0.5f);
  // Translate then scale takes (1, 1) to (2, 1) and on to (4, 2); scale then translate goes
  // through (2, 2) to (3, 2). A 90 degree turn maps (x, y) to (y, -x), so translate then rotate
  // sends (1, 0) through (2, 0) to (0, -2).
  const PointCase cases[] = {
      {"identity", [](TAffineTransformation &) {}, {3, 4}, {3, 4}},
      {"translate", [](TAffineTransformation &t) { t.Translate(2, -1); }, {3, 4}, {5, 3}},
      {"scale", [](TAffineTransformation &t) { t.Scale(2, 3); }, {3, 4}, {6, 12}},
      // Counter-clockwise on screen, y down: right of the centre goes above it.
      {"rotate 90, right goes up", [](TAffineTransformation &t) { t.Rotate(0, 0, 90); }, {1, 0}, {0, -1}},
      {"rotate 90, below goes right", [](TAffineTransformation &t) { t.Rotate(0, 0, 90); }, {0, 1}, {1, 0}},
      {"rotate -90", [](TAffineTransformation &t) { t.Rotate(0, 0, -90); }, {1, 0}, {0, 1}},
      {"rotate 45", [](TAffineTransformation &t) { t.Rotate(0, 0, 45); }, {1, 0}, {h, -h}},
      {"rotate 450 is 90", [](TAffineTransformation &t) { t.Rotate(0, 0, 450); }, {1, 0}, {0, -1}},
      {"rotate about a pivot", [](TAffineTransformation &t) { t.Rotate(10, 20, 90); }, {11, 20}, {10, 19}},
      {"pivot stays", [](TAffineTransformation &t) { t.Rotate(10, 20, 33); }, {10, 20}, {10, 20}},
      {"translate, then scale", [](TAffineTransformation &t) { t.Translate(1, 0); t.Scale(2, 2); }, {1, 1}, {4, 2}},
      {"scale, then translate", [](TAffineTransformation &t) { t.Scale(2, 2); t.Translate(1, 0); }, {1, 1}, {3, 2}},
      {"translate, then rotate", [](TAffineTransformation &t) { t.Translate(1, 0); t.Rotate(0, 0, 90); }, {1, 0}, {0, -2}},
      {"clear", [](TAffineTransformation &t) { t.Scale(5, 5); t.Clear(); t.Translate(1, 1); }, {0, 0}, {1, 1}},
  };
  for (const PointCase &c : cases) {
    TAffineTransformation t;
    c.build(t);
    const TFloatPoint p = t.Transform(c.in);
    EXPECT_NEAR(p.X, c.out.X, 1e-5) << c.name;
    EXPECT_NEAR(p.Y, c.out.Y, 1e-5) << c.name;
    ASSERT_TRUE(t.Invertible()) << c.name;
    // The way back starts from the already rounded p, so its tolerance is ten times wider.
    const TFloatPoint back = t.ReverseTransform(p);
    EXPECT_NEAR(back.X, c.in.X, 1e-4) << c.name;
    EXPECT_NEAR(back.Y, c.in.Y, 1e-4) << c.name;
  }
}

TEST(AffineTransformation, SingularHasNoInverse) {
  TAffineTransformation t;
  t.Rotate(3, 4, 30);
  // A zero x scale puts every point on one vertical line, so there is no way back; the reverse
  // mapping answers NaN instead of a plausible point.
  t.Scale(0, 2);
  EXPECT_FALSE(t.Invertible());
  EXPECT_TRUE(std::isnan(t.ReverseTransform(1, 1).X));
}

constexpr TColor32 kP[6] = {0xFF000001, 0xFF000002, 0xFF000003,
                            0xFF000004, 0xFF000005, 0xFF000006};

/// 3x2: 1 2 3 / 4 5 6.
TBitmap32 Sprite() {
  TBitmap32 s(3, 2);
  // The index runs along the rows: i = 4 lands at (1, 1).
  for (int i = 0; i < 6; ++i)
    s.SetPixel(i % 3, i / 3, kP[i]);
  return s;
}

// A sprite turned about a pivot onto a transparent canvas three times its size.
TEST(TransformBitmap, QuarterTurnAboutAPivotMovesWholePixels) {
  const TBitmap32 src = Sprite();
  TBitmap32 dst(9, 6);
  TAffineTransformation t;
  t.Rotate(1, 1, 90); // about the sprite's inner corner between 1, 2, 4 and 5
  t.Translate(3, 2);
  Transform(dst, src, t);
  // Source pixel (i, j) covers [i, i+1] x [j, j+1]; turned about (1, 1) it covers
  // [j, j+1] x [1-i, 2-i], and shifted by (3, 2) it becomes pixel (3+j, 3-i).
  std::map<TColor32, char> legend = {{0, '.'}};
  for (int i = 0; i < 6; ++i)
    legend[kP[i]] = char('1' + i);
  EXPECT_EQ(Picture(dst, legend),
            ".........\n"
            "...36....\n"
            "...25....\n"
            "...14....\n"
            ".........\n"
            ".........\n");
}

TEST(TransformBitmap, DrawModeMasterAlphaAndClip) {
  TBitmap32 src(2, 1);
  src.Clear(0x80FF0000);
  src.DrawMode = TDrawMode::dmBlend;
  src.MasterAlpha = 128;
  TBitmap32 dst(4, 2);
  dst.Clear(0xFF0000FF);
  dst.ClipRect = Rect(0, 0, 2, 2);
  TAffineTransformation t;
  t.Translate(1, 1);
  Transform(dst, src, t);
  // Moved by (1, 1), the sprite covers (1, 1) and (2, 1), but the clip ends before column 2, so
  // one pixel changes. Its effective alpha is about 128 * 128 / 255 = 64, a quarter of red over
  // blue.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const TColor32 expected = x == 1 && y == 1 ? 0xFF4000BF : 0xFF0000FF;
      EXPECT_TRUE(ColorNear(dst.Pixel(x, y), expected)) << x << "," << y;
    }
}

TEST(TransformBitmap, TurnedSpriteStaysInItsBoxAndKeepsItsColour) {
  TBitmap32 src(6, 6);
  src.Clear(0xFF3080C0);
  src.DrawMode = TDrawMode::dmBlend;
  TBitmap32 dst(18, 18);
  TAffineTransformation t;
  t.Rotate(3, 3, 30);
  t.Translate(6, 6);
  Transform(dst, src, t);
  // The rotated square spans 3 -/+ 3 * (cos 30 + sin 30) around (9, 9): [4.9, 13.1].
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 18; ++x) {
      const TColor32 c = dst.Pixel(x, y);
      if (c == 0)
        continue;
      EXPECT_TRUE(x >= 4 && x <= 13 && y >= 4 && y <= 13) << x << "," << y;
      EXPECT_EQ(c & 0x00FFFFFFu, 0x3080C0u) << "edges fade in alpha only, at " << x << "," << y;
    }
  EXPECT_EQ(dst.Pixel(9, 9), 0xFF3080C0u);
  EXPECT_EQ(dst.Pixel(8, 10), 0xFF3080C0u);
  EXPECT_EQ(dst.Pixel(4, 4), 0u) << "a corner of the box outside the turned square";
}

TEST(TransformBitmap, UnusableTransformationsDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A zero scale flattens the sprite, NaN leaves no position to compare, and 1e300 and 1e-300 are
  // too large and too small for a float.
  const std::function<void(TAffineTransformation &)> builds[] = {
      [](TAffineTransformation &t) { t.Scale(0, 1); },
      [nan](TAffineTransformation &t) { t.Translate(nan, 0); },
      [](TAffineTransformation &t) { t.Translate(1e300, -1e300); },
      [](TAffineTransformation &t) { t.Scale(1e-300, 1e-300); },
  };
  for (const auto &build : builds) {
    TBitmap32 src(4, 4);
    src.Clear(clWhite32);
    TBitmap32 dst(8, 8);
    TAffineTransformation t;
    build(t);
    Transform(dst, src, t);
    for (int i = 0; i < 64; ++i)
      ASSERT_EQ(dst.Bits()[i], 0u);
  }
}

TEST(TransformBitmap, HugeScaleVisitsOnlyTheClip) {
  TBitmap32 src(2, 2);
  src.Clear(clWhite32);
  TBitmap32 dst(5, 5);
  TAffineTransformation t;
  t.Scale(1e9, 1e9);
  // Together the two calls send source x to x * 1e9 - 1e9, so the sprite spans -1e9 to 1e9 and the
  // canvas sits at its very middle. Looping over that whole area instead of the 25 clipped pixels
  // would take far too long.
  t.Translate(-1e9, -1e9);
  Transform(dst, src, t);
  for (int i = 0; i < 25; ++i)
    ASSERT_EQ(dst.Bits()[i], clWhite32);
}

} // namespace
