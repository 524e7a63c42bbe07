/*
 * Writes bitmaps as RGBA PNG files and decodes PNG data back into bitmaps, with zlib doing the
 * compression. Saving filters each row against the one above, packs all rows into one zlib stream
 * and wraps it in chunks. Loading walks the chunks, joins the compressed parts, inflates them to a
 * size computed beforehand, then undoes the filters row by row and converts samples to 8-bit RGBA.
 * Both directions share the Paeth predictor, which must give identical results in each.
 */
#include "uPzPngCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <cstdlib>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "uPzBitmap32.h"
#include "uPzCodecCommon.h"
#include "uPzExceptions.h"
#include "uPzStreams.h"

namespace {

// Most significant byte first, the byte order of PNG: 13 becomes 00 00 00 0D.
void PutU32(std::vector<uint8_t> &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
  PutU32(out, uint32_t(data.size()));
  // The checksum covers the type and the data but not the length, so its start is noted after the
  // length is written.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
  PutU32(out, uint32_t(crc));
}

// Picks whichever of left (a), above (b) and upper left (c) is closest to a + b - c. Ties go to a,
// then b, an order the format fixes. For a = 50, b = 60, c = 55 the estimate is 55 and c wins.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

/// Filters one row with each of the five filters and keeps the one with the smallest sum
/// of magnitudes, the usual choice for photographs.
void FilterRow(const uint8_t *row, const uint8_t *prev, size_t n, std::vector<uint8_t> &out) {
  std::array<std::vector<uint8_t>, 5> candidates;
  size_t best = 0;
  long bestCost = -1;
  for (size_t f = 0; f < 5; ++f) {
    std::vector<uint8_t> &c = candidates[f];
    c.resize(n);
    long cost = 0;
    for (size_t i = 0; i < n; ++i) {
      // Neighbours are 4 bytes back because a pixel is RGBA. Those outside the picture count as 0,
      // in the first pixel and, with prev null, in the first row.
      const int a = i >= 4 ? row[i - 4] : 0, b = prev ? prev[i] : 0;
      const int ul = (prev && i >= 4) ? prev[i - 4] : 0;
      int pred = 0;
      switch (f) {
      case 1: pred = a; break;
      case 2: pred = b; break;
      case 3: pred = (a + b) / 2; break;
      case 4: pred = Paeth(a, b, ul); break;
      default: break;
      }
      // The difference wraps modulo 256, which the reader's addition undoes exactly.
      c[i] = uint8_t(row[i] - pred);
      // The byte is weighed as a signed value, so 255 counts as 1 (a step of -1) and not as a
      // large difference.
      cost += int8_t(c[i]) < 0 ? -int8_t(c[i]) : int8_t(c[i]);
    }
    // A negative bestCost means nothing is chosen yet. The strict comparison leaves a tie with the
    // lower filter number.
    if (bestCost < 0 || cost < bestCost) {
      bestCost = cost;
      best = f;
    }
  }
  // Each row is preceded by the number of its filter, which UnfilterRow needs.
  out.push_back(uint8_t(best));
  out.insert(out.end(), candidates[best].begin(), candidates[best].end());
}

} // namespace

void SavePng(const TBitmap32 &bitmap, const std::string &fileName) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w <= 0 || h <= 0)
    throw EWriteError("Cannot write an empty picture to " + fileName);
  const size_t stride = size_t(w) * 4;
  std::vector<uint8_t> raw, row(stride), prev(stride);
  // One extra byte per row holds the filter number.
  raw.reserve((stride + 1) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const TColor32 *src = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const TColor32 c = src[x];
      row[size_t(x) * 4 + 0] = RedComponent(c);
      row[size_t(x) * 4 + 1] = GreenComponent(c);
      row[size_t(x) * 4 + 2] = BlueComponent(c);
      row[size_t(x) * 4 + 3] = AlphaComponent(c);
    }
    FilterRow(row.data(), y > 0 ? prev.data() : nullptr, stride, raw);
    // Filters predict from unfiltered bytes, so the plain row is kept as prev. The old buffer
    // becomes row and is overwritten in full by the next line.
    row.swap(prev);
  }
  // compress2 takes the buffer's capacity in packedSize and returns the bytes used there, hence
  // the resize afterwards.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
    throw EWriteError("Cannot compress the picture for " + fileName);
  packed.resize(packedSize);

  // The file is put together in memory first, so a failed compression throws before an older file
  // is removed.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, uint32_t(w));
  PutU32(header, uint32_t(h));
  header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  // Pictures for looking at, often thousands at a time: written directly, without the
  // flush to disk of a safe save. An older file is removed first rather than truncated,
  // which some file systems would flush to disk on closing.
  ::unlink(fileName.c_str());
  TFileStream file(fileName, fmCreate);
  file.WriteBuffer(png.data(), int64_t(png.size()));
}

// ---- reading ----

