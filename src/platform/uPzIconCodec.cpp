/*
 * Reads and writes icon files held in memory. Loading first checks the whole directory, then picks
 * the best DIB entry by area and depth and passes its bytes to the DIB decoder; the depth lookup
 * reads image bytes directly and relies on that earlier check. Saving builds a single-image file
 * in order: header, directory entry, DIB header, colour rows, mask rows. The stream overloads only
 * wrap the in-memory ones.
 */
#include "uPzIconCodec.h"

#include <cstring>

#include "uPzBmpCodec.h"
#include "uPzCodecCommon.h"
#include "uPzStreams.h"

namespace {

constexpr size_t kIconHeaderSize = 6;
constexpr size_t kIconEntrySize = 16;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

/// The colour depth an entry really has: its DIB header's, else the directory's.
int EntryDepth(std::span<const uint8_t> bytes, const TIconDirEntry &e) {
  const uint8_t *dib = bytes.data() + e.ImageOffset;
  // The furthest read below is the two bytes at offset 14, so 16 bytes are enough; shorter images
  // fall back to the directory's depth.
  if (e.BytesInRes >= 16) {
    const uint32_t headerSize = GetU32LE(dib);
    if (headerSize == 12)
      return GetU16LE(dib + 10);
    if (headerSize >= 40)
      return GetU16LE(dib + 14);
  }
  return e.BitCount;
}

int64_t EntryArea(const TIconDirEntry &e) {
  // A stored 0 counts as 256, so a 0 x 0 entry has area 65536 and beats a 48 x 48 one with 2304.
  return int64_t(e.Width == 0 ? 256 : e.Width) * int64_t(e.Height == 0 ? 256 : e.Height);
}

} // namespace

std::vector<TIconDirEntry> ReadIconDirectory(std::span<const uint8_t> bytes) {
  if (bytes.size() < kIconHeaderSize)
    throw EInvalidGraphic("Icon header is truncated");
  if (GetU16LE(&bytes[0]) != 0 || GetU16LE(&bytes[2]) != 1)
    throw EInvalidGraphic("Not an icon file");
  const size_t count = GetU16LE(&bytes[4]);
  if (count == 0)
    throw EInvalidGraphic("Icon file holds no images");
  // Two images give 6 + 2 * 16 = 38, the lowest offset at which image data may start.
  const size_t directoryEnd = kIconHeaderSize + count * kIconEntrySize;
  if (directoryEnd > bytes.size())
    throw EInvalidGraphic("Icon directory is truncated");

  std::vector<TIconDirEntry> entries;
  entries.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t *p = &bytes[kIconHeaderSize + i * kIconEntrySize];
    TIconDirEntry e;
    e.Width = p[0];
    e.Height = p[1];
    e.ColorCount = p[2];
    e.Planes = GetU16LE(p + 4);
    e.BitCount = GetU16LE(p + 6);
    e.BytesInRes = GetU32LE(p + 8);
    e.ImageOffset = GetU32LE(p + 12);
    // The offset is compared with the file size before the subtraction, which would otherwise wrap
    // around for an offset past the end.
    if (e.BytesInRes == 0 || e.ImageOffset < directoryEnd || e.ImageOffset > bytes.size() ||
        e.BytesInRes > bytes.size() - e.ImageOffset)
      throw EInvalidGraphic("Icon image lies outside the file");
    e.Png = e.BytesInRes >= sizeof kPngSignature &&
            std::memcmp(&bytes[e.ImageOffset], kPngSignature, sizeof kPngSignature) == 0;
    entries.push_back(e);
  }
  return entries;
}

void LoadIconImage(std::span<const uint8_t> bytes, const TIconDirEntry &entry, TBitmap32 &bmp) {
  // Checked again because a caller may pass an entry that was not read from these bytes.
  if (entry.ImageOffset > bytes.size() || entry.BytesInRes > bytes.size() - entry.ImageOffset)
    throw EInvalidGraphic("Icon image lies outside the file");
  if (entry.Png)
    throw EInvalidGraphic("PNG icon images are not supported");
  LoadDib(bytes.subspan(entry.ImageOffset, entry.BytesInRes), bmp, TDibKind::dkIconImage);
}

