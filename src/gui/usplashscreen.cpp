/*
 * Keeps a splash picture in its encoded JPEG form and decodes it only when a bitmap is asked for.
 */
#include "usplashscreen.h"

#include "uPzBitmap32.h"
#include "uPzJpegCodec.h"

namespace {
const bool kRegistered = (RegisterClass(TSplash::StaticClassInfo()), true);
}

const TPzClassInfo &TSplash::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TSplash, TPersistent>("TSplash", {PzBoolean<&TSplash::Empty>("Empty")});
  return info;
}

void TSplash::AssignBitmap(const TBitmap32 &bitmap) {
  FData.Bytes() = SaveJpeg(bitmap);
  // Rewound so that a reader of Data() starts at the first byte; AssignToBitmap uses the bytes
  // directly and ignores the position.
  FData.SetPosition(0);
}

void TSplash::AssignJpeg(std::span<const uint8_t> jpeg) {
  FData.Bytes().assign(jpeg.begin(), jpeg.end());
  FData.SetPosition(0);
}

bool TSplash::AssignToBitmap(TBitmap32 &bitmap) const {
  if (Empty())
    return false;
  LoadJpeg(std::span<const uint8_t>(FData.Bytes()), bitmap);
  return true;
}
