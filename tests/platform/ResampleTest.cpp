/*
 * Draws small hand-made bitmaps through the stretching form of Draw and compares the outcome with
 * colours or character pictures worked out beforehand. Resampler, blend mode and master alpha are
 * set on the source, while the clip rectangle belongs to the destination. Several tests repeat one
 * case with different resamplers, because coverage and colour weighting must not depend on the
 * filter. The last two tests leave Draw aside and check the point sampler and the Lanczos kernel
 * directly.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "BitmapTestHelpers.h"
#include "uPzBitmap32.h"
#include "uPzResample.h"

namespace {

TBitmap32 Row(std::initializer_list<TColor32> pixels) {
  TBitmap32 b(int(pixels.size()), 1);
  int x = 0;
  for (TColor32 c : pixels)
    b.SetPixel(x++, 0, c);
  return b;
}

struct StretchCase {
  const char *name;
  TResamplerKind kind;
  TBitmap32 src;
  int width;
  std::vector<TColor32> expected;
};

// Destination centres map back to source positions -0.25, 0.25, 0.75, 1.25 when two
// pixels are stretched to four; nearest takes the pixel under the position, linear mixes
// the two neighbours (weights 1, 0.75/0.25, 0.25/0.75, 1 after clamping at the edges).
TEST(Stretch, HandComputedRows) {
  const TColor32 red = 0xFFFF0000;
  // Linear 2 to 4 runs red from 0 to 200, so the inner pixels get 200 * 0.25 = 50 (0x32) and 200 *
  // 0.75 = 150 (0x96). From 3 to 2, positions 0.25 and 1.75 are nearest to pixels 0 and 2, so the
  // middle one vanishes; linear gives 0x10 + 0.25 * 0x10 = 0x14 and 0x20 + 0.75 * 0x70 = 0x74.
  const StretchCase cases[] = {
      {"linear 2 to 4", TResamplerKind::rkLinear, Row({0xFF000000, 0xFFC80000}), 4,
       {0xFF000000, 0xFF320000, 0xFF960000, 0xFFC80000}},
      // Alpha 63.75 and 191.25; the colour stays red instead of darkening towards 0.
      {"linear next to transparent", TResamplerKind::rkLinear, Row({0, red}), 4,
       {0, 0x40FF0000, 0xBFFF0000, red}},
      {"linear mixes channels separately", TResamplerKind::rkLinear,
       Row({0xFF204060, 0xFF6040A0}), 4, {0xFF204060, 0xFF304070, 0xFF504090, 0xFF6040A0}},
      {"nearest 2 to 4", TResamplerKind::rkNearest, Row({0xFF000000, red}), 4,
       {0xFF000000, 0xFF000000, red, red}},
      {"nearest 3 to 2", TResamplerKind::rkNearest, Row({0xFF000001, 0xFF000002, 0xFF000003}), 2,
       {0xFF000001, 0xFF000003}},
      {"linear 3 to 2", TResamplerKind::rkLinear, Row({0xFF000010, 0xFF000020, 0xFF000090}), 2,
       // positions 0.25 and 1.75
       {0xFF000014, 0xFF000074}},
  };
  for (const StretchCase &c : cases) {
    TBitmap32 src = c.src;
    src.Resampler = c.kind;
    TBitmap32 dst(c.width, 1);
    dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
    for (int x = 0; x < c.width; ++x)
      EXPECT_TRUE(ColorNear(dst.Pixel(x, 0), c.expected[size_t(x)])) << c.name << " at " << x;
  }
}

// The destination rectangle excludes its right and bottom edges: columns 1 to 6 and rows 1 to 4
// are drawn, which leaves row 0 and column 0 empty.
TEST(Stretch, NearestRepeatsPixelsInBlocks) {
  TBitmap32 src(2, 2);
  src.SetPixel(0, 0, 0xFF0000AA);
  src.SetPixel(1, 0, 0xFF0000BB);
  src.SetPixel(0, 1, 0xFF0000CC);
  src.SetPixel(1, 1, 0xFF0000DD);
  TBitmap32 dst(7, 5);
  dst.Draw(Rect(1, 1, 7, 5), src.BoundsRect(), src); // 3x wide, 2x high
  EXPECT_EQ(Picture(dst, {{0, '.'}, {0xFF0000AA, 'a'}, {0xFF0000BB, 'b'}, {0xFF0000CC, 'c'},
                          {0xFF0000DD, 'd'}}),
            ".......\n"
            ".aaabbb\n"
            ".aaabbb\n"
            ".cccddd\n"
            ".cccddd\n");
}

struct FlatCase {
  TResamplerKind kind;
  int width, height;
};

// Filter weights have to add up to one for each destination pixel, otherwise a flat source would
// change its colour or alpha. The comparison is exact, so weighting by alpha 0xC0 and dividing it
// out again may not lose a single step.
TEST(Stretch, FlatColourStaysFlat) {
  const FlatCase cases[] = {
      {TResamplerKind::rkLanczos, 17, 11}, {TResamplerKind::rkLanczos, 3, 2},
      {TResamplerKind::rkLanczos, 7, 20},  {TResamplerKind::rkLinear, 17, 11},
      {TResamplerKind::rkLinear, 3, 2},
  };
  for (const FlatCase &c : cases) {
    TBitmap32 src(7, 5);
    src.Clear(0xC0336699);
    src.Resampler = c.kind;
    TBitmap32 dst(c.width, c.height);
    dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(dst.Pixel(x, y), 0xC0336699u) << int(c.kind) << " " << c.width << "x"
                                                << c.height << " at " << x << "," << y;
  }
}

// Colours are weighted by alpha: whatever colour a transparent pixel carries never shows.
TEST(Stretch, TransparentNeighboursDoNotTintTheResult) {
  for (const TResamplerKind kind : {TResamplerKind::rkLinear, TResamplerKind::rkLanczos}) {
    TBitmap32 src = Row({0x0000FF00, 0xFFFF0000, 0x000000FF, 0x00FFFFFF});
    src.Resampler = kind;
    TBitmap32 dst(13, 3);
    dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
    int coloured = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 13; ++x) {
        const TColor32 c = dst.Pixel(x, y);
        if (c != 0) {
          ++coloured;
          EXPECT_EQ(c & 0x00FFFFFFu, 0x00FF0000u) << int(kind) << " at " << x;
        }
      }
    // Keeps an empty result from passing the colour check: the one opaque source pixel covers 13 /
    // 4 = 3.25 columns, so at least three must show on each of the three rows.
    EXPECT_GE(coloured, 3 * 3) << int(kind);
  }
}

// The drawn area is where the nearest source pixel exists, for every resampler.
TEST(Stretch, SourceRectPartlyOutsideLeavesItsShareOfTheDestination) {
  for (const TResamplerKind kind :
       {TResamplerKind::rkNearest, TResamplerKind::rkLinear, TResamplerKind::rkLanczos}) {
    TBitmap32 src(2, 2);
    src.Clear(0xFF808080);
    src.Resampler = kind;
    TBitmap32 dst(8, 3);
    dst.Draw(Rect(0, 0, 8, 2), Rect(-2, 0, 2, 2), src); // twice as wide, left half missing
    EXPECT_EQ(Picture(dst, {{0, '.'}, {0xFF808080, '#'}}),
              "....####\n"
              "....####\n"
              "........\n")
        << int(kind);
  }
}

struct WildCase {
  const char *name;
  TRect dstRect, srcRect;
  int drawn; ///< pixels of the 5x4 destination that get drawn
};

TEST(Stretch, WildRectanglesDoBoundedWorkInBounds) {
  // A width such as INT_MAX - INT_MIN does not fit an int. With the source spread from -1e9 to
  // 1e9, the four row centres fall at -7.5e8, -2.5e8, 2.5e8 and 7.5e8, far from the 3x3 source, so
  // nothing is drawn. The last case leaves columns 0 to 2 and rows 2 and 3 on the bitmap, hence 3
  // * 2.
  const WildCase cases[] = {
      {"huge source rect", {0, 0, 5, 4}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0},
      {"huge source rect around the source", {0, 0, 5, 4}, {-1000000000, -1000000000, 1000000000, 1000000000}, 0},
      {"huge destination rect", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 3, 3}, 20},
      {"reversed destination", {5, 4, 0, 0}, {0, 0, 3, 3}, 0},
      {"reversed source", {0, 0, 5, 4}, {3, 3, 0, 0}, 0},
      {"destination mostly off the bitmap", {-7, 2, 3, 100}, {0, 0, 3, 3}, 3 * 2},
  };
  for (const WildCase &c : cases) {
    for (const TResamplerKind kind :
         {TResamplerKind::rkNearest, TResamplerKind::rkLinear, TResamplerKind::rkLanczos}) {
      TBitmap32 src(3, 3);
      src.Clear(0xFF808080);
      src.Resampler = kind;
      TBitmap32 dst(5, 4);
      dst.Draw(c.dstRect, c.srcRect, src);
      int drawn = 0;
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
          drawn += dst.Pixel(x, y) != 0;
      EXPECT_EQ(drawn, c.drawn) << c.name << " " << int(kind);
    }
  }
}

TEST(Stretch, BlendModeAndMasterAlphaApplyAfterScaling) {
  TBitmap32 src(1, 1);
  src.Clear(0x80FF0000);
  src.DrawMode = TDrawMode::dmBlend;
  src.MasterAlpha = 128;
  src.Resampler = TResamplerKind::rkLinear;
  TBitmap32 dst(3, 2);
  dst.Clear(0xFF0000FF);
  dst.ClipRect = Rect(0, 0, 2, 2);
  dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
  // Source alpha 128 times master alpha 128 / 255 is about 64, so a quarter of red goes over the
  // blue: red 0x40, blue 0xBF.
  for (int y = 0; y < 2; ++y) {
    EXPECT_TRUE(ColorNear(dst.Pixel(0, y), 0xFF4000BF));
    EXPECT_TRUE(ColorNear(dst.Pixel(1, y), 0xFF4000BF));
    EXPECT_EQ(dst.Pixel(2, y), 0xFF0000FFu) << "outside the clip rect";
  }
}

struct SampleCase {
  const char *name;
  float x, y;
  TColor32 expected;
};

// Pixel centres lie at whole coordinates here. At (1.5, -0.5) pixel 1 has the weight 0.5 * 0.5 =
// 0.25, which lowers alpha to 0x40 but leaves its red at 0xC8. NaN and -1e30 have no defined
// conversion to int, so no pixel index may be computed from them.
TEST(PixelFS, BilinearWithTransparentOutside) {
  TBitmap32 bmp(2, 1);
  bmp.SetPixel(0, 0, 0xFF000000);
  bmp.SetPixel(1, 0, 0xFFC80000);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const SampleCase cases[] = {
      {"on a pixel centre", 1, 0, 0xFFC80000},
      {"between two pixels", 0.25f, 0, 0xFF320000},
      {"half outside to the right", 1.5f, 0, 0x80C80000},
      {"half outside below", 0, 0.5f, 0x80000000},
      {"a quarter inside", 1.5f, -0.5f, 0x40C80000},
      {"outside", 2, 0, 0},
      {"far outside", -1e30f, 0, 0},
      {"NaN", nan, 0, 0},
  };
  for (const SampleCase &c : cases)
    EXPECT_TRUE(ColorNear(bmp.PixelFS(c.x, c.y), c.expected)) << c.name;
}

// The kernel is zero at whole numbers other than 0, so a sample exactly on a pixel takes that
// pixel alone. The tolerance is there because the sine of a rounded multiple of pi is not exactly
// zero.
TEST(Lanczos3, KernelShape) {
  EXPECT_DOUBLE_EQ(Lanczos3(0), 1.0);
  for (const double x : {1.0, 2.0, -1.0, 3.0, 4.5})
    EXPECT_NEAR(Lanczos3(x), 0.0, 1e-12) << x;
  EXPECT_LT(Lanczos3(1.5), 0.0);
  EXPECT_GT(Lanczos3(2.5), 0.0);
  EXPECT_DOUBLE_EQ(Lanczos3(0.7), Lanczos3(-0.7));
}

} // namespace
