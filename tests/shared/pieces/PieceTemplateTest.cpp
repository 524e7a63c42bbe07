/*
 * Feeds short code strings to a piece template, paints it onto small grey pictures and compares
 * the pixels. The cases pin down the code format: the upper bits of a byte pick the operation and
 * the lower six give a pixel count n, so 194 is a cut of 2, 130 a shade of 2 and 66 a light of 2,
 * the last two followed by one alpha a pixel. A byte below 64 keeps n pixels and is followed by a
 * second byte that may add an outline (208) or a fringe (209).
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "JigsawFixtures.h"
#include "uPzPieceTemplate.h"

using namespace jigsaw_test;

namespace {

constexpr TColor32 kGrey = 0xFF808080u;

/// Channel value of blending c toward target by a / 255.
int Toward(int c, int target, int a) { return c + (target - c) * a / 255; }

// Compares the four channels, alpha included, with a tolerance of 1, because Toward truncates its
// division and the painter may round differently.
bool Near(TColor32 got, TColor32 want) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 1)
      return false;
  return true;
}

TColor32 Grey(int level, int alpha = 255) {
  return Color32(uint8_t(level), uint8_t(level), uint8_t(level), uint8_t(alpha));
}

// One code string, the template width it is read with, and the row it must leave behind.
struct PaintCase {
  const char *name;
  std::vector<uint8_t> codes;
  int width;
  // Side 2 paints drawing 1; sides 0 and 1 paint drawing 0.
  int side;
  bool outlineMode;
  std::vector<TColor32> expected; // the first pixels of a 6-pixel grey row; the rest stay grey
};

} // namespace

TEST(PieceTemplate, EachOperationOnOneRow) {
  // 128 - 128 * 176 / 255 = 40, the grey under an outline of full strength.
  const int d176 = Toward(128, 0, 176);
  // In the ignored byte case, 200 is no valid second byte, so the 2 moves nothing and 200 is read
  // again as a cut of 8 that clears 9 pixels, clipped to the row's 6. In the fringe case 100 is
  // 0x64 and already has bit 5, while 0 becomes 0x20. An operation whose alphas are cut off draws
  // nothing at all.
  const std::vector<PaintCase> cases = {
      {"cut clears n + 1 pixels", {194}, 2, 0, false, {0, 0, 0}},
      {"shade toward black", {130, 255, 0}, 2, 0, false, {0xFF000000u, kGrey}},
      {"light toward white", {66, 255, 51}, 2, 0, false, {0xFFFFFFFFu, Grey(Toward(128, 255, 51))}},
      {"keep", {2, 0, 194}, 4, 0, false, {kGrey, kGrey, 0, 0, 0}},
      {"outline", {2, 208}, 2, 0, false, {Grey(d176), Grey(d176)}},
      {"fringe sets alpha bit 5", {2, 209, 100, 0}, 2, 0, false, {0x64000000u, 0x20000000u}},
      {"ignored code byte", {2, 200}, 8, 0, false, {0, 0, 0, 0, 0, 0}},
      {"drawing 1 for the bottom side", {194}, 2, 2, false, {0, 0, 0}},
      {"outline mode: shade consumed, not drawn", {130, 255, 0, 194}, 4, 0, true, {kGrey, kGrey, 0, 0, 0}},
      {"outline mode: outline n + 1 pixels", {2, 208}, 2, 0, true, {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u}},
      {"outline mode: fringe cuts", {2, 209, 100, 100}, 2, 0, true, {0, 0}},
      {"string ending inside an operation", {131, 255}, 2, 0, false, {kGrey, kGrey}},
      {"code byte without its second byte", {2}, 2, 0, false, {kGrey, kGrey}},
  };
  for (const PaintCase &c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap32 row = SolidPicture(6, 1, kGrey);
    // The other drawing stays empty, so painting the wrong one would leave the row grey and fail.
    std::vector<uint8_t> drawing0 = c.codes, drawing1 = {};
    if (c.side == 2)
      std::swap(drawing0, drawing1);
    const TPzPieceTemplate t = MakeTemplate(c.width, 1, false, 0, drawing0, drawing1);
    t.PaintTemplate(row, 0, 0, c.side, c.outlineMode, clRed, 0);
    for (int x = 0; x < 6; ++x) {
      // Pixels past the expected list must still be grey, which catches an operation that runs too
      // far.
      const TColor32 want = x < int(c.expected.size()) ? c.expected[size_t(x)] : kGrey;
      EXPECT_TRUE(Near(row.Pixel(x, 0), want)) << "pixel " << x << ": " << std::hex << row.Pixel(x, 0);
    }
  }
}

TEST(PieceTemplate, RowsFollowTheTemplateWidthAndStopAtTheImageBottom) {
  // Two rows of 3 pixels: row 0 cuts 1 (clearing 2) then keeps 2; row 1 shades 3 to black.
  const std::vector<uint8_t> codes = {193, 2, 0, 131, 255, 255, 255};
  const TPzPieceTemplate t = MakeTemplate(3, 2, false, 0, codes, {});
  TBitmap32 bmp = SolidPicture(5, 3, kGrey);
  // The cut of 1 advances one pixel but clears two, and the keep that follows does not restore the
  // second; hence 1 and 2 are clear and 3 is grey.
  t.PaintTemplate(bmp, 1, 1, 1, false, clBlack, 0);
  EXPECT_EQ(bmp.Pixel(0, 1), kGrey);
  EXPECT_EQ(bmp.Pixel(1, 1), 0u);
  EXPECT_EQ(bmp.Pixel(2, 1), 0u);
  EXPECT_EQ(bmp.Pixel(3, 1), kGrey);
  for (int x = 1; x <= 3; ++x)
    EXPECT_EQ(bmp.Pixel(x, 2), 0xFF000000u);
  EXPECT_EQ(bmp.Pixel(4, 2), kGrey);

  // Placed so that its second row is below the image: only the first row is drawn.
  TBitmap32 low = SolidPicture(5, 2, kGrey);
  t.PaintTemplate(low, 1, 1, 0, false, clBlack, 0);
  EXPECT_EQ(low.Pixel(1, 1), 0u);
  EXPECT_EQ(low.Pixel(1, 0), kGrey);

  // Pixels left and above the image are skipped, the codes still consumed.
  TBitmap32 shifted = SolidPicture(3, 2, kGrey);
  // Row 0 falls above the image, and of row 1 the template columns 1 and 2 land on x = 0 and 1.
  t.PaintTemplate(shifted, -1, -1, 0, false, clBlack, 0);
  EXPECT_EQ(shifted.Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(shifted.Pixel(1, 0), 0xFF000000u);
  EXPECT_EQ(shifted.Pixel(2, 0), kGrey);
}

TEST(PieceTemplate, EdgeShadeWeakensShadingAndOutline) {
  for (int shade : {0, 4, 10}) {
    SCOPED_TRACE(shade);
    const TPzTemplateStyle style = TPzTemplateStyle::Make(false, clBlack, uint8_t(shade));
    // Shades 0, 4 and 10 give 176, 108 and 6: the outline never vanishes, while the shading table
    // reaches 0 at shade 10.
    EXPECT_EQ(style.OutlineAlpha, 176 - 17 * shade);
    EXPECT_NEAR(style.Alpha[200], 200 * (10 - shade) / 10.0, 0.5);
  }
  const TPzTemplateStyle full = TPzTemplateStyle::Make(false, clBlack, 10);
  for (int a = 0; a < 256; ++a)
    ASSERT_EQ(full.Alpha[size_t(a)], 0) << a;

  // Shade 10: shading and light leave the colour, the outline darkens by 6 / 255.
  TBitmap32 bmp = SolidPicture(3, 1, Grey(200, 255));
  // Three operations of one pixel each: shade, light, and keep with an outline. The last pixel
  // becomes 200 - 200 * 6 / 255 = 196.
  const TPzPieceTemplate t = MakeTemplate(3, 1, false, 0, {129, 255, 65, 255, 1, 208}, {});
  t.PaintTemplate(bmp, 0, 0, 0, false, clBlack, 10);
  EXPECT_EQ(bmp.Pixel(0, 0), Grey(200));
  EXPECT_EQ(bmp.Pixel(1, 0), Grey(200));
  EXPECT_TRUE(Near(bmp.Pixel(2, 0), Grey(Toward(200, 0, 6))));
  EXPECT_NE(bmp.Pixel(2, 0), Grey(200));
}
