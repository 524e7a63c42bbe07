// Decoding of any bytes as GIF files: only EInvalidGraphic may come out.
#include <cstdlib>
#include <span>

#include "uPzGifCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TBitmap32 bmp;
  try {
    LoadGif(std::span<const uint8_t>(data, size), bmp);
  } catch (const EInvalidGraphic &) {
    return 0;
  }
  if (bmp.Empty())
    std::abort(); // success means a picture
  return 0;
}
