// The premultiplication table and its use on a picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "uPzBGVPremultiply.h"
#include "uPzBitmap32.h"

namespace {

TEST(BGVPremultiply, TableRoundsToNearest) {
  const TPzPremultiplyTable &t = PremultiplyTable();
  // The table is indexed by colour * 256 + alpha. No product divided by 255 lands on an exact
  // half, because 255 is odd, so the way ties round does not matter.
  for (int c = 0; c < 256; ++c)
    for (int a = 0; a < 256; ++a)
      ASSERT_EQ(t[size_t(c * 256 + a)], int(std::lround(c * a / 255.0))) << c << " " << a;
  EXPECT_EQ(t[1 * 256 + 127], 0); // 0.498
  EXPECT_EQ(t[1 * 256 + 128], 1); // 0.502
  EXPECT_EQ(t[200 * 256 + 255], 200);
}

TEST(BGVPremultiply, PixelsKeepAlphaAndScaleColours) {
  TBitmap32 bmp(3, 1);
  // With alpha 128, 255 becomes 128, 128 becomes 64 (from 64.25) and 64 becomes 32 (from 32.1).
  bmp.SetPixel(0, 0, 0x80FF8040);
  bmp.SetPixel(1, 0, 0x00FFFFFF);
  bmp.SetPixel(2, 0, 0xFF123456);
  std::vector<uint32_t> out(3);
  PremultiplyPixels(bmp, PremultiplyTable(), out.data());
  EXPECT_EQ(out[0], 0x80804020u);
  EXPECT_EQ(out[1], 0x00000000u);
  EXPECT_EQ(out[2], 0xFF123456u);
}

} // namespace
