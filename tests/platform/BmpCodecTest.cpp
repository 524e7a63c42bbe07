/*
 * Tests the BMP codec by building small files in memory and comparing what loads with colours
 * computed separately. For the depth tests, one table row supplies both the stored value and the
 * expected colour of a pixel; PackRows turns the values into rows, MakeBmpFile wraps them, and
 * LoadBmp reads the result. The other tests cover zero alpha, run-length data, icon masks, saving
 * and stream positions. Bitmap coordinates count y from the top, while stored rows run from the
 * bottom unless the height is negative.
 */
#include <gtest/gtest.h>

#include "platform/BitmapTestHelpers.h"
#include "platform/CodecTestHelpers.h"
#include "uPzBmpCodec.h"
#include "uPzStreams.h"

namespace {

constexpr int kW = 5; // not a multiple of 4 pixels or bytes: rows carry padding
constexpr int kH = 3;

const std::vector<uint32_t> kPalette16 = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFEDCBA,
                                          0x808080, 0x010203, 0xFFFFFF, 0x7F007F, 0x00FFFF, 0xFF8000,
                                          0x204060, 0x406080, 0x6080A0, 0x80A0C0};

// One format to load. Stored and Expected both take image coordinates with y = 0 at the top, so a
// case need not allow for its row order.
struct TBmpCase {
  const char *Name;
  uint16_t Bpp;
  bool TopDown;
  uint32_t HeaderSize;
  uint32_t Compression;
  std::vector<uint32_t> Masks;
  // The stored value of pixel (x, y) and the colour it should load as.
  std::function<uint32_t(int, int)> Stored;
  std::function<TColor32(int, int)> Expected;
  // Largest difference allowed per channel: 1 for the 16-bit cases, where widening five or six
  // bits may round differently, 0 elsewhere.
  int Tolerance;
};

// Both factors are odd, so neighbours differ even with two colours; with 16, pixel (4, 2) gets 22
// % 16 = 6.
uint32_t IndexAt(int x, int y, int colours) { return uint32_t(x * 3 + y * 5) % uint32_t(colours); }
TColor32 PaletteAt(int x, int y, int colours) {
  return 0xFF000000u | kPalette16[IndexAt(x, y, colours) % kPalette16.size()];
}
// Wraps to a byte, with k choosing the channel. Used as alpha, k = 3 gives 303 - 256 = 47 at (0,
// 0); some alpha must be non-zero, or a 32-bit image would load as opaque.
uint8_t Ch(int x, int y, int k) { return uint8_t(37 * x + 71 * y + 101 * k); }
uint32_t Five(int x, int y, int k) { return uint32_t(Ch(x, y, k)) >> 3; }

