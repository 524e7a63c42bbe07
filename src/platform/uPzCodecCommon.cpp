/*
 * Supplies what picture decoders and encoders share: a size limit, whole-stream reads and writes,
 * and a guard that pairs BeginUpdate with one EndUpdate on success and failure alike.
 */
#include "uPzCodecCommon.h"

#include "uPzBitmap32.h"
#include "uPzStreams.h"

void CheckPictureSize(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0)
    throw EInvalidGraphic("Invalid picture size");
  // Each side is checked first so the product cannot overflow.
  if (width > kMaxPicturePixels || height > kMaxPicturePixels || width * height > kMaxPicturePixels)
    throw EInvalidGraphic("Picture too large");
}

std::vector<uint8_t> ReadRestOfStream(TStream &stream) {
  const int64_t remaining = stream.Remaining();
  // A position at or past the end yields an empty result instead of a huge unsigned size.
  std::vector<uint8_t> bytes(size_t(remaining > 0 ? remaining : 0));
  if (!bytes.empty())
    stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
  return bytes;
}

void WriteAllBytes(TStream &stream, std::span<const uint8_t> bytes) {
  if (!bytes.empty())
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

TBitmapFill::TBitmapFill(TBitmap32 &bmp) : FBmp(bmp) { FBmp.BeginUpdate(); }

TBitmapFill::~TBitmapFill() {
  if (!FDone)
    FBmp.EndUpdate();
}

void TBitmapFill::Done() {
  // Set first, so the destructor does not end the update a second time.
  FDone = true;
  FBmp.EndUpdate();
  FBmp.Changed();
}
