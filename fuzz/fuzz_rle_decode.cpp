// Decoding any code string into destinations of any size, and coding any pixels back.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "uRLE.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2)
    return 0;
  const size_t destPixels = size_t(data[0]) | (size_t(data[1]) << 8);
  const uint8_t *code = data + 2;
  const size_t codeBytes = size - 2;
  std::vector<TColor32> dest(destPixels);
  const size_t written = TRLE::DecodeInto(code, codeBytes, dest.data(), dest.size());
  if (written > destPixels * 4)
    std::abort();
  TRLE rle;
  rle.Decode(code, codeBytes, destPixels * 4);

  // The bytes as pixels: coding and decoding gives them back.
  rle.Encode(code, codeBytes);
  const size_t pixels = codeBytes / 4;
  std::vector<TColor32> back(pixels);
  if (TRLE::DecodeInto(rle.Coded(), rle.CodedSize(), back.data(), pixels) != pixels * 4 ||
      (pixels > 0 && std::memcmp(back.data(), code, pixels * 4) != 0))
    std::abort();
  return 0;
}
