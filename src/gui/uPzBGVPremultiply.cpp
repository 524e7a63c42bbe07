/*
 * Multiplies a bitmap's colour channels by alpha through a table that is built on first use and
 * then shared.
 */
#include "uPzBGVPremultiply.h"

#include "uPzBitmap32.h"

const TPzPremultiplyTable &PremultiplyTable() {
  static const TPzPremultiplyTable table = [] {
    TPzPremultiplyTable t{};
    // Adding 127 rounds to nearest: c = 3 and a = 128 give 511 / 255 = 2, where plain division
    // gives 1.
    for (int c = 0; c < 256; ++c)
      for (int a = 0; a < 256; ++a)
        t[size_t(c * 256 + a)] = uint8_t((c * a + 127) / 255);
    return t;
  }();
  return table;
}

void PremultiplyPixels(const TBitmap32 &bmp, const TPzPremultiplyTable &table, uint32_t *dest) {
  const size_t count = size_t(bmp.Width()) * size_t(bmp.Height());
  const TColor32 *src = bmp.Bits();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = src[i];
    const uint32_t a = p >> 24;
    const uint32_t r = table[((p >> 16) & 0xFF) * 256 + a];
    const uint32_t g = table[((p >> 8) & 0xFF) * 256 + a];
    const uint32_t b = table[(p & 0xFF) * 256 + a];
    dest[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
}
