/*
 * Paints a run-length coded edge drawing over a piece image, cutting pixels away and shading or
 * outlining others. The outline and shade settings are first turned into a style with a table of
 * weakened alphas, which can serve many drawings. The code bytes are then read in one pass, row by
 * row, without a row index, so an operation has to consume its bytes even where its pixels fall
 * outside the bitmap.
 */
#include "uPzPieceTemplate.h"

#include <algorithm>

#include "uPzBitmap32.h"
#include "uPzBlend.h"
#include "uPzJigsawMath.h"

TPzTemplateStyle TPzTemplateStyle::Make(bool outlineMode, TColor outlineColor, uint8_t shade) {
  TPzTemplateStyle style;
  style.OutlineMode = outlineMode;
  style.OutlineColor = Color32(outlineColor);
  // Level 3 gives a factor of 0.7, so alpha 200 becomes 140 and the outline alpha 176 - 51 = 125.
  // Above level 10 both would turn negative, and the clamps hold them at 0.
  const long double factor = 1.0L - 0.1L * shade;
  for (int a = 0; a < 256; ++a)
    style.Alpha[size_t(a)] = uint8_t(std::clamp<int64_t>(RoundHalfEven(factor * a), 0, 255));
  style.OutlineAlpha = uint8_t(std::clamp(176 - 17 * int(shade), 0, 255));
  return style;
}

namespace {

/// Blends every channel toward black by a / 255 and makes the pixel opaque.
inline TColor32 Darken(TColor32 p, uint32_t a) {
  // A channel of 200 with a = 51 keeps 204 / 255 of itself and becomes 160.
  const uint32_t k = 255 - a;
  return 0xFF000000u | (Div255(((p >> 16) & 0xFF) * k) << 16) | (Div255(((p >> 8) & 0xFF) * k) << 8) |
         Div255((p & 0xFF) * k);
}

/// Blends every channel toward white by a / 255 and makes the pixel opaque.
inline TColor32 Lighten(TColor32 p, uint32_t a) {
  // The term w is white's share: a channel of 100 with a = 51 becomes (20400 + 13005) / 255 = 131.
  const uint32_t k = 255 - a, w = 255 * a;
  return 0xFF000000u | (Div255(((p >> 16) & 0xFF) * k + w) << 16) |
         (Div255(((p >> 8) & 0xFF) * k + w) << 8) | Div255((p & 0xFF) * k + w);
}

/// Clips the pixel range [first, last) to [0, width).
inline void ClipSpan(int64_t &first, int64_t &last, int64_t width) {
  // A span wholly outside ends with first >= last, which the loops of the caller take as empty.
  first = std::max<int64_t>(first, 0);
  last = std::min(last, width);
}

} // namespace

void TPzPieceTemplate::PaintTemplate(TBitmap32 &dest, int x0, int y0, int side, bool outlineMode,
                                     TColor outlineColor, uint8_t shade) const {
  PaintTemplate(dest, x0, y0, side, TPzTemplateStyle::Make(outlineMode, outlineColor, shade));
}

void TPzPieceTemplate::PaintTemplate(TBitmap32 &dest, int x0, int y0, int side,
                                     const TPzTemplateStyle &style) const {
  const std::vector<uint8_t> &codes = Codes[(side == 2 || side == 3) ? 1 : 0];
  if (codes.empty())
    return;
  const uint8_t *p = codes.data();
  const uint8_t *const end = p + codes.size();
  const int destW = dest.Width(), destH = dest.Height();
  const int width = Width;
  for (int y = 0; y < Height; ++y) {
    const int64_t iy = int64_t(y0) + y;
    if (iy >= destH)
      return;
    // Above the bitmap row is null: the codes are still read, so that the next row starts at its
    // own bytes, but nothing is written.
    TColor32 *row = iy >= 0 ? dest.ScanLine(int(iy)) : nullptr;
    int x = 0;
    while (x < width) {
      if (p == end)
        return;
      const uint8_t b = *p++;
      int n;
      int64_t first, last;
      // The first byte holds operation and length: 193 to 255 cut 1 to 63 pixels, 129 to 192
      // darken and 65 to 128 lighten 1 to 64, with one alpha byte per pixel. So 131 darkens 3
      // pixels and three bytes follow.
      if (b >= 193) {
        // A cut also clears the pixel after its run; the next operation paints over it.
        n = b - 192;
        first = int64_t(x0) + x;
        last = first + n + 1;
        ClipSpan(first, last, destW);
        if (row)
          for (int64_t i = first; i < last; ++i)
            row[i] = 0;
      } else if (b >= 65) {
        const bool shadeOp = b >= 129;
        n = shadeOp ? b - 128 : b - 64;
        if (end - p < n)
          return;
        if (row && !style.OutlineMode) {
          const int64_t base = int64_t(x0) + x;
          first = base;
          last = base + n;
          ClipSpan(first, last, destW);
          for (int64_t i = first; i < last; ++i) {
            // Indexing from the unclipped base keeps each alpha with its pixel: with base -2 the
            // first painted pixel takes p[2].
            const uint32_t a = style.Alpha[p[i - base]];
            row[i] = shadeOp ? Darken(row[i], a) : Lighten(row[i], a);
          }
        }
        // Skipped even when nothing was painted, as in outline mode, or the alphas would be read
        // as operations.
        p += n;
      } else {
        // Up to 64 the byte is a bare length and the next one picks the kind: 0 leaves the pixels
        // alone, 208 is an outline run and 209 a fringe run with an alpha byte per pixel.
        n = b;
        if (p == end)
          return;
        const uint8_t kind = *p;
        if (kind != 0 && kind != 208 && kind != 209)
          continue; // not an operation: the second byte starts the next one
        ++p;
        if (kind == 208) {
          first = int64_t(x0) + x;
          last = first + n + (style.OutlineMode ? 1 : 0);
          ClipSpan(first, last, destW);
          if (row) {
            if (style.OutlineMode)
              for (int64_t i = first; i < last; ++i)
                row[i] = style.OutlineColor;
            else
              for (int64_t i = first; i < last; ++i)
                row[i] = Darken(row[i], style.OutlineAlpha);
          }
        } else if (kind == 209) {
          if (end - p < n)
            return;
          const int64_t base = int64_t(x0) + x;
          first = base;
          last = base + n;
          ClipSpan(first, last, destW);
          // The fringe replaces the pixel with black; the OR with 32 keeps its alpha at 32 or more
          // even when the style has weakened it to 0.
          if (row)
            for (int64_t i = first; i < last; ++i)
              row[i] = style.OutlineMode ? 0 : TColor32(style.Alpha[p[i - base]] | 32) << 24;
          p += n;
        }
      }
      x += n;
    }
  }
}
