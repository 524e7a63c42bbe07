// Decoding of any bytes as a bitmap file, as a bare DIB and as an icon image: only
// EInvalidGraphic may come out.
#include <cstdlib>
#include <span>

#include "uPzBmpCodec.h"

namespace {
template <class F> void Try(F load) {
  TBitmap32 bmp;
  try {
    load(bmp);
  } catch (const EInvalidGraphic &) {
    return;
  }
  if (bmp.Empty())
    std::abort(); // success means a picture
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  Try([&](TBitmap32 &bmp) { LoadBmp(bytes, bmp); });
  Try([&](TBitmap32 &bmp) { LoadDib(bytes, bmp, TDibKind::dkBitmap); });
  Try([&](TBitmap32 &bmp) { LoadDib(bytes, bmp, TDibKind::dkIconImage); });
  return 0;
}
