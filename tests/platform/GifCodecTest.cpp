/*
 * Checks that loading a GIF yields its first frame placed on the logical screen. MakeGif encodes
 * each described frame, LoadGif decodes it, and Picture turns the bitmap into text for comparison;
 * a hand-written file covers an index the colour map lacks.
 */
#include <gtest/gtest.h>

#include "platform/BitmapTestHelpers.h"
#include "platform/CodecTestHelpers.h"
#include "uPzGifCodec.h"
#include "uPzStreams.h"

namespace {

// A transparent pixel must be exactly 0 to print as '_'; with leftover colour it would show as
// '?'.
const std::map<TColor32, char> kLegend = {
    {0u, '_'}, {0xFFFF0000u, 'r'}, {0xFF00FF00u, 'g'}, {0xFF0000FFu, 'b'}, {0xFF000000u, 'k'}};

TEST(GifCodec, FirstFrameOnTheLogicalScreen) {
  struct {
    const char *Name;
    TGifBuild Gif;
    const char *Expected;
  } const cases[] = {
      {"2x2 with a transparent index",
       {2, 2, 0, 0, 2, 2, false, false, {0xFF0000, 0x00FF00, 0x0000FF, 0}, 2, {0, 1, 2, 3}},
       "rg\n_k\n"},
      {"frame inside a larger screen, local colour map",
       {4, 3, 1, 1, 2, 1, false, true, {0xFF0000, 0x00FF00}, -1, {1, 0}},
       "____\n_gr_\n____\n"},
      {"frame reaching past the screen is clipped",
       {2, 2, 1, 1, 2, 2, false, false, {0xFF0000, 0x00FF00}, -1, {0, 1, 1, 1}},
       "__\n_r\n"},
      {"screen of 0 takes the frame's extent",
       {0, 0, 1, 0, 1, 2, false, false, {0xFF0000, 0x00FF00}, -1, {1, 0}},
       "_g\n_r\n"},
      {"interlaced rows come back in order",
       {1, 10, 0, 0, 1, 10, true, false, {0xFF0000, 0x00FF00, 0x0000FF, 0}, -1, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
       "r\ng\nb\nk\nr\ng\nb\nk\nr\ng\n"},
  };
  // In the interlaced case MakeGif writes rows 0 8 4 2 6 1 3 5 7 9, so the expected order appears
  // only if the loader undoes the passes.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap32 bmp;
    LoadGif(MakeGif(c.Gif), bmp);
    EXPECT_EQ(Picture(bmp, kLegend), c.Expected);
  }
}

TEST(GifCodec, IndexBeyondTheColourMapIsBlackAndStreamsWork) {
  // Hand-written: 1x1 screen, 2-colour global map (red, green), one pixel of index 3.
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                    0xFF, 0, 0, 0, 0xFF, 0,
                                    0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,
                                    2, 2, 0x5C, 0x01, 0, // LZW: clear, 3, end
                                    0x3B};
  // Index 3 lies past the two map entries and has to give opaque black, not a transparent pixel.
  TMemoryStream s(gif);
  TBitmap32 bmp;
  LoadGif(s, bmp);
  EXPECT_EQ(Picture(bmp, kLegend), "k\n");
}

} // namespace
