// Decoding of any bytes as an icon file, and of every image its directory lists: only
// EInvalidGraphic may come out.
#include <cstdlib>
#include <span>

#include "uPzIconCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  TBitmap32 bmp;
  try {
    for (const TIconDirEntry &e : ReadIconDirectory(bytes)) {
      try {
        LoadIconImage(bytes, e, bmp);
      } catch (const EInvalidGraphic &) {
      }
    }
    LoadIcon(bytes, bmp);
  } catch (const EInvalidGraphic &) {
    return 0;
  }
  if (bmp.Empty())
    std::abort(); // success means a picture
  return 0;
}