namespace {

// Each byte is widened before shifting, since a first byte of 128 or more would not fit a signed
// int after << 24. Four bytes must be readable at p.
uint32_t GetU32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

/// Undoes the filter of one row in place; bpp is the filter's byte distance.
void UnfilterRow(uint8_t filter, uint8_t *row, const uint8_t *prev, size_t n, size_t bpp) {
  // Must run from left to right: a and c are bytes this loop has already restored. For the same
  // reason prev has to be a row that is already unfiltered.
  for (size_t i = 0; i < n; ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0, b = prev ? prev[i] : 0;
    const int c = (prev && i >= bpp) ? prev[i - bpp] : 0;
    switch (filter) {
    case 0: break;
    // The cast wraps modulo 256, the inverse of the writer's subtraction: 250 + 10 gives 4.
    case 1: row[i] = uint8_t(row[i] + a); break;
    case 2: row[i] = uint8_t(row[i] + b); break;
    case 3: row[i] = uint8_t(row[i] + (a + b) / 2); break;
    case 4: row[i] = uint8_t(row[i] + Paeth(a, b, c)); break;
    default: throw EInvalidGraphic("PNG row filter " + std::to_string(filter) + " is not known");
    }
  }
}

} // namespace

TBitmap32 LoadPng(std::span<const uint8_t> png) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0)
    throw EInvalidGraphic("Not a PNG file");
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colourType = 0, interlace = 0;
  std::vector<uint8_t> packed, palette, paletteAlpha;
  // -1 matches no sample, so without a tRNS chunk no pixel becomes transparent.
  int transparentGrey = -1, transparentRgb[3] = {-1, -1, -1};
  bool ended = false;
  for (size_t pos = 8; !ended;) {
    // A chunk takes at least 12 bytes: length, type and checksum of 4 each.
    if (png.size() - pos < 12)
      throw EInvalidGraphic("PNG file ends early");
    const uint32_t length = GetU32(png.data() + pos);
    // Compared by subtraction, so a huge length cannot overflow. It also keeps pos from passing
    // the end of the data, which the unsigned png.size() - pos above relies on.
    if (length > png.size() - pos - 12)
      throw EInvalidGraphic("PNG file ends early");
    const std::string type(reinterpret_cast<const char *>(png.data() + pos + 4), 4);
    const uint8_t *data = png.data() + pos + 8;
    // The header is the first chunk and the only one of its kind.
    if ((pos == 8) != (type == "IHDR"))
      throw EInvalidGraphic("PNG header is missing or repeated");
    if (type == "IHDR") {
      if (length != 13)
        throw EInvalidGraphic("PNG header is damaged");
      width = GetU32(data);
      height = GetU32(data + 4);
      depth = data[8];
      colourType = data[9];
      interlace = data[12];
      // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
      if (width == 0 || height == 0 || uint64_t(width) * height > uint64_t(kMaxPicturePixels))
        throw EInvalidGraphic("PNG picture size is not supported");
      const bool ok = (colourType == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                      (colourType == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
                      ((colourType == 2 || colourType == 4 || colourType == 6) && (depth == 8 || depth == 16));
      if (!ok || data[10] != 0 || data[11] != 0 || interlace > 1)
        throw EInvalidGraphic("PNG colour type or depth is not supported");
    } else if (type == "PLTE") {
      palette.assign(data, data + length);
    } else if (type == "tRNS") {
      // The meaning of tRNS depends on the colour type: a list of alphas for palette entries, or
      // the one grey or RGB value that is transparent. The header's colour type is known by now
      // because IHDR must come first.
      if (colourType == 3)
        paletteAlpha.assign(data, data + length);
      else if (colourType == 0 && length >= 2)
        transparentGrey = data[0] << 8 | data[1];
      else if (colourType == 2 && length >= 6)
        for (int i = 0; i < 3; ++i)
          transparentRgb[i] = data[2 * i] << 8 | data[2 * i + 1];
    } else if (type == "IDAT") {
      // The compressed stream may be split over several IDAT chunks at any byte, so the parts are
      // joined before inflating.
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    } else if (!(type[0] & 0x20)) {
      // A capital first letter (bit 0x20 clear) marks a chunk a decoder must understand. Others,
      // such as gAMA, are skipped.
      throw EInvalidGraphic("PNG chunk " + type + " is not supported");
    }
    pos += size_t(length) + 12;
  }
  if (colourType == 3 && palette.size() < 3)
    throw EInvalidGraphic("PNG file has no palette");

  const size_t channels = colourType == 0 ? 1 : colourType == 2 ? 3 : colourType == 3 ? 1 : colourType == 4 ? 2 : 4;
  const size_t bitsPerPixel = channels * depth;
  // The filters work on whole bytes, so the distance is at least 1: 1-bit grey gives 1, 16-bit
  // RGBA gives 8.
  const size_t bpp = std::max<size_t>(1, bitsPerPixel / 8);
  // The seven passes of Adam7, or the whole picture as one pass.
  struct TPass {
    uint32_t x0, y0, dx, dy;
  };
  static const TPass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  static const TPass kWhole[1] = {{0, 0, 1, 1}};
  const std::span<const TPass> passes = interlace ? std::span<const TPass>(kAdam7) : std::span<const TPass>(kWhole);
  size_t rawSize = 0;
  for (const TPass &p : passes) {
    // Counts the columns the pass reaches, rounded up. With x0 = 4 and dx = 8, a width of 5 gives
    // 1 and a width of 4 gives 0. An empty pass has no bytes in the stream, not even filter bytes.
    const uint64_t w = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
    const uint64_t h = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
    if (w && h)
      rawSize += size_t(h * ((w * bitsPerPixel + 7) / 8 + 1));
  }
  std::vector<uint8_t> raw(rawSize);
  z_stream z{};
  if (inflateInit(&z) != Z_OK)
    throw EInvalidGraphic("Cannot decompress the PNG picture");
  z.next_in = packed.data();
  z.avail_in = uInt(packed.size());
  z.next_out = raw.data();
  z.avail_out = uInt(raw.size());
  const int status = inflate(&z, Z_FINISH);
  const size_t got = raw.size() - z.avail_out;
  inflateEnd(&z);
  // Z_BUF_ERROR and Z_OK are accepted because the output can be full before zlib sees the end of
  // the stream. What decides is that exactly the expected number of bytes came out.
  if ((status != Z_STREAM_END && status != Z_BUF_ERROR && status != Z_OK) || got != raw.size())
    throw EInvalidGraphic("PNG picture data is damaged or short");

  const auto sample = [&](const uint8_t *row, size_t x, size_t channel) -> int {
    if (depth == 16)
      return row[(x * channels + channel) * 2] << 8 | row[(x * channels + channel) * 2 + 1];
    if (depth == 8)
      return row[x * channels + channel];
    // Pixels below 8 bits are packed from the high bits down. At depth 2, pixel 1 of 0xE4 is (0xE4
    // >> 4) & 3 = 2. Only grey and palette pictures get here, with one channel, so channel is not
    // needed.
    const size_t bit = x * depth;
    return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
  };
  // Scales to the full range 0..255: at depth 2 a value of 2 gives 2 * 255 / 3 = 170. At 16 bits
  // the high byte is kept.
  const auto to8 = [&](int v) { return uint8_t(depth == 16 ? v >> 8 : depth == 8 ? v : v * 255 / ((1 << depth) - 1)); };

  TBitmap32 bmp(static_cast<int>(width), static_cast<int>(height));
  size_t offset = 0;
  for (const TPass &p : passes) {
    // The same counts as in the rawSize loop; they must agree for offset to stay within raw.
    const size_t w = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
    const size_t h = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
    if (!w || !h)
      continue;
    const size_t stride = (w * bitsPerPixel + 7) / 8;
    // Each pass is filtered as a picture of its own, so its first row has no row above.
    const uint8_t *prev = nullptr;
    for (size_t y = 0; y < h; ++y) {
      uint8_t *row = raw.data() + offset + 1;
      UnfilterRow(raw[offset], row, prev, stride, bpp);
      for (size_t x = 0; x < w; ++x) {
        uint8_t r, g, b, a = 255;
        switch (colourType) {
        case 0: {
          const int v = sample(row, x, 0);
          r = g = b = to8(v);
          // Compared at the stored depth, before to8, as distinct 16-bit values can share a high
          // byte.
          a = v == transparentGrey ? 0 : 255;
          break;
        }
        case 2: {
          const int v[3] = {sample(row, x, 0), sample(row, x, 1), sample(row, x, 2)};
          r = to8(v[0]), g = to8(v[1]), b = to8(v[2]);
          a = v[0] == transparentRgb[0] && v[1] == transparentRgb[1] && v[2] == transparentRgb[2] ? 0 : 255;
          break;
        }
        case 3: {
          const size_t i = size_t(sample(row, x, 0));
          // All three bytes of the entry must exist: with a 6-byte palette index 1 passes and
          // index 2 throws.
          if (i * 3 + 2 >= palette.size())
            throw EInvalidGraphic("PNG palette index out of range");
          r = palette[i * 3], g = palette[i * 3 + 1], b = palette[i * 3 + 2];
          // tRNS may list fewer alphas than there are colours; the remaining entries are opaque.
          a = i < paletteAlpha.size() ? paletteAlpha[i] : 255;
          break;
        }
        case 4:
          r = g = b = to8(sample(row, x, 0));
          a = to8(sample(row, x, 1));
          break;
        default:
          r = to8(sample(row, x, 0)), g = to8(sample(row, x, 1)), b = to8(sample(row, x, 2));
          a = to8(sample(row, x, 3));
          break;
        }
        // Puts the pixel of the pass at its place in the full picture: with x0 = 1 and dx = 2, x =
        // 3 lands in column 7.
        bmp.SetPixel(int(p.x0 + x * p.dx), int(p.y0 + y * p.dy), Color32(r, g, b, a));
      }
      prev = row;
      offset += stride + 1;
    }
  }
  return bmp;
}
