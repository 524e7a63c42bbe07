/*
 * Finds the orientation stored in a JPEG's EXIF data and redraws a picture to match it.
 * JpegOrientation walks the segments to the first EXIF block, and OrientationOf searches that
 * block's first directory through TTiff. Missing or malformed data yields 1, which Upright treats
 * as nothing to do.
 */
#include "uPzExif.h"

#include <cstring>

namespace {

/// The TIFF structure inside an EXIF block, every read checked against its end.
class TTiff {
public:
  TTiff(const uint8_t *data, size_t size) : FData(data), FSize(size) {}

  bool Valid() const {
    return FSize >= 8 && ((FData[0] == 'I' && FData[1] == 'I') || (FData[0] == 'M' && FData[1] == 'M')) &&
           U16(2) == 42;
  }
  // Comparing at first keeps the subtraction from wrapping. U16 and U32 do no checks, so callers
  // must ask here before reading.
  bool Has(size_t at, size_t count) const { return at <= FSize && count <= FSize - at; }
  uint32_t U16(size_t at) const {
    return Little() ? uint32_t(FData[at] | FData[at + 1] << 8) : uint32_t(FData[at] << 8 | FData[at + 1]);
  }
  uint32_t U32(size_t at) const {
    return Little() ? U16(at) | U16(at + 2) << 16 : U16(at) << 16 | U16(at + 2);
  }

private:
  bool Little() const { return FData[0] == 'I'; }
  const uint8_t *FData;
  size_t FSize;
};

constexpr uint32_t kOrientationTag = 0x0112;
constexpr uint32_t kShortType = 3;

/// The orientation entry of the first directory of a TIFF structure, or 1.
int OrientationOf(const TTiff &tiff) {
  if (!tiff.Valid())
    return 1;
  // Valid has ensured 8 bytes, so the directory offset at 4 can be read.
  const uint32_t directory = tiff.U32(4);
  if (!tiff.Has(directory, 2))
    return 1;
  const uint32_t entries = tiff.U16(directory);
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t entry = size_t(directory) + 2 + size_t(i) * 12;
    if (!tiff.Has(entry, 12))
      return 1;
    if (tiff.U16(entry) == kOrientationTag && tiff.U16(entry + 2) == kShortType && tiff.U32(entry + 4) == 1) {
      // A single short occupies the first two bytes of the 4-byte value field in either byte
      // order.
      const uint32_t value = tiff.U16(entry + 8);
      return value >= 1 && value <= 8 ? int(value) : 1;
    }
  }
  return 1;
}

} // namespace

int JpegOrientation(std::span<const uint8_t> jpeg) {
  const uint8_t *b = jpeg.data();
  const size_t n = jpeg.size();
  if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
    return 1;
  // The markers in front of the picture data, each with a big-endian length.
  size_t at = 2;
  while (at + 4 <= n) {
    if (b[at] != 0xFF)
      return 1;
    const uint8_t marker = b[at + 1];
    if (marker == 0xFF) { // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) // end of picture, start of the picture data
      return 1;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
      at += 2;
      continue;
    }
    const size_t length = size_t(b[at + 2]) << 8 | b[at + 3];
    // The length counts its own two bytes but not the marker: 16 means 14 payload bytes, and the
    // next marker is 18 bytes on.
    if (length < 2 || length > n - at - 2)
      return 1;
    const uint8_t *payload = b + at + 4;
    const size_t size = length - 2;
    if (marker == 0xE1 && size >= 6 && std::memcmp(payload, "Exif\0\0", 6) == 0)
      return OrientationOf(TTiff(payload + 6, size - 6));
    at += 2 + length;
  }
  return 1;
}

TBitmap32 Upright(const TBitmap32 &picture, int orientation) {
  if (orientation < 2 || orientation > 8)
    return picture;
  const int w = picture.Width(), h = picture.Height();
  // Orientations 5 to 8 exchange rows and columns, so the sides swap too.
  const bool swap = orientation >= 5;
  TBitmap32 out(swap ? h : w, swap ? w : h);
  for (int y = 0; y < h; ++y) {
    const TColor32 *row = picture.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      int dx = x, dy = y;
      // Each case maps a source pixel to its own target, so the result is fully covered. With
      // orientation 6, a 4 by 3 picture becomes 3 by 4, and its top left pixel goes to (2, 0), the
      // top right.
      switch (orientation) {
      case 2: dx = w - 1 - x; break;
      case 3: dx = w - 1 - x, dy = h - 1 - y; break;
      case 4: dy = h - 1 - y; break;
      case 5: dx = y, dy = x; break;
      case 6: dx = h - 1 - y, dy = x; break;
      case 7: dx = h - 1 - y, dy = w - 1 - x; break;
      default: dx = y, dy = w - 1 - x; break; // 8
      }
      out.SetPixel(dx, dy, row[x]);
    }
  }
  return out;
}
