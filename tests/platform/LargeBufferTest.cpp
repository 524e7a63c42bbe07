// Large pixel buffers: mapped on their own at a huge-page boundary, smaller ones from the
// heap; either way memory that reads as written and bitmaps that behave as any other.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "uPzBitmap32.h"
#include "uPzLargeBuffer.h"

namespace {

TEST(LargeBuffer, LargeBuffersStartAtAHugePageAndEverySizeHoldsItsBytes) {
  struct TCase {
    size_t Bytes;
    bool Large;
  };
  const TCase cases[] = {{1000, false},
                         {kLargeBufferBytes - 4, false},
                         {kLargeBufferBytes, true},
                         {kLargeBufferBytes + 12, true}, // not a whole number of pages
                         {9 * (size_t(1) << 20), true}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Bytes);
    auto *p = static_cast<uint8_t *>(AllocateLargeBuffer(c.Bytes));
    ASSERT_NE(p, nullptr);
#if defined(__linux__)
    if (c.Large)
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (size_t(2) << 20), 0u);
#endif
    // Every byte up to the last can be written and read back.
    for (size_t i = 0; i < c.Bytes; i += 4093)
      p[i] = uint8_t(i * 7);
    p[c.Bytes - 1] = 0x5A;
    int wrong = 0;
    for (size_t i = 0; i < c.Bytes; i += 4093)
      wrong += p[i] != uint8_t(i * 7);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(p[c.Bytes - 1], 0x5A);
    FreeLargeBuffer(p, c.Bytes);
  }
}

TEST(LargeBuffer, ABitmapOfAScreensPixelsSizesCopiesAndEmptiesAsAnyOther) {
  // 1300 x 1000 pixels: 5.2 MB, past the huge-page size and not a multiple of it.
  TBitmap32 a(1300, 1000);
  ASSERT_EQ(a.Width(), 1300);
  int nonZero = 0;
  for (int y = 0; y < a.Height(); y += 7)
    for (int x = 0; x < a.Width(); x += 3)
      nonZero += a.Pixel(x, y) != 0;
  EXPECT_EQ(nonZero, 0) << "a new bitmap is cleared";
  a.SetPixel(1299, 999, 0xFF112233u);
  a.SetPixel(0, 0, 0xFF445566u);
  TBitmap32 b = a;
  EXPECT_EQ(b.Pixel(1299, 999), 0xFF112233u);
  EXPECT_EQ(b.Pixel(0, 0), 0xFF445566u);
  EXPECT_NE(b.Bits(), a.Bits());
  TBitmap32 c = std::move(b);
  EXPECT_EQ(c.Pixel(1299, 999), 0xFF112233u);
  a.Delete();
  EXPECT_TRUE(a.Empty());
  a.SetSize(1300, 1000);
  EXPECT_EQ(a.Pixel(1299, 999), 0u) << "sized again, cleared again";
  c.SetSize(10, 10);
  EXPECT_EQ(c.Pixel(9, 9), 0u) << "from large to small";
}

} // namespace
