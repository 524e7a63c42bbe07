// Decoding any bytes as a PNG picture: only EInvalidGraphic may come out, and success
// means a picture, as wide as a leading header says.
#include <cstdlib>

#include "uPzPngCodec.h"
#include "uPzExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  try {
    const TBitmap32 bmp = LoadPng({data, size});
    if (bmp.Empty() || size < 24)
      std::abort();
    const uint32_t width = uint32_t(data[16]) << 24 | uint32_t(data[17]) << 16 | uint32_t(data[18]) << 8 | data[19];
    const bool headerFirst = data[12] == 'I' && data[13] == 'H' && data[14] == 'D' && data[15] == 'R';
    if (headerFirst && uint32_t(bmp.Width()) != width)
      std::abort();
  } catch (const EInvalidGraphic &) {
  }
  return 0;
}
