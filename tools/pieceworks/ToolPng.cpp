#include "ToolPng.h"

#include <array>
#include <cstdlib>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "uPzBitmap32.h"
#include "uPzExceptions.h"
#include "uPzStreams.h"

namespace {

void PutU32(std::vector<uint8_t> &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
  PutU32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
  PutU32(out, uint32_t(crc));
}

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
      c[i] = uint8_t(row[i] - pred);
      cost += int8_t(c[i]) < 0 ? -int8_t(c[i]) : int8_t(c[i]);
    }
    if (bestCost < 0 || cost < bestCost) {
      bestCost = cost;
      best = f;
    }
  }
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
    row.swap(prev);
  }
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
    throw EWriteError("Cannot compress the picture for " + fileName);
  packed.resize(packedSize);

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