std::vector<TBmpCase> BmpCases() {
  auto indexed = [](const char *name, uint16_t bpp, bool topDown, uint32_t header) {
    const int n = bpp == 8 ? 16 : 1 << bpp; // an 8-bit file with a 16-colour palette
    return TBmpCase{name, bpp, topDown, header, 0, {},
                    [n](int x, int y) { return IndexAt(x, y, n); },
                    [n](int x, int y) { return PaletteAt(x, y, n); }, 0};
  };
  auto rgb = [](int x, int y) { return Color32(Ch(x, y, 0), Ch(x, y, 1), Ch(x, y, 2)); };
  auto argb = [](int x, int y) { return Color32(Ch(x, y, 0), Ch(x, y, 1), Ch(x, y, 2), Ch(x, y, 3)); };
  // Widens five bits to eight by repeating the top bits, so 31 becomes 248 | 7 = 255 and 16
  // becomes 128 | 4 = 132.
  auto five = [](uint32_t v) { return uint8_t((v << 3) | (v >> 2)); };
  // In the last case the shift drops the alpha byte, and 0x55 fills the low byte that no mask
  // covers; it must not leak into the result.
  return {
      indexed("1 bit bottom-up", 1, false, 40),
      indexed("4 bits top-down", 4, true, 40),
      indexed("8 bits bottom-up", 8, false, 40),
      indexed("8 bits core header", 8, false, 12),
      indexed("8 bits V5 header top-down", 8, true, 124),
      {"24 bits bottom-up", 24, false, 40, 0, {}, rgb, rgb, 0},
      {"24 bits top-down", 24, true, 40, 0, {}, rgb, rgb, 0},
      {"32 bits keeps its alpha", 32, false, 40, 0, {}, argb, argb, 0},
      {"16 bits 555", 16, false, 40, 0, {},
       [](int x, int y) { return Five(x, y, 0) << 10 | Five(x, y, 1) << 5 | Five(x, y, 2); },
       [five](int x, int y) { return Color32(five(Five(x, y, 0)), five(Five(x, y, 1)), five(Five(x, y, 2))); }, 1},
      {"16 bits bit fields 565", 16, true, 40, 3, {0xF800, 0x07E0, 0x001F},
       [](int x, int y) { return Five(x, y, 0) << 11 | uint32_t(Ch(x, y, 1) >> 2) << 5 | Five(x, y, 2); },
       [five](int x, int y) {
         const uint32_t g6 = Ch(x, y, 1) >> 2;
         return Color32(five(Five(x, y, 0)), uint8_t(g6 << 2 | g6 >> 4), five(Five(x, y, 2)));
       },
       1},
      {"32 bits V5 bit fields with alpha", 32, false, 124, 3, {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
       [argb](int x, int y) {
         const TColor32 c = argb(x, y);
         return uint32_t(RedComponent(c)) | uint32_t(GreenComponent(c)) << 8 | uint32_t(BlueComponent(c)) << 16 |
                uint32_t(AlphaComponent(c)) << 24;
       },
       argb, 0},
      {"32 bits V4 bit fields without alpha are opaque", 32, false, 108, 3, {0xFF000000, 0xFF0000, 0xFF00},
       [rgb](int x, int y) { return uint32_t(rgb(x, y)) << 8 | 0x55; }, rgb, 0},
  };
}

TEST(BmpCodec, ReadsEveryDepthAndOrientation) {
  for (const TBmpCase &c : BmpCases()) {
    SCOPED_TRACE(c.Name);
    TDibBuild b;
    b.Width = kW;
    b.Height = c.TopDown ? -kH : kH;
    b.Bpp = c.Bpp;
    b.HeaderSize = c.HeaderSize;
    b.Compression = c.Compression;
    b.Masks = c.Masks;
    if (c.Bpp <= 8) {
      const size_t n = c.Bpp == 8 ? 16 : size_t(1) << c.Bpp;
      b.Palette.assign(kPalette16.begin(), kPalette16.begin() + std::min(n, kPalette16.size()));
      if (c.HeaderSize != 12 && n < (size_t(1) << c.Bpp))
        b.ColorsUsed = uint32_t(n);
      if (c.HeaderSize == 12) // core files carry the full palette
        b.Palette.resize(size_t(1) << c.Bpp, 0);
    }
    // PackRows numbers rows as stored: in a bottom-up file of three rows, stored row 0 holds y =
    // 2.
    b.Bits = PackRows(kW, kH, c.Bpp, [&](int x, int row) { return c.Stored(x, c.TopDown ? row : kH - 1 - row); });
    TBitmap32 bmp;
    LoadBmp(MakeBmpFile(b), bmp);
    ASSERT_EQ(bmp.Width(), kW);
    ASSERT_EQ(bmp.Height(), kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        EXPECT_TRUE(ColorNear(bmp.Pixel(x, y), c.Expected(x, y), c.Tolerance)) << x << "," << y;
  }
}

// Both the plain and the bit-field layout must treat an all-zero alpha channel as unused, even
// where a mask declares it.
TEST(BmpCodec, ThirtyTwoBitsWithAllAlphaZeroLoadOpaque) {
  for (uint32_t compression : {0u, 3u}) {
    TDibBuild b;
    b.Width = 2;
    b.Height = 1;
    b.Bpp = 32;
    b.Compression = compression;
    b.HeaderSize = compression ? 124 : 40;
    if (compression)
      b.Masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    b.Bits = PackRows(2, 1, 32, [](int x, int) { return x ? 0x00123456u : 0x00ABCDEFu; });
    TBitmap32 bmp;
    LoadBmp(MakeBmpFile(b), bmp);
    EXPECT_EQ(bmp.Pixel(0, 0), 0xFFABCDEFu);
    EXPECT_EQ(bmp.Pixel(1, 0), 0xFF123456u);
  }
}

TEST(BmpCodec, DecodesRle8AndRle4) {
  // Rows bottom-up. Pixels the data never reaches take palette colour 0.
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  const std::map<TColor32, char> legend = {{0xFF000000u, '.'}, {0xFFFF0000u, 'r'}, {0xFF00FF00u, 'g'}, {0xFF0000FFu, 'b'}};
  struct TRle {
    const char *Name;
    uint16_t Bpp;
    uint32_t Compression;
    std::vector<uint8_t> Data;
    const char *Expected;
  };
  // Runs and literals advance x on the current row. In both cases the delta moves from column 1 of
  // the third row up to column 2 of the fourth, so the last run of three has room for one pixel
  // and the rest is dropped.
  const TRle cases[] = {
      {"RLE8", 8, 1,
       {3, 1, 0, 0,       // bottom row: run r r r; end of line
        0, 3, 2, 3, 1, 0, // literal g b r, padded to an even count
        0, 0,             // end of line
        1, 2,             // run g
        0, 2, 1, 1,       // delta: right 1, up 1
        2, 3,             // run b b, clipped at the right edge
        0, 1},            // end of bitmap
       "..b\ng..\ngbr\nrrr\n"},
      {"RLE4", 4, 2,
       {3, 0x12, 0, 0,       // run r g r
        0, 3, 0x23, 0x10,    // literal g b r
        0, 0, 1, 0x20,       // end of line; run g
        0, 2, 1, 1, 3, 0x32, // delta; run b g b, clipped
        0, 1},
       "..b\ng..\ngbr\nrgr\n"},
  };
  for (const TRle &c : cases) {
    SCOPED_TRACE(c.Name);
    TDibBuild b;
    b.Width = 3;
    b.Height = 4;
    b.Bpp = c.Bpp;
    b.Compression = c.Compression;
    b.ColorsUsed = 4;
    b.Palette = palette;
    b.Bits = c.Data;
    TBitmap32 bmp;
    LoadBmp(MakeBmpFile(b), bmp);
    EXPECT_EQ(Picture(bmp, legend), c.Expected);
  }
}

TEST(BmpCodec, IconImageAppliesItsMaskUnlessAlphaIsUsed) {
  // A 2x2 image: colour rows then mask rows, both bottom-up. The mask hides the top-left
  // pixel.
  const std::vector<uint8_t> mask = {0x00, 0, 0, 0, 0x80, 0, 0, 0};
  auto iconDib = [&](uint16_t bpp, uint8_t alpha) {
    TDibBuild b;
    b.Width = 2;
    // Two colour rows plus two mask rows; the loader has to halve this for an icon image.
    b.Height = 4;
    b.Bpp = bpp;
    b.Bits = PackRows(2, 2, bpp, [&](int x, int row) {
      const uint32_t rgb = row ? 0x112233u : 0x445566u;
      // Column 0 keeps alpha 0 in every call, so with alpha 0x80 the image has alpha in use while
      // its masked pixel has none.
      return bpp == 32 ? rgb | uint32_t(x ? alpha : 0) << 24 : rgb;
    });
    b.Bits.insert(b.Bits.end(), mask.begin(), mask.end());
    return MakeDib(b);
  };
  TBitmap32 bmp;
  for (uint16_t bpp : {24, 32}) {
    SCOPED_TRACE(bpp);
    LoadDib(iconDib(bpp, 0), bmp, TDibKind::dkIconImage);
    ASSERT_EQ(bmp.Height(), 2);
    EXPECT_EQ(bmp.Pixel(0, 0), 0u);
    EXPECT_EQ(bmp.Pixel(1, 0), 0xFF112233u);
    EXPECT_EQ(bmp.Pixel(0, 1), 0xFF445566u);
  }
  LoadDib(iconDib(32, 0x80), bmp, TDibKind::dkIconImage);
  // The mask would have cleared the whole pixel to 0; the surviving colour shows that it was not
  // applied.
  EXPECT_EQ(bmp.Pixel(0, 0), 0x00112233u) << "alpha wins over the mask";
  EXPECT_EQ(bmp.Pixel(1, 1), 0x80445566u);
}

TEST(BmpCodec, SaveThenLoadIsExact) {
  TBitmap32 src(7, 3); // 7 * 3 bytes per row needs padding at 24 bits
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x)
      src.SetPixel(x, y, Color32(Ch(x, y, 0), Ch(x, y, 1), Ch(x, y, 2), Ch(x, y, 3)));
  for (int bpp : {24, 32}) {
    SCOPED_TRACE(bpp);
    const std::vector<uint8_t> file = SaveBmp(src, bpp);
    // 7 * 3 = 21 bytes round up to 24; 7 * 4 = 28 needs no padding.
    const uint32_t stride = bpp == 24 ? 24 : 28;
    // 14 bytes of file header and 40 of info header, then the rows: 126 or 138 bytes.
    ASSERT_EQ(file.size(), 54 + 3 * stride);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[2] | file[3] << 8, int(file.size())) << "bfSize";
    EXPECT_EQ(file[10], 54) << "bfOffBits";
    EXPECT_EQ(file[14], 40) << "info header size";
    EXPECT_EQ(file[22], 3) << "positive height: bottom-up";
    EXPECT_EQ(file[28], bpp);
    EXPECT_EQ(file[38] | file[39] << 8, 3780) << "pixels per metre";
    TBitmap32 back;
    LoadBmp(file, back);
    ASSERT_EQ(back.Width(), 7);
    ASSERT_EQ(back.Height(), 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x)
        EXPECT_EQ(back.Pixel(x, y), bpp == 32 ? src.Pixel(x, y) : SetAlpha(src.Pixel(x, y), 255));
  }
  EXPECT_THROW(SaveBmp(src, 16), EInvalidGraphic);
  EXPECT_THROW(SaveBmp(TBitmap32(), 24), EInvalidGraphic);
}

TEST(BmpCodec, StreamsReadFromAndWriteAtTheirPosition) {
  TBitmap32 src(2, 2);
  src.Clear(0x80FF8040u);
  TMemoryStream s(std::vector<uint8_t>{1, 2, 3});
  s.SetPosition(3);
  SaveBmp(src, s, 32);
  EXPECT_EQ(s.Size(), int64_t(3 + 54 + 16));
  // Loading starts behind the three leading bytes, so offsets in the file header must count from
  // this position and not from the start of the stream.
  s.SetPosition(3);
  TBitmap32 back;
  LoadBmp(s, back);
  EXPECT_EQ(back.Pixel(1, 1), 0x80FF8040u);
  // Loading must consume the whole picture and leave the stream right behind it.
  EXPECT_EQ(s.Position(), s.Size());
}

} // namespace
