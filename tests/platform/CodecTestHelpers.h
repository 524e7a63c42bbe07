#pragma once

// Builders of small picture files for the codec tests.

#include <cstdint>
#include <functional>
#include <vector>

#include <gif_lib.h>

#include "uPzBitmap32.h"

inline void Put16(std::vector<uint8_t> &v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
inline void Put32(std::vector<uint8_t> &v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

/// A DIB to build: header fields, what follows the header, and the pixel values.
struct TDibBuild {
  int32_t Width = 0;
  int32_t Height = 0; ///< as written: negative for top-down, doubled for icons by the caller
  uint16_t Bpp = 24;
  uint32_t Compression = 0;
  uint32_t HeaderSize = 40; ///< 12, 40, 108 or 124
  uint32_t ColorsUsed = 0;
  std::vector<uint32_t> Masks;   ///< R, G, B(, A): after a 40-byte header, else inside it
  std::vector<uint32_t> Palette; ///< 0x00RRGGBB entries
  std::vector<uint8_t> Bits;     ///< everything after the palette
};

inline std::vector<uint8_t> MakeDib(const TDibBuild &b) {
  std::vector<uint8_t> v;
  Put32(v, b.HeaderSize);
  if (b.HeaderSize == 12) {
    Put16(v, uint32_t(b.Width));
    Put16(v, uint32_t(b.Height));
    Put16(v, 1);
    Put16(v, b.Bpp);
  } else {
    Put32(v, uint32_t(b.Width));
    Put32(v, uint32_t(b.Height));
    Put16(v, 1);
    Put16(v, b.Bpp);
    Put32(v, b.Compression);
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, b.ColorsUsed);
    Put32(v, 0);
    if (b.HeaderSize == 40) {
      for (uint32_t m : b.Masks)
        Put32(v, m);
    } else {
      for (size_t i = 0; i < 4; ++i)
        Put32(v, i < b.Masks.size() ? b.Masks[i] : 0);
      v.resize(b.HeaderSize, 0); // colour space fields
      if (b.Masks.size() > 4 || v.size() < 56)
        std::abort();
    }
  }
  for (uint32_t c : b.Palette) {
    v.push_back(uint8_t(c));
    v.push_back(uint8_t(c >> 8));
    v.push_back(uint8_t(c >> 16));
    if (b.HeaderSize != 12)
      v.push_back(0);
  }
  v.insert(v.end(), b.Bits.begin(), b.Bits.end());
  return v;
}

/// A bitmap file around MakeDib(b), with the bits' offset right after the palette.
inline std::vector<uint8_t> MakeBmpFile(const TDibBuild &b) {
  const std::vector<uint8_t> dib = MakeDib(b);
  std::vector<uint8_t> v = {'B', 'M'};
  Put32(v, uint32_t(14 + dib.size()));
  Put32(v, 0);
  Put32(v, uint32_t(14 + dib.size() - b.Bits.size()));
  v.insert(v.end(), dib.begin(), dib.end());
  return v;
}

/// Rows of width values of bpp bits each (most significant bits first, 16 and 32 bits
/// little-endian), padded to 4 bytes. value(x, row) gives the value of stored row `row`.
inline std::vector<uint8_t> PackRows(int width, int rows, int bpp,
                                     const std::function<uint32_t(int, int)> &value) {
  const size_t stride = (size_t(width) * size_t(bpp) + 31) / 32 * 4;
  std::vector<uint8_t> v(stride * size_t(rows), 0);
  for (int r = 0; r < rows; ++r) {
    uint8_t *row = v.data() + stride * size_t(r);
    for (int x = 0; x < width; ++x) {
      const uint32_t val = value(x, r);
      if (bpp < 8) {
        const int bit = x * bpp;
        row[bit / 8] |= uint8_t(val << (8 - bpp - bit % 8));
      } else {
        for (int i = 0; i < bpp / 8; ++i)
          row[size_t(x) * size_t(bpp / 8) + size_t(i)] = uint8_t(val >> (8 * i));
      }
    }
  }
  return v;
}

/// A frame for MakeGif.
struct TGifBuild {
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Interlace = false;
  bool LocalMap = false; ///< the colour map goes with the frame rather than the screen
  std::vector<uint32_t> Colors; ///< 0x00RRGGBB, a power of two of them
  int Transparent = -1;
  std::vector<uint8_t> Pixels; ///< Width * Height indices, top row first
};

/// Encodes a one-frame GIF with giflib.
inline std::vector<uint8_t> MakeGif(const TGifBuild &b) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType *gif = EGifOpen(&out, [](GifFileType *g, const GifByteType *p, int n) {
    auto *o = static_cast<std::vector<uint8_t> *>(g->UserData);
    o->insert(o->end(), p, p + n);
    return n;
  }, &error);
  std::vector<GifColorType> colors;
  for (uint32_t c : b.Colors)
    colors.push_back({uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  ColorMapObject *map = GifMakeMapObject(int(colors.size()), colors.data());
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, b.ScreenWidth, b.ScreenHeight, 8, 0, b.LocalMap ? nullptr : map) == GIF_OK;
  if (b.Transparent >= 0) {
    GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, 0, b.Transparent};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, b.Left, b.Top, b.Width, b.Height, b.Interlace,
                              b.LocalMap ? map : nullptr) == GIF_OK;
  // giflib takes the rows in stored order: the interlace passes for an interlaced frame.
  std::vector<int> order;
  if (b.Interlace) {
    for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
      for (int y = start; y < b.Height; y += step)
        order.push_back(y);
  } else {
    for (int y = 0; y < b.Height; ++y)
      order.push_back(y);
  }
  for (int y : order) {
    std::vector<GifPixelType> line(b.Pixels.begin() + y * b.Width, b.Pixels.begin() + (y + 1) * b.Width);
    ok = ok && EGifPutLine(gif, line.data(), b.Width) == GIF_OK;
  }
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(map);
  if (!ok)
    std::abort();
  return out;
}
