/*
 * Turns Windows bitmap bytes into a TBitmap32 and writes one back as an uncompressed file. Loading
 * has two stages: ReadLayout validates the header and gathers masks, palette and pixel position
 * into a TDibLayout, then DecodeDib checks size and data length, allocates the bitmap and fills it
 * through DecodeRow or DecodeRle. DecodeRow checks no bounds and relies on DecodeDib having done
 * so, while DecodeRle checks as it reads because its data length is not known ahead. For
 * uncompressed images, alpha is settled last, once all pixels are decoded. Saving builds its
 * header directly and shares the row stride rule.
 */
#include "uPzBmpCodec.h"

#include <algorithm>
#include <array>
#include <bit>

#include "uPzCodecCommon.h"
#include "uPzStreams.h"

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kPixelsPerMetre = 3780;
// An RLE stream can claim a huge picture in a few bytes (end-of-bitmap, deltas); real
// files never come near this many pixels per byte of compressed data.
constexpr int64_t kMaxRlePixelsPerByte = 32768;

/// One colour component inside a 16- or 32-bit pixel.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  // 0 marks an absent channel, which Get reads as 0.
  int Bits = 0;

  static TChannel FromMask(uint32_t mask) {
    if (mask == 0)
      return {};
    // For 0x03E0 the lowest set bit is 5, and the shifted mask 0x1F is 5 bits wide.
    const int shift = std::countr_zero(mask);
    // A mask with holes is read as the span from its lowest to its highest bit.
    return {mask, shift, int(std::bit_width(mask >> shift))};
  }

  uint8_t Get(uint32_t pixel) const {
    if (Bits == 0)
      return 0;
    const uint32_t v = (pixel & Mask) >> Shift;
    // Wide channels keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
    if (Bits >= 8)
      return uint8_t(v >> (Bits - 8));
    // Narrow channels are scaled with rounding so that the largest value reaches 255: with 5 bits,
    // 31 gives (7905 + 15) / 31 = 255 and 16 gives 4095 / 31 = 132.
    const uint32_t max = (1u << Bits) - 1;
    return uint8_t((v * 255 + max / 2) / max);
  }
};

/// Everything the header, masks and palette say about the bits.
struct TDibLayout {
  // Both sides are 64-bit so that negating the lowest 32-bit height, or multiplying the sides,
  // cannot overflow.
  int64_t Width = 0;
  int64_t Height = 0; // the colour rows only, for icon images
  bool TopDown = false;
  int Bpp = 0;
  uint32_t Compression = BI_RGB;
  std::array<TColor32, 256> Palette{};
  TChannel Red, Green, Blue, Alpha;
  bool AlphaChannel = false; // 32-bit pixels whose alpha values are worth looking at
  size_t PixelPos = 0;       // of the bits within the bytes
};

