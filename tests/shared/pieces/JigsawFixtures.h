#pragma once

// Small hand-made templates and pictures for the jigsaw core tests.

#include <cstdint>
#include <vector>

#include "uPzBitmap32.h"
#include "uPzPieceTemplate.h"
#include "uPzPieceworks.h"

namespace jigsaw_test {

/// Drawing codes that apply one operation to every pixel of every row: for the alpha
/// operations (shade 129, light 65, fringe 209) each pixel gets alpha.
inline std::vector<uint8_t> UniformCodes(int width, int height, int op, uint8_t alpha = 255) {
  std::vector<uint8_t> codes;
  for (int y = 0; y < height; ++y) {
    int left = width;
    while (left > 0) {
      const int n = left > 64 ? 64 : left;
      if (op == 129 || op == 65) {
        codes.push_back(uint8_t(op - 1 + n));
        codes.insert(codes.end(), size_t(n), alpha);
      } else if (op == 209) {
        codes.push_back(uint8_t(n));
        codes.push_back(209);
        codes.insert(codes.end(), size_t(n), alpha);
      } else { // keep (0) or outline (208)
        codes.push_back(uint8_t(n));
        codes.push_back(uint8_t(op));
      }
      left -= n;
    }
  }
  return codes;
}

inline TPzPieceTemplate MakeTemplate(int width, int height, bool vertical, int presetNo,
                                     std::vector<uint8_t> codes0, std::vector<uint8_t> codes1) {
  TPzPieceTemplate t;
  t.Width = uint16_t(width);
  t.Height = uint16_t(height);
  t.Vertical = vertical;
  t.PresetNo = uint8_t(presetNo);
  t.Codes[0] = std::move(codes0);
  t.Codes[1] = std::move(codes1);
  return t;
}

/// A template whose drawings keep every pixel: the shape is just the margin it adds.
inline TPzPieceTemplate KeepTemplate(int width, int height, bool vertical, int presetNo) {
  return MakeTemplate(width, height, vertical, presetNo, UniformCodes(width, height, 0),
                      UniformCodes(width, height, 0));
}

/// An opaque picture whose pixels all differ: red = x, green = y, blue = 7.
inline TBitmap32 RampPicture(int width, int height) {
  TBitmap32 bmp(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bmp.SetPixel(x, y, Color32(uint8_t(x), uint8_t(y), 7));
  return bmp;
}

inline TBitmap32 SolidPicture(int width, int height, TColor32 color) {
  TBitmap32 bmp(width, height);
  bmp.Clear(color);
  return bmp;
}

} // namespace jigsaw_test
