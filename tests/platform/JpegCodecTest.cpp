/*
 * Checks the JPEG encoder and decoder against each other and then the decoder against files made
 * by libjpeg directly. The round trips start from a smooth gradient, whose loss can be held to a
 * small bound, and go through both byte vectors and streams. The solid files cover colour spaces
 * that the encoder under test is not asked to write, so their expected colours are worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "platform/BitmapTestHelpers.h"
#include "uPzJpegCodec.h"
#include "uPzStreams.h"

namespace {

TBitmap32 Gradient(int w, int h) {
  // Both sides must be at least 2, since w - 1 and h - 1 are divisors. At 67x45 red reaches 66 *
  // 255 / 66 = 255, and blue runs from 128 - 11 = 117 to 128 + 16 = 144.
  TBitmap32 bmp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bmp.SetPixel(x, y, Color32(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), uint8_t(128 + (x - y) / 4),
                                 uint8_t(x))); // alpha varies and must not matter
  return bmp;
}

TEST(JpegCodec, GradientRoundTripStaysClose) {
  const TBitmap32 src = Gradient(67, 45); // not a multiple of the 16-pixel MCU
  const std::vector<uint8_t> file = SaveJpeg(src, 90);
  ASSERT_GE(file.size(), 4u);
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0xD8);
  TBitmap32 back;
  LoadJpeg(file, back);
  ASSERT_EQ(back.Width(), 67);
  ASSERT_EQ(back.Height(), 45);
  int worst = 0;
  for (int y = 0; y < 45; ++y)
    for (int x = 0; x < 67; ++x) {
      const TColor32 a = src.Pixel(x, y), b = back.Pixel(x, y);
      // JPEG stores no alpha, so the decoder has to fill in 255 whatever the source held.
      ASSERT_EQ(AlphaComponent(b), 255);
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
  EXPECT_LE(worst, 6);
}

TEST(JpegCodec, QualityTradesSizeAndStreamsWork) {
  const TBitmap32 src = Gradient(64, 64);
  EXPECT_LT(SaveJpeg(src, 10).size(), SaveJpeg(src, 95).size());
  EXPECT_EQ(SaveJpeg(src, 500), SaveJpeg(src, 100)) << "quality is clamped";

  // The stream already holds one byte and the JPEG goes in behind it. Saving and loading must both
  // work from the current position, leaving byte 0 alone.
  TMemoryStream s(std::vector<uint8_t>{7});
  s.SetPosition(1);
  SaveJpeg(src, s);
  EXPECT_EQ(s.Memory()[0], 7);
  s.SetPosition(1);
  TBitmap32 back;
  LoadJpeg(s, back);
  EXPECT_EQ(back.Width(), 64);
  EXPECT_THROW(SaveJpeg(TBitmap32()), EInvalidGraphic);
}

/// A solid 16x16 JPEG in the given colour space, written with libjpeg itself.
std::vector<uint8_t> SolidJpeg(J_COLOR_SPACE space, std::vector<uint8_t> sample) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char *buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer and may replace it as it grows. Pointer and size are final only
  // after jpeg_finish_compress, and the caller has to free the buffer.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = 16;
  c.image_height = 16;
  c.input_components = int(sample.size());
  c.in_color_space = space;
  // The defaults depend on in_color_space, so it must be set before this call. The quality comes
  // after, because the defaults would overwrite it.
  jpeg_set_defaults(&c); // CMYK is stored as YCCK with Adobe's inverted convention
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row;
  for (int i = 0; i < 16; ++i)
    row.insert(row.end(), sample.begin(), sample.end());
  while (c.next_scanline < 16) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}

TEST(JpegCodec, GrayscaleAndCmykDecodeToOpaqueRgb) {
  struct {
    const char *Name;
    J_COLOR_SPACE Space;
    std::vector<uint8_t> Sample;
    TColor32 Expected;
  } const cases[] = {
      {"grayscale", JCS_GRAYSCALE, {100}, Color32(100, 100, 100)},
      // Inverted inks: 255 is none. C none, M half, Y full, K 200 -> (200, 100, 0).
      {"CMYK", JCS_CMYK, {255, 128, 0, 200}, Color32(200, 100, 0)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap32 bmp;
    LoadJpeg(SolidJpeg(c.Space, c.Sample), bmp);
    ASSERT_EQ(bmp.Width(), 16);
    // The tolerance of 3 allows for rounding in the lossy colour conversion.
    EXPECT_TRUE(ColorNear(bmp.Pixel(0, 0), c.Expected, 3));
    EXPECT_TRUE(ColorNear(bmp.Pixel(15, 15), c.Expected, 3));
  }
}

} // namespace
