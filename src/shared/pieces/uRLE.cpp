/*
 * Packs 32-bit pixels into alternating runs of zero and non-zero words, and unpacks them again.
 * Encode writes to a buffer that only grows, so the used length is kept apart from the vector's
 * size. Decode fills a second buffer through DecodeInto, which does the bounds checking.
 */
#include "uRLE.h"

#include <algorithm>
#include <cstring>

namespace {

// Copying with memcpy lets the bytes start at any alignment.
inline uint32_t Word(const uint8_t *p, size_t index) {
  uint32_t w;
  std::memcpy(&w, p + index * 4, 4);
  return w;
}

} // namespace

void TRLE::Encode(const void *raw, size_t rawBytes) {
  const size_t n = rawBytes / 4;
  FRawSize = n * 4;
  // Worst case: alternating single pixels, two words each.
  if (FCoded.size() < 2 * n + 2)
    FCoded.resize(2 * n + 2);
  const uint8_t *bytes = static_cast<const uint8_t *>(raw);
  uint32_t *out = FCoded.data();
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    if (Word(bytes, i) == 0) {
      while (j < n && Word(bytes, j) == 0)
        ++j;
      *out++ = uint32_t(j - i);
      *out++ = 0;
    } else {
      while (j < n && Word(bytes, j) != 0)
        ++j;
      *out++ = uint32_t(j - i);
      std::memcpy(out, bytes + i * 4, (j - i) * 4);
      out += j - i;
    }
    i = j;
  }
  FCodedWords = size_t(out - FCoded.data());
}

size_t TRLE::Decode(const void *code, size_t codeBytes, size_t rawSize) {
  // Rounded up to whole pixels: 10 bytes give three, of which two can be decoded and the last
  // stays 0.
  FRaw.assign((rawSize + 3) / 4, 0);
  FRawSize = rawSize;
  return DecodeInto(code, codeBytes, FRaw.data(), rawSize / 4);
}

size_t TRLE::DecodeInto(const void *code, size_t codeBytes, TColor32 *dest, size_t destPixels) {
  const uint8_t *bytes = static_cast<const uint8_t *>(code);
  const size_t words = codeBytes / 4;
  size_t pos = 0, written = 0;
  while (pos + 1 < words && written < destPixels) {
    const size_t count = Word(bytes, pos);
    if (Word(bytes, pos + 1) == 0) {
      const size_t k = std::min(count, destPixels - written);
      std::fill_n(dest + written, k, TColor32(0));
      written += k;
      pos += 2;
    } else {
      // The count comes from the data, so it is cut to the words left and to the room in dest.
      const size_t k = std::min({count, words - pos - 1, destPixels - written});
      std::memcpy(dest + written, bytes + (pos + 1) * 4, k * 4);
      written += k;
      pos += 1 + k;
      if (k < count)
        break;
    }
  }
  return written * 4;
}
