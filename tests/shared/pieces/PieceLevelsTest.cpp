// The smaller copies of the sprites drawn when the board is zoomed out, and the scaled
// drawing of images.
#include <gtest/gtest.h>

#include <vector>

#include "uPzBitmap32.h"
#include "uPzJigsawTypes.h"
#include "uPzPieceDraw.h"
#include "uPzPieceLevels.h"
#include "uRLE.h"

TEST(PieceLevels, HalvingAveragesAlphaAndWeighsColoursByIt) {
  struct TCase {
    std::vector<TColor32> Src;
    int W, H;
    std::vector<TColor32> Want;
  };
  const TColor32 red = Color32(255, 0, 0), blue = Color32(0, 0, 255), clear = 0;
  const TCase cases[] = {
      // Four opaque pixels: their mean.
      {{red, blue, blue, red}, 2, 2, {Color32(128, 0, 128)}},
      // One opaque pixel of four: its colour at a quarter of its alpha, no dark fringe.
      {{clear, red, clear, clear}, 2, 2, {Color32(255, 0, 0, 64)}},
      // A translucent and an opaque pixel: the colour leans to the opaque one.
      {{Color32(0, 0, 255, 85), Color32(255, 0, 0, 255), clear, clear}, 2, 2, {Color32(191, 0, 64, 85)}},
      // An odd width: the last column halves alone, beyond the image is transparent.
      {{red, red, blue}, 3, 1, {Color32(255, 0, 0, 128), Color32(0, 0, 255, 64)}},
      // Nothing left: the pixel is 0, as a code string's zero run needs.
      {{Color32(9, 9, 9, 1), clear, clear, clear}, 2, 2, {0}},
  };
  for (const TCase &c : cases) {
    std::vector<TColor32> got(c.Want.size(), 0xDEADBEEF);
    HalveImage(c.Src.data(), c.W, c.H, got.data());
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i], c.Want[i]) << std::hex << got[i] << " != " << c.Want[i] << " at " << i;
  }
}

TEST(PieceLevels, TheLevelForAZoomKeepsAPixelForEveryDevicePixel) {
  const std::pair<double, int> cases[] = {{4, 0},    {1, 0},     {0.9, 0},   {0.5, 1},  {0.49, 1},
                                          {0.26, 1}, {0.25, 2},  {0.2, 2},   {0.125, 3}, {0.001, 6}};
  for (auto [zoom, level] : cases)
    EXPECT_EQ(LevelForZoom(zoom), level) << zoom;
}

TEST(PieceLevels, CopiesAreMadeFromTheLevelAboveAndKept) {
  TPiece p;
  p.Width = 5;
  p.Height = 3;
  std::vector<TColor32> px(15);
  for (int i = 0; i < 15; ++i)
    px[size_t(i)] = i % 4 == 0 ? 0 : Color32(uint8_t(i * 16), uint8_t(255 - i * 16), 7);
  TRLE rle;
  rle.Encode(px.data(), px.size() * 4);
  p.Sprites[0] = rle.CodedBytes();
  TPzPieceLevels levels;
  EXPECT_EQ(levels.Level(0, p, 1, 1), nullptr) << "no sprite in that rotation";
  const TPieceLevel *two = levels.Level(3, p, 0, 2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->Width, 2);
  EXPECT_EQ(two->Height, 1);
  const TPieceLevel *one = levels.Level(3, p, 0, 1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Width, 3);
  EXPECT_EQ(one->Height, 2);
  std::vector<TColor32> half(6), quarter(2);
  HalveImage(px.data(), 5, 3, half.data());
  HalveImage(half.data(), 3, 2, quarter.data());
  EXPECT_EQ(one->Pixels, half);
  EXPECT_EQ(two->Pixels, quarter);
  EXPECT_EQ(levels.Level(3, p, 0, 2), two) << "kept, not made again";
  EXPECT_EQ(levels.Bytes(), (6 + 2) * sizeof(TColor32));
}

TEST(PieceLevels, ScaledDrawingTakesThePixelUnderEachDevicePixelsCentreWithinTheClip) {
  // A 2 x 2 image of four colours drawn at scale 1.5 from (1.25, 0.5).
  const std::vector<TColor32> image{Color32(255, 0, 0), Color32(0, 255, 0), Color32(0, 0, 255),
                                    Color32(255, 255, 255)};
  TBitmap32 target(6, 5);
  target.Clear(Color32(0, 0, 0));
  target.ClipRect = {0, 1, 6, 5};
  TPzScaledDraw draw;
  draw.Image(target, image.data(), 2, 2, 1.25, 0.5, 1.5);
  // Device column x takes image column floor((x + 0.5 - 1.25) / 1.5): x = 1 -> 0, 2 -> 0,
  // 3 -> 1, and 4 lies beyond the image; rows: y = 0 -> 0 (clipped away), 1 -> 0, 2 -> 1.
  const char *want[5] = {"------", "-RRG--", "-BBW--", "------", "------"};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const TColor32 c = target.Pixel(x, y);
      const char got = c == image[0] ? 'R' : c == image[1] ? 'G' : c == image[2] ? 'B' : c == image[3] ? 'W' : '-';
      EXPECT_EQ(got, want[y][x]) << x << "," << y;
    }
}
