#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "uPzExceptions.h"

class TStream;
class TBitmap32;

/// The largest picture, in pixels, any decoder accepts (512 MiB as a TBitmap32). Headers
/// can claim any size in a few bytes, so every decoder checks this before allocating.
constexpr int64_t kMaxPicturePixels = int64_t(1) << 27;

/// Raises EInvalidGraphic unless both sides are positive and the area is within
/// kMaxPicturePixels.
void CheckPictureSize(int64_t width, int64_t height);

/// The bytes from the stream's position to its end; the position ends at the end.
std::vector<uint8_t> ReadRestOfStream(TStream &stream);
/// Writes all bytes at the stream's position (EWriteError otherwise).
void WriteAllBytes(TStream &stream, std::span<const uint8_t> bytes);

/// Keeps a bitmap's change notification quiet while a decoder fills it; Done raises it
/// once. A decoder that fails leaves without a notification.
class TBitmapFill {
public:
  explicit TBitmapFill(TBitmap32 &bmp);
  ~TBitmapFill();
  TBitmapFill(const TBitmapFill &) = delete;
  TBitmapFill &operator=(const TBitmapFill &) = delete;
  void Done();

private:
  TBitmap32 &FBmp;
  bool FDone = false;
};

inline uint16_t GetU16LE(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t GetU32LE(const uint8_t *p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t GetI32LE(const uint8_t *p) { return int32_t(GetU32LE(p)); }
inline void PutU16LE(std::vector<uint8_t> &out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void PutU32LE(std::vector<uint8_t> &out, uint32_t v) {
  PutU16LE(out, v & 0xFFFF);
  PutU16LE(out, v >> 16);
}
