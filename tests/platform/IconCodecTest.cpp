/*
 * Checks icon files in both directions. Saved patterns must come back pixel for pixel with the
 * right directory entry, and files assembled by MakeIcon from IconDib images show which image
 * LoadIcon chooses among several. PNG images are listed in the directory but refused on loading.
 */
#include <gtest/gtest.h>

#include "platform/CodecTestHelpers.h"
#include "uPzIconCodec.h"
#include "uPzStreams.h"

namespace {

TBitmap32 Pattern(int w, int h) {
  TBitmap32 bmp(w, h);
  // x * 8 + 1 stays odd after wrapping to a byte, so no coloured pixel has alpha 0; the
  // transparent ones are 0 throughout and survive the mask unchanged.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bmp.SetPixel(x, y, (x + y) % 3 == 0 ? 0u : Color32(uint8_t(x * 7), uint8_t(y * 5), 90, uint8_t(x * 8 + 1)));
  return bmp;
}

TEST(IconCodec, SaveThenLoadIsExactWithTheExpectedImageSize) {
  // 32 fills its mask rows exactly, 5 needs padding, and 256 does not fit the directory's
  // byte-sized fields.
  for (int side : {32, 5, 256}) {
    SCOPED_TRACE(side);
    const TBitmap32 src = Pattern(side, side);
    const std::vector<uint8_t> file = SaveIcon(src);
    const std::vector<TIconDirEntry> dir = ReadIconDirectory(file);
    ASSERT_EQ(dir.size(), 1u);
    // Header, 32-bit pixels, then mask rows padded to 4 bytes: for 5 that is 40 + 100 + 20 = 160.
    const uint32_t imageSize = uint32_t(40 + side * side * 4 + side * ((side + 31) / 32) * 4);
    // 256 is stored as 0, hence the & 255; 22 is the 6-byte header plus one 16-byte entry.
    EXPECT_EQ(dir[0], (TIconDirEntry{side & 255, side & 255, 0, 1, 32, imageSize, 22, false}));
    EXPECT_EQ(file.size(), 22 + imageSize);
    TBitmap32 back;
    LoadIcon(file, back);
    ASSERT_EQ(back.Width(), side);
    ASSERT_EQ(back.Height(), side);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        ASSERT_EQ(back.Pixel(x, y), src.Pixel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(SaveIcon(TBitmap32(32, 32)).size(), 22u + 4264u);
  EXPECT_THROW(SaveIcon(TBitmap32(257, 1)), EInvalidGraphic);
  EXPECT_THROW(SaveIcon(TBitmap32()), EInvalidGraphic);
}

TEST(IconCodec, SavedMaskMarksTransparentPixels) {
  TBitmap32 src(2, 1);
  src.SetPixel(0, 0, 0x00FFFFFFu);
  src.SetPixel(1, 0, 0xFF000000u);
  const std::vector<uint8_t> file = SaveIcon(src);
  EXPECT_EQ(file[22 + 40 + 8], 0x80); // the mask row follows the two colour pixels
}

/// An icon file of the given images (width, height, DIB or PNG bytes).
std::vector<uint8_t> MakeIcon(const std::vector<std::tuple<int, int, std::vector<uint8_t>>> &images) {
  std::vector<uint8_t> v;
  Put16(v, 0);
  Put16(v, 1);
  Put16(v, uint32_t(images.size()));
  // Image data starts after the header and all entries, 86 bytes in for five images, and must be
  // appended in entry order for the offsets to hold.
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (const auto &[w, h, bytes] : images) {
    v.push_back(uint8_t(w));
    v.push_back(uint8_t(h));
    Put16(v, 0);
    Put16(v, 1);
    Put16(v, 0); // depth left 0, as many icons do: the DIB header tells
    Put32(v, uint32_t(bytes.size()));
    Put32(v, offset);
    offset += uint32_t(bytes.size());
  }
  for (const auto &image : images)
    v.insert(v.end(), std::get<2>(image).begin(), std::get<2>(image).end());
  return v;
}

/// A solid square icon DIB of the given depth whose AND mask hides the top-left pixel.
std::vector<uint8_t> IconDib(int side, uint16_t bpp, uint32_t rgb) {
  TDibBuild b;
  b.Width = side;
  b.Height = 2 * side;
  b.Bpp = bpp;
  if (bpp <= 8)
    b.Palette = {0, rgb};
  b.ColorsUsed = bpp <= 8 ? 2 : 0;
  b.Bits = PackRows(side, side, bpp, [&](int, int) { return bpp <= 8 ? 1u : rgb; });
  // Rows are stored bottom-up, so the last stored row is the top of the image.
  const std::vector<uint8_t> mask = PackRows(side, side, 1, [&](int x, int row) { return x == 0 && row == side - 1; });
  b.Bits.insert(b.Bits.end(), mask.begin(), mask.end());
  return MakeDib(b);
}

// A PNG signature and four zero bytes: enough to be recognised, with no picture to decode.
const std::vector<uint8_t> kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0};

// The 48-pixel PNG is passed over, the 32-pixel images win by size, and 8 bits beats 4 and 1. Its
// place between those two means that taking the first or last of that size would fail.
TEST(IconCodec, PicksTheLargestThenDeepestDibImage) {
  const std::vector<uint8_t> file = MakeIcon({{16, 16, IconDib(16, 24, 0x111111)},
                                              {32, 32, IconDib(32, 4, 0x222222)},
                                              {48, 48, kPng},
                                              {32, 32, IconDib(32, 8, 0x333333)},
                                              {32, 32, IconDib(32, 1, 0x444444)}});
  const std::vector<TIconDirEntry> dir = ReadIconDirectory(file);
  ASSERT_EQ(dir.size(), 5u);
  EXPECT_TRUE(dir[2].Png);
  EXPECT_FALSE(dir[3].Png);
  TBitmap32 bmp;
  LoadIcon(file, bmp);
  ASSERT_EQ(bmp.Width(), 32);
  EXPECT_EQ(bmp.Pixel(1, 0), 0xFF333333u);
  EXPECT_EQ(bmp.Pixel(0, 0), 0u) << "masked";
  LoadIconImage(file, dir[0], bmp);
  EXPECT_EQ(bmp.Pixel(5, 5), 0xFF111111u);
  TMemoryStream s(file);
  LoadIcon(s, bmp);
  EXPECT_EQ(bmp.Pixel(1, 0), 0xFF333333u);
}

// With a PNG as the only image there is nothing to fall back on; the message is compared exactly,
// so rewording it breaks this test.
TEST(IconCodec, OnlyPngImagesAreRefusedClearly) {
  TBitmap32 bmp;
  try {
    LoadIcon(MakeIcon({{16, 16, kPng}}), bmp);
    FAIL() << "no exception";
  } catch (const EInvalidGraphic &e) {
    EXPECT_STREQ(e.what(), "PNG icon images are not supported");
  }
}

} // namespace