bool IsSupportedHeaderSize(uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

/// Reads the DIB header at headerPos. fileOffset is the file header's offset of the bits
/// (0 for a bare DIB); when it points past the header it is used, else the bits follow
/// the palette.
TDibLayout ReadLayout(std::span<const uint8_t> bytes, size_t headerPos, uint32_t fileOffset,
                      TDibKind kind) {
  const size_t size = bytes.size();
  if (size < headerPos + 4)
    throw EInvalidGraphic("Bitmap header is truncated");
  const uint32_t headerSize = GetU32LE(&bytes[headerPos]);
  if (!IsSupportedHeaderSize(headerSize))
    throw EInvalidGraphic("Unsupported bitmap format");
  if (size - headerPos < headerSize)
    throw EInvalidGraphic("Bitmap header is truncated");
  // The whole header is now known to be present, so the fixed offsets from h below stay inside it
  // as long as each is read only for a header size that contains it.
  const uint8_t *h = &bytes[headerPos];

  TDibLayout l;
  uint32_t colorsUsed = 0;
  size_t entrySize = 4;
  // The 12-byte header has unsigned 16-bit sides, so it cannot be top-down. It carries no
  // compression or colour count, and its palette entries take 3 bytes instead of 4.
  if (headerSize == 12) {
    l.Width = GetU16LE(h + 4);
    l.Height = GetU16LE(h + 6);
    l.Bpp = GetU16LE(h + 10);
    entrySize = 3;
  } else {
    l.Width = GetI32LE(h + 4);
    l.Height = GetI32LE(h + 8);
    l.Bpp = GetU16LE(h + 14);
    l.Compression = GetU32LE(h + 16);
    colorsUsed = GetU32LE(h + 32);
  }
  // A negative height means the first stored row is the top one. The sign has to go before the
  // halving and the size test below.
  if (l.Height < 0) {
    l.TopDown = true;
    l.Height = -l.Height;
  }
  // A stored height of 64 means 32 colour rows. A height of 1 becomes 0 and is rejected below.
  if (kind == TDibKind::dkIconImage)
    l.Height /= 2;
  if (l.Width <= 0 || l.Height <= 0)
    throw EInvalidGraphic("Invalid bitmap size");

  const bool indexed = l.Bpp == 1 || l.Bpp == 4 || l.Bpp == 8;
  switch (l.Compression) {
  case BI_RGB:
    if (!indexed && l.Bpp != 16 && l.Bpp != 24 && l.Bpp != 32)
      throw EInvalidGraphic("Unsupported bitmap format");
    break;
  case BI_RLE8:
  case BI_RLE4:
    if (l.Bpp != (l.Compression == BI_RLE8 ? 8 : 4) || kind == TDibKind::dkIconImage)
      throw EInvalidGraphic("Unsupported bitmap format");
    if (l.TopDown)
      throw EInvalidGraphic("Invalid compressed bitmap");
    break;
  case BI_BITFIELDS:
  case BI_ALPHABITFIELDS:
    if (l.Bpp != 16 && l.Bpp != 32)
      throw EInvalidGraphic("Unsupported bitmap format");
    break;
  default:
    throw EInvalidGraphic("Unsupported bitmap format");
  }

  size_t pos = headerPos + headerSize;
  if (l.Compression == BI_BITFIELDS || l.Compression == BI_ALPHABITFIELDS) {
    uint32_t masks[4] = {};
    // A 40-byte header has no room for masks, so they follow it and move the palette on by 12 or
    // 16 bytes. Longer headers hold them from offset 40, with an alpha mask only from 56 bytes up.
    if (headerSize == 40) {
      const size_t count = l.Compression == BI_ALPHABITFIELDS ? 4 : 3;
      if (size - pos < count * 4)
        throw EInvalidGraphic("Bitmap colour masks are truncated");
      for (size_t i = 0; i < count; ++i)
        masks[i] = GetU32LE(&bytes[pos + 4 * i]);
      pos += count * 4;
    } else {
      for (size_t i = 0; i < 3; ++i)
        masks[i] = GetU32LE(h + 40 + 4 * i);
      if (headerSize >= 56)
        masks[3] = GetU32LE(h + 52);
    }
    l.Red = TChannel::FromMask(masks[0]);
    l.Green = TChannel::FromMask(masks[1]);
    l.Blue = TChannel::FromMask(masks[2]);
    l.Alpha = TChannel::FromMask(masks[3]);
    l.AlphaChannel = masks[3] != 0;
  } else if (l.Bpp == 16) {
    // Without masks, 16-bit pixels are 5-5-5. The top bit is ignored because AlphaChannel stays
    // false.
    l.Red = TChannel::FromMask(0x7C00);
    l.Green = TChannel::FromMask(0x03E0);
    l.Blue = TChannel::FromMask(0x001F);
  } else if (l.Bpp == 32) {
    // The colour channels stay unset here, since DecodeRow copies 32-bit BI_RGB pixels whole.
    l.AlphaChannel = true;
  }

  // The palette: for indexed images the colours, for others an optional table to skip.
  uint64_t paletteCount = colorsUsed;
  if (indexed) {
    // A 4-bit image may list up to 16 colours, and a count of 0 means all 16. The limit also keeps
    // the loop that fills Palette within its 256 entries.
    const uint32_t full = 1u << l.Bpp;
    if (colorsUsed > full)
      throw EInvalidGraphic("Invalid bitmap palette size");
    if (colorsUsed == 0)
      paletteCount = full;
  }
  // An offset inside the headers cannot be right for the bits and counts as absent. With a 40-byte
  // header in a file, anything below 14 + 40 = 54 does so.
  const bool bitsFollowPalette = fileOffset < headerPos + headerSize;
  // The table size matters only if its colours are used or the bits are located by it. The 64-bit
  // count keeps the product from wrapping for a huge colour count.
  if (indexed || bitsFollowPalette) {
    if (paletteCount * entrySize > size - pos)
      throw EInvalidGraphic("Bitmap palette is truncated");
  }
  // Indices past a short palette read as opaque black.
  l.Palette.fill(Color32(0, 0, 0));
  if (indexed)
    for (size_t i = 0; i < paletteCount; ++i) {
      // Entries are stored blue, green, red; a fourth byte, where there is one, is skipped.
      const uint8_t *e = &bytes[pos + i * entrySize];
      l.Palette[i] = Color32(e[2], e[1], e[0]);
    }
  pos += size_t(paletteCount * entrySize);

  l.PixelPos = bitsFollowPalette ? pos : fileOffset;
  // Later code subtracts PixelPos from the data size in unsigned arithmetic, which would wrap
  // without this test. Equality passes and leaves zero bytes for the pixels.
  if (l.PixelPos > size)
    throw EInvalidGraphic("Bitmap pixel data lies beyond the end of the data");
  return l;
}

// Bytes per stored row, rounded up to a multiple of 4: 5 pixels of 24 bits are 120 bits, and 151 /
// 32 * 4 gives 16 bytes.
uint64_t RowStride(int64_t width, int bpp) { return (uint64_t(width) * uint64_t(bpp) + 31) / 32 * 4; }

// Decodes one stored row. src must hold (Width * Bpp + 7) / 8 bytes and dst Width pixels; row
// padding is not read.
void DecodeRow(const TDibLayout &l, const uint8_t *src, TColor32 *dst) {
  const int64_t w = l.Width;
  switch (l.Bpp) {
  case 1:
    // The highest bit is the leftmost pixel: x = 10 reads bit 5 of byte 1.
    for (int64_t x = 0; x < w; ++x)
      dst[x] = l.Palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
    break;
  case 4:
    for (int64_t x = 0; x < w; ++x)
      dst[x] = l.Palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
    break;
  case 8:
    for (int64_t x = 0; x < w; ++x)
      dst[x] = l.Palette[src[x]];
    break;
  case 16:
    for (int64_t x = 0; x < w; ++x) {
      const uint32_t v = GetU16LE(src + 2 * x);
      dst[x] = Color32(l.Red.Get(v), l.Green.Get(v), l.Blue.Get(v),
                       l.AlphaChannel ? l.Alpha.Get(v) : 255);
    }
    break;
  case 24:
    for (int64_t x = 0; x < w; ++x)
      dst[x] = Color32(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
    break;
  case 32:
    if (l.Compression == BI_RGB) {
      for (int64_t x = 0; x < w; ++x)
        dst[x] = GetU32LE(src + 4 * x); // B, G, R, A in memory order is 0xAARRGGBB
    } else {
      for (int64_t x = 0; x < w; ++x) {
        const uint32_t v = GetU32LE(src + 4 * x);
        dst[x] = Color32(l.Red.Get(v), l.Green.Get(v), l.Blue.Get(v),
                         l.AlphaChannel ? l.Alpha.Get(v) : 255);
      }
    }
    break;
  }
}

// Runs a small state machine over byte pairs, with x and y as the drawing position. Pixels beyond
// the right edge are dropped but still advance x, and the loop ends at an end-of-bitmap code or
// once y passes the top row, so the end code may be absent then.
void DecodeRle(std::span<const uint8_t> bytes, const TDibLayout &l, TBitmap32 &bmp) {
  const int64_t w = l.Width;
  const int64_t h = l.Height;
  const bool rle4 = l.Compression == BI_RLE4;
  const size_t end = bytes.size();
  size_t p = l.PixelPos;
  // Deltas, short lines and an early end leave pixels unwritten, so they get their colour first.
  bmp.Clear(l.Palette[0]);
  int64_t x = 0;
  int64_t y = 0; // counted from the bottom row
  auto put = [&](int64_t px, unsigned index) { bmp.ScanLine(int(h - 1 - y))[px] = l.Palette[index]; };
  while (y < h) {
    // p never exceeds end, so this unsigned difference cannot wrap; the steps below preserve that.
    if (end - p < 2)
      throw EInvalidGraphic("Bitmap RLE data is truncated");
    const unsigned a = bytes[p];
    const unsigned b = bytes[p + 1];
    p += 2;
    if (a > 0) {
      // A run of a pixels; RLE4 alternates the two nibbles of b.
      const int64_t n = std::min<int64_t>(a, std::max<int64_t>(0, w - x));
      // In RLE4 the pair 05 12 writes the indices 1, 2, 1, 2, 1.
      for (int64_t i = 0; i < n; ++i)
        put(x + i, rle4 ? ((i & 1) ? (b & 15) : (b >> 4)) : b);
      x += a;
    } else if (b == 0) { // end of line
      x = 0;
      ++y;
    } else if (b == 1) { // end of bitmap
      break;
    } else if (b == 2) { // delta
      if (end - p < 2)
        throw EInvalidGraphic("Bitmap RLE data is truncated");
      // Moves right and up without drawing. y may land beyond the picture, and the loop condition
      // then stops before put can use it.
      x += bytes[p];
      y += bytes[p + 1];
      p += 2;
    } else { // b literal pixels, padded to a 16-bit boundary
      // Five RLE4 literals occupy 3 bytes, and p then moves on by 4 to stay on an even count.
      const size_t count = rle4 ? (b + 1) / 2 : b;
      if (end - p < count)
        throw EInvalidGraphic("Bitmap RLE data is truncated");
      const int64_t n = std::min<int64_t>(b, std::max<int64_t>(0, w - x));
      for (int64_t i = 0; i < n; ++i)
        put(x + i, rle4 ? ((bytes[p + i / 2] >> ((i & 1) ? 0 : 4)) & 15) : bytes[p + i]);
      x += b;
      // The pad byte may be missing at the very end of the data, so the step is capped at what is
      // left.
      p += std::min(end - p, (count + 1) & ~size_t(1));
    }
  }
}

/// Applies the icon's AND mask, which starts at maskPos; see LoadDib for the rule.
void ApplyIconMask(std::span<const uint8_t> bytes, const TDibLayout &l, size_t maskPos,
                   TBitmap32 &bmp) {
  const uint64_t stride = RowStride(l.Width, 1);
  // A mask that is absent or too short is ignored as a whole, which makes every pixel opaque.
  const bool maskPresent = bytes.size() - maskPos >= stride * uint64_t(l.Height);
  for (int64_t y = 0; y < l.Height; ++y) {
    // Mask rows run in the same direction as the colour rows.
    TColor32 *row = bmp.ScanLine(int(l.TopDown ? y : l.Height - 1 - y));
    const uint8_t *mask = maskPresent ? &bytes[maskPos + size_t(stride) * size_t(y)] : nullptr;
    for (int64_t x = 0; x < l.Width; ++x) {
      if (mask && ((mask[x >> 3] >> (7 - (x & 7))) & 1))
        row[x] = 0;
      else
        row[x] = SetAlpha(row[x], 255);
    }
  }
}

void DecodeDib(std::span<const uint8_t> bytes, const TDibLayout &l, TDibKind kind, TBitmap32 &bmp) {
  // This comes before any allocation, and its limit keeps the int casts and size products below in
  // range.
  CheckPictureSize(l.Width, l.Height);
  const uint64_t available = bytes.size() - l.PixelPos;
  // If a decoder throws, the destructor of fill still ends the update.
  TBitmapFill fill(bmp);
  if (l.Compression == BI_RLE8 || l.Compression == BI_RLE4) {
    // With 100 bytes available the limit is 101 * 32768 = 3309568 pixels, so a tiny stream cannot
    // force a huge allocation. The added 1 keeps the limit above zero for empty data.
    if (l.Width * l.Height > int64_t(available + 1) * kMaxRlePixelsPerByte)
      throw EInvalidGraphic("Compressed bitmap is too large for its data");
    bmp.SetSize(int(l.Width), int(l.Height));
    DecodeRle(bytes, l, bmp);
    fill.Done();
    return;
  }

  const uint64_t stride = RowStride(l.Width, l.Bpp);
  // For two rows of 5 pixels at 24 bits, a plain bitmap needs 16 + 15 = 31 bytes and an icon 32.
  const uint64_t lastRow = (uint64_t(l.Width) * uint64_t(l.Bpp) + 7) / 8;
  // A plain bitmap may omit the padding of its last row; an icon's mask follows it.
  const uint64_t needed =
      kind == TDibKind::dkIconImage ? stride * uint64_t(l.Height) : stride * uint64_t(l.Height - 1) + lastRow;
  if (needed > available)
    throw EInvalidGraphic("Bitmap pixel data is truncated");

  bmp.SetSize(int(l.Width), int(l.Height));
  for (int64_t y = 0; y < l.Height; ++y)
    DecodeRow(l, &bytes[l.PixelPos + size_t(stride) * size_t(y)],
              bmp.ScanLine(int(l.TopDown ? y : l.Height - 1 - y)));

  // Whether the alpha values mean anything shows only after decoding: a single non-zero one makes
  // them all count.
  bool alphaUsed = false;
  if (l.AlphaChannel) {
    const TColor32 *p = bmp.Bits();
    const size_t n = size_t(l.Width) * size_t(l.Height);
    for (size_t i = 0; i < n && !alphaUsed; ++i)
      alphaUsed = AlphaComponent(p[i]) != 0;
  }
  if (kind == TDibKind::dkIconImage) {
    // The mask starts right after the last padded colour row; the check on needed guarantees that
    // this position is within the data.
    if (!alphaUsed)
      ApplyIconMask(bytes, l, l.PixelPos + size_t(stride) * size_t(l.Height), bmp);
  } else if (l.AlphaChannel && !alphaUsed) {
    TColor32 *p = bmp.Bits();
    const size_t n = size_t(l.Width) * size_t(l.Height);
    for (size_t i = 0; i < n; ++i)
      p[i] |= 0xFF000000u;
  }
  fill.Done();
}

} // namespace

void LoadDib(std::span<const uint8_t> bytes, TBitmap32 &bmp, TDibKind kind) {
  const TDibLayout l = ReadLayout(bytes, 0, 0, kind);
  DecodeDib(bytes, l, kind, bmp);
}

void LoadBmp(std::span<const uint8_t> bytes, TBitmap32 &bmp) {
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
    throw EInvalidGraphic("Not a bitmap file");
  if (bytes.size() < kFileHeaderSize)
    throw EInvalidGraphic("Bitmap header is truncated");
  // Bytes 10 to 13 hold the offset of the bits from the start of the file, which is why the whole
  // span is passed on rather than the part after the file header.
  const TDibLayout l = ReadLayout(bytes, kFileHeaderSize, GetU32LE(&bytes[10]), TDibKind::dkBitmap);
  DecodeDib(bytes, l, TDibKind::dkBitmap, bmp);
}

void LoadBmp(TStream &stream, TBitmap32 &bmp) { LoadBmp(ReadRestOfStream(stream), bmp); }

std::vector<uint8_t> SaveBmp(const TBitmap32 &bmp, int bitsPerPixel) {
  if (bitsPerPixel != 24 && bitsPerPixel != 32)
    throw EInvalidGraphic("Unsupported bitmap depth");
  if (bmp.Empty())
    throw EInvalidGraphic("Cannot save an empty bitmap");
  const int w = bmp.Width();
  const int h = bmp.Height();
  const uint64_t stride = RowStride(w, bitsPerPixel);
  const uint64_t imageSize = stride * uint64_t(h);
  const uint64_t offBits = kFileHeaderSize + 40;
  // The file stores its sizes in 32-bit fields, so a larger total is refused before anything is
  // reserved.
  if (offBits + imageSize > UINT32_MAX)
    throw EInvalidGraphic("Bitmap too large to save");

  std::vector<uint8_t> out;
  out.reserve(size_t(offBits + imageSize));
  out.push_back('B');
  out.push_back('M');
  PutU32LE(out, uint32_t(offBits + imageSize));
  PutU32LE(out, 0); // reserved
  PutU32LE(out, uint32_t(offBits));
  PutU32LE(out, 40);
  PutU32LE(out, uint32_t(w));
  PutU32LE(out, uint32_t(h)); // positive: bottom-up
  PutU16LE(out, 1);
  PutU16LE(out, uint32_t(bitsPerPixel));
  PutU32LE(out, BI_RGB);
  PutU32LE(out, uint32_t(imageSize));
  PutU32LE(out, kPixelsPerMetre);
  PutU32LE(out, kPixelsPerMetre);
  PutU32LE(out, 0); // colours used
  PutU32LE(out, 0); // colours important

  // At 24 bits a width of 5 gives 16 - 15 = 1 pad byte; at 32 bits it is always 0.
  const size_t padding = size_t(stride) - size_t(w) * size_t(bitsPerPixel / 8);
  // Rows go out from the last to the first, matching the positive height in the header.
  for (int y = h - 1; y >= 0; --y) {
    const TColor32 *row = bmp.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const TColor32 c = row[x];
      out.push_back(BlueComponent(c));
      out.push_back(GreenComponent(c));
      out.push_back(RedComponent(c));
      if (bitsPerPixel == 32)
        out.push_back(AlphaComponent(c));
    }
    out.insert(out.end(), padding, 0);
  }
  return out;
}

void SaveBmp(const TBitmap32 &bmp, TStream &stream, int bitsPerPixel) {
  WriteAllBytes(stream, SaveBmp(bmp, bitsPerPixel));
}
