#include "upz_blur_shadow.h"

#include <algorithm>
#include <vector>

const std::array<uint8_t, 6400> &ShadowDivTable() {
  static const std::array<uint8_t, 6400> table = [] {
    std::array<uint8_t, 6400> t{};
    for (size_t i = 0; i < t.size(); ++i)
      t[i] = uint8_t(i / 25);
    return t;
  }();
  return table;
}

uint8_t ShadowGrey(uint8_t edgeShade) { return uint8_t(std::min(30 + 5 * int(edgeShade), 255)); }

void MakeShadow(const TColor32 *src, TColor32 *dst, int width, int height, uint8_t r, uint8_t g,
                uint8_t b) {
  if (width <= 0 || height <= 0)
    return;
  const std::array<uint8_t, 6400> &div = ShadowDivTable();
  const TColor32 rgb = Color32(r, g, b, 0);
  const size_t w = size_t(width);
  // Sums of five alphas along each row, then running sums of five such rows: the same
  // integers as summing every window, in a few additions per pixel.
  static thread_local std::vector<uint16_t> rowSums;
  static thread_local std::vector<uint16_t> window;
  rowSums.resize(w * size_t(height));
  window.assign(w, 0);
  for (int y = 0; y < height; ++y) {
    const TColor32 *in = src + size_t(y) * w;
    uint16_t *out = rowSums.data() + size_t(y) * w;
    // sum holds the alphas of columns x - 2 .. x + 2 that lie inside the row.
    uint32_t sum = 0;
    for (int x = 0; x < std::min(2, width); ++x)
      sum += in[x] >> 24;
    const int bodyEnd = width - 2; // below it, x + 2 lies inside the row
    int x = 0;
    for (; x < std::min(3, bodyEnd); ++x) {
      sum += in[x + 2] >> 24;
      out[x] = uint16_t(sum);
    }
    for (; x < bodyEnd; ++x) {
      sum += (in[x + 2] >> 24) - (in[x - 3] >> 24);
      out[x] = uint16_t(sum);
    }
    for (; x < width; ++x) {
      if (x + 2 < width)
        sum += in[x + 2] >> 24;
      if (x >= 3)
        sum -= in[x - 3] >> 24;
      out[x] = uint16_t(sum);
    }
  }
  uint16_t *win = window.data();
  for (int y = 0; y < std::min(2, height); ++y) {
    const uint16_t *row = rowSums.data() + size_t(y) * w;
    for (size_t x = 0; x < w; ++x)
      win[x] = uint16_t(win[x] + row[x]);
  }
  for (int y = 0; y < height; ++y) {
    if (y + 2 < height) {
      const uint16_t *row = rowSums.data() + size_t(y + 2) * w;
      for (size_t x = 0; x < w; ++x)
        win[x] = uint16_t(win[x] + row[x]);
    }
    if (y - 3 >= 0) {
      const uint16_t *row = rowSums.data() + size_t(y - 3) * w;
      for (size_t x = 0; x < w; ++x)
        win[x] = uint16_t(win[x] - row[x]);
    }
    TColor32 *out = dst + size_t(y) * w;
    for (size_t x = 0; x < w; ++x)
      out[x] = (TColor32(div[win[x]]) << 24) | rgb;
  }
}

void MakeShadowInPlace(TColor32 *pixels, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  if (width <= 0 || height <= 0)
    return;
  const std::array<uint8_t, 6400> &div = ShadowDivTable();
  const TColor32 rgb = Color32(r, g, b, 0);
  const size_t w = size_t(width), count = w * size_t(height);
  for (size_t i = 0; i < count; ++i)
    pixels[i] = (pixels[i] & 0xFF000000u) | rgb;
  // Per row: the alphas of the four other window rows per column (two blurred rows above,
  // two untouched rows below), then the live current row.
  std::vector<uint32_t> others(w + 4, 0);
  auto alpha = [&](int x, int y) -> uint32_t {
    return (x < 0 || y < 0 || x >= width || y >= height) ? 0 : pixels[size_t(y) * w + size_t(x)] >> 24;
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      others[size_t(x) + 2] = alpha(x, y - 2) + alpha(x, y - 1) + alpha(x, y + 1) + alpha(x, y + 2);
    // others[x .. x + 4] are the columns x - 2 .. x + 2; the ends are zero padding.
    uint32_t otherSum = others[0] + others[1] + others[2] + others[3] + others[4];
    TColor32 *row = pixels + size_t(y) * w;
    for (int x = 0; x < width; ++x) {
      if (x > 0)
        otherSum = otherSum - others[size_t(x) - 1] + others[size_t(x) + 4];
      uint32_t sum = otherSum;
      for (int dx = -2; dx <= 2; ++dx)
        sum += alpha(x + dx, y);
      row[x] = (TColor32(div[sum]) << 24) | rgb;
    }
  }
}

void MakeShadowWithRadius(const TColor32 *src, TColor32 *dst, int width, int height, uint8_t r,
                          uint8_t g, uint8_t b, int radius) {
  if (radius == 2) {
    MakeShadow(src, dst, width, height, r, g, b);
    return;
  }
  if (width <= 0 || height <= 0)
    return;
  radius = std::max(radius, 0);
  const TColor32 rgb = Color32(r, g, b, 0);
  const size_t w = size_t(width);
  const uint32_t count = uint32_t(2 * radius + 1) * uint32_t(2 * radius + 1);
  // Sums of the alphas along each row within the radius, then of those sums down the
  // columns: every window's sum of alphas, pixels outside the image counting as 0.
  static thread_local std::vector<uint32_t> rowSums, column;
  rowSums.resize(w * size_t(height));
  for (int y = 0; y < height; ++y) {
    const TColor32 *in = src + size_t(y) * w;
    uint32_t *out = rowSums.data() + size_t(y) * w;
    uint32_t sum = 0;
    for (int x = 0; x < std::min(radius, width); ++x)
      sum += in[x] >> 24;
    for (int x = 0; x < width; ++x) {
      if (x + radius < width)
        sum += in[x + radius] >> 24;
      if (x - radius - 1 >= 0)
        sum -= in[x - radius - 1] >> 24;
      out[x] = sum;
    }
  }
  column.assign(w, 0);
  for (int y = 0; y < std::min(radius, height); ++y)
    for (size_t x = 0; x < w; ++x)
      column[x] += rowSums[size_t(y) * w + x];
  for (int y = 0; y < height; ++y) {
    if (y + radius < height)
      for (size_t x = 0; x < w; ++x)
        column[x] += rowSums[size_t(y + radius) * w + x];
    if (y - radius - 1 >= 0)
      for (size_t x = 0; x < w; ++x)
        column[x] -= rowSums[size_t(y - radius - 1) * w + x];
    TColor32 *out = dst + size_t(y) * w;
    for (size_t x = 0; x < w; ++x)
      out[x] = rgb | (TColor32(column[x] / count) << 24);
  }
}