void LoadIcon(std::span<const uint8_t> bytes, TBitmap32 &bmp) {
  const std::vector<TIconDirEntry> entries = ReadIconDirectory(bytes);
  const TIconDirEntry *best = nullptr;
  int64_t bestArea = 0;
  int bestDepth = 0;
  for (const TIconDirEntry &e : entries) {
    if (e.Png)
      continue;
    const int64_t area = EntryArea(e);
    const int depth = EntryDepth(bytes, e);
    // Both comparisons are strict, so the earlier entry wins a full tie. Depth counts only between
    // equal areas: a 32 x 32 image of 8 bits beats a 16 x 16 one of 32.
    if (!best || area > bestArea || (area == bestArea && depth > bestDepth)) {
      best = &e;
      bestArea = area;
      bestDepth = depth;
    }
  }
  // The directory has at least one entry, so no choice here means that all of them were PNG.
  if (!best)
    throw EInvalidGraphic("PNG icon images are not supported");
  LoadIconImage(bytes, *best, bmp);
}

void LoadIcon(TStream &stream, TBitmap32 &bmp) { LoadIcon(ReadRestOfStream(stream), bmp); }

std::vector<uint8_t> SaveIcon(const TBitmap32 &bmp) {
  if (bmp.Empty())
    throw EInvalidGraphic("Cannot save an empty icon");
  const int w = bmp.Width();
  const int h = bmp.Height();
  if (w > 256 || h > 256)
    throw EInvalidGraphic("Icons are at most 256 x 256 pixels");
  // Mask rows hold one bit per pixel, padded to 4 bytes: a width of 33 takes 8 bytes. A 16 x 16
  // icon then has an image size of 40 + 1024 + 64 = 1128.
  const size_t maskStride = size_t((w + 31) / 32) * 4;
  const size_t xorSize = size_t(w) * size_t(h) * 4;
  const size_t imageSize = 40 + xorSize + maskStride * size_t(h);
  const size_t offset = kIconHeaderSize + kIconEntrySize;

  std::vector<uint8_t> out;
  out.reserve(offset + imageSize);
  PutU16LE(out, 0);
  PutU16LE(out, 1);
  PutU16LE(out, 1);
  // 256 does not fit in a byte and is stored as 0, which the reader turns back into 256.
  out.push_back(uint8_t(w == 256 ? 0 : w));
  out.push_back(uint8_t(h == 256 ? 0 : h));
  out.push_back(0); // colour count
  out.push_back(0); // reserved
  PutU16LE(out, 1); // planes
  PutU16LE(out, 32);
  PutU32LE(out, uint32_t(imageSize));
  PutU32LE(out, uint32_t(offset));

  PutU32LE(out, 40);
  PutU32LE(out, uint32_t(w));
  // The DIB height is doubled because it covers both row sets: 32 for a 16-pixel icon.
  PutU32LE(out, uint32_t(2 * h)); // colour rows and mask rows
  PutU16LE(out, 1);
  PutU16LE(out, 32);
  PutU32LE(out, 0); // BI_RGB
  PutU32LE(out, uint32_t(imageSize - 40));
  for (int i = 0; i < 4; ++i)
    PutU32LE(out, 0); // resolution, colours used, colours important

  // A positive DIB height means bottom-up rows, so the last row is written first, here and in the
  // mask.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      const TColor32 c = bmp.Pixel(x, y);
      out.push_back(BlueComponent(c));
      out.push_back(GreenComponent(c));
      out.push_back(RedComponent(c));
      out.push_back(AlphaComponent(c));
    }
  for (int y = h - 1; y >= 0; --y) {
    const size_t rowStart = out.size();
    // The row starts as zero bytes, so the padding stays clear and only fully transparent pixels
    // set a bit, leftmost pixel in the highest bit: x = 10 sets 0x20 in byte 1.
    out.insert(out.end(), maskStride, 0);
    for (int x = 0; x < w; ++x)
      if (AlphaComponent(bmp.Pixel(x, y)) == 0)
        out[rowStart + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
  }
  return out;
}

void SaveIcon(const TBitmap32 &bmp, TStream &stream) { WriteAllBytes(stream, SaveIcon(bmp)); }
