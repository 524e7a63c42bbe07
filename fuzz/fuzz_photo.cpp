// Any bytes as a player's photo: the EXIF orientation read is one of the eight, the full
// size read is a real one, and the photo comes out upright, opaque and no larger than
// asked, or only EInvalidGraphic does.
#include <algorithm>
#include <cstdlib>
#include <span>

#include "uPzExceptions.h"
#include "uPzExif.h"
#include "uPzPhoto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const int orientation = JpegOrientation(bytes);
  if (orientation < 1 || orientation > 8)
    std::abort();
  try {
    const TSize full = PhotoSize(bytes);
    if (full.cx <= 0 || full.cy <= 0)
      std::abort();
  } catch (const EInvalidGraphic &) {
  }
  try {
    const TBitmap32 photo = LoadPhoto(bytes, 64);
    if (photo.Empty() || std::max(photo.Width(), photo.Height()) > 64)
      std::abort();
    const TColor32 *p = photo.Bits();
    for (size_t i = 0, n = size_t(photo.Width()) * size_t(photo.Height()); i < n; ++i)
      if ((p[i] >> 24) != 0xFF)
        std::abort();
  } catch (const EInvalidGraphic &) {
  }
  return 0;
}
