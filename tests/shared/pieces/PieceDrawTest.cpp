// The board's drawing straight from code strings gives the pixels of decoding into a work
// bitmap and drawing that, wherever the piece lies against the target's edges.
#include <gtest/gtest.h>

#include "uPzBitmap32.h"
#include "uPzJigsawTypes.h"
#include "uPzPieceDraw.h"
#include "uRLE.h"

namespace {

/// A 13 x 9 piece with zero runs that cross rows, translucent and opaque pixels, coded in
/// rotation 0 (and 2 as the same pixels reversed).
TPiece CodedPiece() {
  // Only the sprites of rotations 0 and 2 are filled, so the tests keep to these two.
  TPiece piece;
  piece.Width = 13;
  piece.Height = 9;
  std::vector<TColor32> px(13 * 9);
  for (int i = 0; i < 13 * 9; ++i) {
    const int x = i % 13, y = i / 13;
    const bool cut = (x + y < 4) || (x > 9 && y > 5) || (i % 17 == 3) || (y == 4 && x < 6);
    // Border pixels get alphas from 90 up to at most 206, since i ends at 116, and so stay
    // translucent. Inner ones are opaque.
    const uint32_t a = (x == 0 || y == 0 || x == 12 || y == 8) ? 90u + uint32_t(i) : 255u;
    // The multiplication wraps as unsigned and scatters neighbouring indices over the colour bits,
    // so a pixel taken from the wrong place is noticed.
    px[size_t(i)] = cut ? 0 : ((a & 0xFF) << 24) | uint32_t((i * 2654435761u) & 0xFFFFFF);
  }
  TRLE rle;
  rle.Encode(px.data(), px.size() * 4);
  piece.Sprites[0] = rle.CodedBytes();
  // Reversing the whole array is a half turn: pixel x, y goes to 12 - x, 8 - y, and the size stays
  // 13 x 9.
  std::vector<TColor32> reversed(px.rbegin(), px.rend());
  rle.Encode(reversed.data(), reversed.size() * 4);
  piece.Sprites[2] = rle.CodedBytes();
  return piece;
}

// The columns step red by 8 and the rows step green by 9, and neither passes 255, so no two pixels
// are alike. The mask for the other kind lowers the alpha to 128.
TBitmap32 Backdrop(bool opaque) {
  TBitmap32 b(30, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 30; ++x)
      b.SetPixel(x, y, Color32(uint8_t(x * 8), uint8_t(y * 9), 77) & (opaque ? 0xFFFFFFFFu : 0x80FFFFFFu));
  return b;
}

} // namespace

TEST(PieceDraw, BlendingFromTheCodeStringMatchesDrawingADecodedSprite) {
  TPiece piece = CodedPiece();
  struct Place {
    int x, y;
  };
  // The target is 30 x 24. At -12,-8 a single pixel of the piece is left in the corner, at 17,15
  // it just fits into the opposite one, and -13,0, 30,5 and 0,24 lie just outside and must change
  // nothing.
  const Place places[] = {{4, 5},  {-5, 3}, {-12, -8}, {25, 20}, {20, -3},
                          {-3, 18}, {-13, 0}, {30, 5},   {0, 24},  {17, 15}};
  for (int rotation : {0, 2})
    for (uint8_t alpha : {uint8_t(255), uint8_t(128)})
      for (bool opaque : {true, false})
        for (const Place &at : places) {
          SCOPED_TRACE(::testing::Message() << "rotation " << rotation << " alpha " << int(alpha)
                                            << " at " << at.x << "," << at.y << " opaque " << opaque);
          piece.Rotation = uint8_t(rotation);
          piece.X = at.x;
          piece.Y = at.y;
          // Both start from the same backdrop in each case. The expected drawing takes its place
          // from the piece, the tested one from its arguments, so the two must agree.
          TBitmap32 want = Backdrop(opaque), got = Backdrop(opaque), work;
          DrawPieceSprite(want, work, piece, alpha);
          BlendPieceSprite(got, piece, at.x, at.y, alpha);
          for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 30; ++x)
              ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << x << "," << y;
        }
}

TEST(PieceDraw, ClipRectIsHonoured) {
  TPiece piece = CodedPiece();
  TBitmap32 got = Backdrop(true), want = Backdrop(true), work;
  // The piece lies at 2,3, so the clip starts 4 columns and 4 rows inside it and the code string
  // has to be read past these before anything is drawn. The whole target is compared, so a pixel
  // changed outside the clip fails too.
  got.ClipRect = {6, 7, 12, 11};
  want.ClipRect = got.ClipRect;
  piece.X = 2;
  piece.Y = 3;
  DrawPieceSprite(want, work, piece, 255);
  BlendPieceSprite(got, piece, 2, 3, 255);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << x << "," << y;
}

TEST(PieceDraw, ShadowFromTheKeptBufferMatchesDrawingItThroughAWorkBitmap) {
  // The three places put the shadow well inside, over the top left corner and over the bottom
  // right one.
  for (const int at : {3, -6, 22}) {
    SCOPED_TRACE(at);
    // Two pieces, so that a shadow kept on one cannot serve the drawing of the other.
    TPiece a = CodedPiece(), b = CodedPiece();
    a.X = b.X = at;
    a.Y = b.Y = at - 1;
    TBitmap32 want = Backdrop(true), got = Backdrop(true), work;
    DrawPieceShadow(want, work, a, 4);
    BlendPieceShadow(got, b, at, at - 1, 4);
    ASSERT_TRUE(b.HasShadow(0));
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 30; ++x)
        ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << x << "," << y;
  }
}

TEST(PieceDraw, PixelReadFromTheCodeStringAsFarAsNeeded) {
  TPiece piece = CodedPiece();
  for (int rotation : {0, 2}) {
    piece.Rotation = uint8_t(rotation);
    TRLE rle;
    rle.Decode(piece.Sprites[size_t(rotation)].data(), piece.Sprites[size_t(rotation)].size(), 13 * 9 * 4);
    // The loops go one pixel beyond each side. Without a range check, x = 13 in row 4 would give
    // index 65, the first pixel of row 5, instead of 0.
    for (int y = -1; y <= 9; ++y)
      for (int x = -1; x <= 13; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < 13 && y < 9;
        EXPECT_EQ(PieceSpritePixel(piece, x, y), inside ? rle.Raw()[y * 13 + x] : 0u) << x << "," << y;
      }
  }
  // A code string cut short reads 0 beyond its end; an absent sprite reads 0.
  piece.Rotation = 0;
  piece.Sprites[0].resize(piece.Sprites[0].size() / 2);
  EXPECT_EQ(PieceSpritePixel(piece, 12, 8), 0u);
  // Pixel 6,6 is opaque in the full piece, so a 0 here comes from the absent sprite.
  piece.Sprites[0].clear();
  EXPECT_EQ(PieceSpritePixel(piece, 6, 6), 0u);
}
