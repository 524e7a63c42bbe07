/*
 * Checks the blurred shadow of a piece, the quarter turn of images and the drawing of a shadow
 * under its piece. The fast blur is compared with ReferenceShadow, which adds up each 5 x 5 window
 * of alphas directly, and the turn with its coordinate formulas. The last test joins them: it
 * turns and codes a sprite, lets DrawPieceShadow create the missing shadow, and compares the
 * target with a picture blended by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "uPzBitmap32.h"
#include "uPzJigsawTypes.h"
#include "uPzPieceDraw.h"
#include "uPzQuarterTurn.h"
#include "uRLE.h"
#include "upz_blur_shadow.h"

namespace {

/// Alphas of a small irregular image (opaque colours vary too).
std::vector<TColor32> Irregular(int w, int h) {
  std::vector<TColor32> px(size_t(w * h));
  for (int i = 0; i < w * h; ++i) {
    // Pixels 6, 13, 20 and so on are fully transparent, which puts holes inside the image as well
    // as varied alphas.
    const uint32_t a = (i * 97 + 13) % 7 == 0 ? 0 : (i * 53) % 256;
    px[size_t(i)] = a == 0 ? 0 : (a << 24) | uint32_t(i * 2654435761u & 0xFFFFFF);
  }
  return px;
}

uint32_t AlphaAt(const std::vector<TColor32> &px, int w, int h, int x, int y) {
  // Outside the image alpha is 0, so the shadow fades towards the border.
  return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : px[size_t(y * w + x)] >> 24;
}

/// The blur as written: every window summed pixel by pixel; in place when asked.
std::vector<TColor32> ReferenceShadow(std::vector<TColor32> px, int w, int h, uint32_t rgb, bool inPlace) {
  for (TColor32 &p : px)
    p = (p & 0xFF000000u) | rgb;
  // Copied after the recolouring. In place, the window instead reads px, where the pixels above
  // and to the left are already blurred, so the two forms give different results.
  const std::vector<TColor32> source = px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t sum = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          sum += AlphaAt(inPlace ? px : source, w, h, x + dx, y + dy);
      // The divisor stays 25 at the border: the corner of a large opaque image has 9 pixels in its
      // window and gets 9 * 255 / 25 = 91.
      px[size_t(y * w + x)] = ((sum / 25) << 24) | rgb;
    }
  return px;
}

} // namespace

TEST(Shadow, BlurMatchesTheWindowSumsInBothForms) {
  // The largest window sum is 25 * 255 = 6375; 6399 is the last index whose quotient is still 255.
  EXPECT_EQ(ShadowDivTable()[6399], 255);
  EXPECT_EQ(ShadowDivTable()[49], 1);
  // Three of the sizes are narrower or lower than the window of 5, so it reaches past both borders
  // at once.
  for (auto [w, h] : {std::pair{9, 7}, {1, 1}, {2, 6}, {4, 3}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const std::vector<TColor32> src = Irregular(w, h);
    std::vector<TColor32> dst(src.size());
    MakeShadow(src.data(), dst.data(), w, h, 30, 40, 50);
    // 0x1E2832 is 30, 40, 50 packed as red, green and blue.
    EXPECT_EQ(dst, ReferenceShadow(src, w, h, 0x1E2832u, false));

    std::vector<TColor32> inPlace = src;
    MakeShadowInPlace(inPlace.data(), w, h, 30, 40, 50);
    EXPECT_EQ(inPlace, ReferenceShadow(src, w, h, 0x1E2832u, true));
  }
  EXPECT_EQ(ShadowGrey(0), 30);
  EXPECT_EQ(ShadowGrey(10), 80);
}

TEST(QuarterTurn, MapsPixelsClockwise) {
  const int w = 3, h = 2;
  std::vector<TColor32> src(6);
  // Values start at 1 so that a pixel never written, still 0, is noticed.
  for (int i = 0; i < 6; ++i)
    src[size_t(i)] = TColor32(i + 1);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    std::vector<TColor32> dst(6, 0);
    TurnQuarters(src.data(), w, h, k, dst.data());
    // An odd number of quarters swaps the sides, so the rows of the result are h pixels long.
    const int dw = (k & 1) ? h : w;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int tx = x, ty = y;
        if (k == 1) { tx = h - 1 - y; ty = x; }
        if (k == 2) { tx = w - 1 - x; ty = h - 1 - y; }
        if (k == 3) { tx = y; ty = w - 1 - x; }
        EXPECT_EQ(dst[size_t(ty * dw + tx)], src[size_t(y * w + x)]) << x << "," << y;
      }
  }
  // Larger than one tile of the odd turns.
  const int bw = 70, bh = 45;
  std::vector<TColor32> big(size_t(bw * bh)), turned(big.size());
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = TColor32(i);
  // Three quarters send the pixel (0, 0) to row 69 of rows 45 long, index 3105.
  TurnQuarters(big.data(), bw, bh, 3, turned.data());
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x)
      ASSERT_EQ(turned[size_t((bw - 1 - x) * bh + y)], big[size_t(y * bw + x)]);
}

TEST(PieceDraw, ShadowIsMadeWhenMissingAndDrawnFourPixelsOff) {
  // An opaque 10 x 8 piece turned once: its sprite is 8 x 10.
  TPiece piece;
  piece.Width = 10;
  piece.Height = 8;
  piece.Rotation = 1;
  piece.X = 5;
  piece.Y = 6;
  std::vector<TColor32> upright(80, 0xFFC00000u), turned(80);
  TurnQuarters(upright.data(), 10, 8, 1, turned.data());
  TRLE rle;
  rle.Encode(turned.data(), turned.size() * 4);
  piece.Sprites[1] = rle.CodedBytes();
  // Kept in bytes and in step with the coded sprite, in the slot of the piece's rotation.
  piece.SpriteSizes[1] = int32_t(rle.CodedSize());

  TBitmap32 target(40, 40), work;
  target.Clear(0xFFFFFFFFu);
  DrawPieceShadow(target, work, piece, 10);
  ASSERT_TRUE(piece.HasShadow(1));
  EXPECT_FALSE(piece.HasShadow(0));
  EXPECT_EQ(piece.ShadowPixels, 80);
  EXPECT_EQ(piece.Shadows[1].size(), 80u) << "one byte a pixel";
  // What is drawn is the kept alphas in the grey of shade 10, 80.
  TBitmap32 grey(8, 10), want(40, 40);
  for (int i = 0; i < 80; ++i)
    grey.Bits()[i] = Color32(80, 80, 80, piece.Shadows[1][size_t(i)]);
  grey.DrawMode = TDrawMode::dmBlend;
  want.Clear(0xFFFFFFFFu);
  // The shadow lies 4 pixels right of and below the piece at (5, 6).
  want.Draw(9, 10, grey);
  EXPECT_TRUE(std::equal(want.Bits(), want.Bits() + 1600, target.Bits()));
  // Rules out that both pictures match because nothing was drawn.
  EXPECT_NE(target.Pixel(9 + 3, 10 + 4), 0xFFFFFFFFu);
  // The box of changed pixels must be exactly the 8 x 10 sprite moved by 4: the blur does not
  // spread past the sprite's rectangle.
  int minX = 99, minY = 99, maxX = -1, maxY = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (target.Pixel(x, y) != 0xFFFFFFFFu) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  EXPECT_EQ(minX, 9);
  EXPECT_EQ(minY, 10);
  EXPECT_EQ(maxX, 9 + 7);
  EXPECT_EQ(maxY, 10 + 9);

  DrawPieceSprite(target, work, piece, 255);
  EXPECT_EQ(target.Pixel(5, 6), 0xFFC00000u);
  EXPECT_EQ(target.Pixel(5 + 7, 6 + 9), 0xFFC00000u);
  // x = 13 is one column right of the sprite, which ends at 12, but within the shadow, which spans
  // 9 to 16. The pixel is therefore darkened white, still a neutral grey.
  const TColor32 shadowed = target.Pixel(5 + 8, 6 + 9);
  EXPECT_LT(RedComponent(shadowed), 255);
  EXPECT_EQ(RedComponent(shadowed), BlueComponent(shadowed));
}
