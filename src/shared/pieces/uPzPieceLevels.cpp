/*
 * Draws piece images at any scale and keeps ever smaller copies of sprites for drawing zoomed out.
 * LevelForZoom picks a level, and TPzPieceLevels builds the missing copies down to it, each by
 * HalveImage from the one before. TPzScaledDraw then maps device pixels to image pixels: Span
 * works out the visible rectangle and the column table, and RowAt and the drawing loops depend on
 * what it stored, so it has to succeed first. Coded decodes what is visible and hands it to Image.
 */
#include "uPzPieceLevels.h"

#include <algorithm>
#include <cmath>

#include "uPzBitmap32.h"
#include "uPzBlendSpan.h"
#include "uPzJigsawTypes.h"
#include "uPzPieceDraw.h"
#include "uPzRasterClip.h"
#include "uRLE.h"

using namespace piece_blend;

void HalveImage(const TColor32 *src, int w, int h, TColor32 *dst) {
  const int hw = (w + 1) / 2, hh = (h + 1) / 2;
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < hw; ++x) {
      // Four opaque pixels (most of a piece): their plain mean, no division.
      if (2 * x + 1 < w && 2 * y + 1 < h) {
        const TColor32 *top = src + size_t(2 * y) * size_t(w) + size_t(2 * x), *bottom = top + w;
        // The AND of the four pixels has a top byte of 0xFF only when each alpha is 255. The
        // result equals that of the weighted path below: channel values 10, 11, 11, 11 give (43 +
        // 2) >> 2 = 11 in both.
        if ((top[0] & top[1] & bottom[0] & bottom[1]) >> 24 == 0xFF) {
          const auto mean = [&](int shift) {
            return ((((top[0] >> shift) & 0xFF) + ((top[1] >> shift) & 0xFF) + ((bottom[0] >> shift) & 0xFF) +
                     ((bottom[1] >> shift) & 0xFF) + 2) >> 2) << shift;
          };
          dst[size_t(y) * size_t(hw) + size_t(x)] = 0xFF000000u | mean(16) | mean(8) | mean(0);
          continue;
        }
      }
      uint32_t a = 0, r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = 2 * x + dx, sy = 2 * y + dy;
          // Pixels beyond an odd edge add nothing, yet the alpha sum is still divided by 4: a lone
          // opaque corner pixel becomes alpha (255 + 2) / 4 = 64 with its colour unchanged.
          if (sx >= w || sy >= h)
            continue;
          const TColor32 c = src[size_t(sy) * size_t(w) + size_t(sx)];
          const uint32_t ca = c >> 24;
          a += ca;
          r += ((c >> 16) & 0xFF) * ca;
          g += ((c >> 8) & 0xFF) * ca;
          b += (c & 0xFF) * ca;
        }
      TColor32 out = 0;
      // The check avoids a division by zero for fully transparent pixels. An alpha sum of 1 rounds
      // to 0 and is dropped, a sum of 2 rounds to 1 and stays.
      if (a > 0)
        out = ((a + 2) / 4) << 24 | ((r + a / 2) / a) << 16 | ((g + a / 2) / a) << 8 | ((b + a / 2) / a);
      // A pixel whose alpha rounds to nothing is left out of the code string.
      dst[size_t(y) * size_t(hw) + size_t(x)] = (out >> 24) ? out : 0;
    }
}

int LevelForZoom(double zoom) {
  int level = 0;
  // Goes one level down while the next copy would still not be enlarged: zoom 0.3 gives 0.6 for
  // level 1 and 1.2 for level 2, so the answer is 1; zoom 0.25 reaches exactly 1.0 and gives 2.
  while (level < TPzPieceLevels::kMaxLevel && zoom * double(1 << (level + 1)) <= 1.0)
    ++level;
  return level;
}

void TPzPieceLevels::Clear() {
  FLevels.clear();
  FLevels.shrink_to_fit();
  FBytes = 0;
}

// Copies are found by index and rotation alone, so a changed sprite goes unnoticed until Clear. A
// returned pointer may be lost when a deeper level of the same piece and rotation is made, and is
// lost on Clear.
const TPieceLevel *TPzPieceLevels::Level(size_t index, const TPiece &piece, int rotation, int level) {
  const int k = rotation & 3;
  if (level < 1 || level > kMaxLevel || !piece.HasSprite(k))
    return nullptr;
  if (FLevels.size() <= index)
    FLevels.resize(index + 1);
  // Level L is stored at element L - 1, with no gaps, since a deeper level is made only after
  // those before it.
  std::vector<TPieceLevel> &levels = FLevels[index][size_t(k)];
  if (levels.size() >= size_t(level))
    return &levels[size_t(level - 1)];
  // Each missing level is made from the one above it, the decoded sprite for the first.
  int w = piece.RotatedWidth(k), h = piece.RotatedHeight(k);
  if (w <= 0 || h <= 0)
    return nullptr;
  const TColor32 *above = nullptr;
  if (levels.empty()) {
    const std::vector<uint8_t> &code = piece.Sprites[size_t(k)];
    const size_t n = size_t(w) * size_t(h);
    FSprite.resize(n);
    const size_t written = TRLE::DecodeInto(code.data(), code.size(), FSprite.data(), n) / 4;
    // FSprite is reused from piece to piece, so pixels the code string does not reach have to be
    // zeroed.
    std::fill(FSprite.begin() + long(written), FSprite.end(), TColor32(0));
    above = FSprite.data();
  } else {
    w = levels.back().Width;
    h = levels.back().Height;
    above = levels.back().Pixels.data();
  }
  // Growing the vector moves the levels but not their pixel buffers, so above stays valid here and
  // across the push_back below.
  levels.reserve(size_t(level));
  while (levels.size() < size_t(level)) {
    TPieceLevel next;
    // Rounding up keeps the last odd column and row: a 101 x 60 sprite gives 51 x 30, then 26 x
    // 15.
    next.Width = (w + 1) / 2;
    next.Height = (h + 1) / 2;
    next.Pixels.resize(size_t(next.Width) * size_t(next.Height));
    HalveImage(above, w, h, next.Pixels.data());
    FBytes += next.Pixels.size() * sizeof(TColor32);
    levels.push_back(std::move(next));
    w = levels.back().Width;
    h = levels.back().Height;
    above = levels.back().Pixels.data();
  }
  return &levels[size_t(level - 1)];
}

bool TPzScaledDraw::Span(const TBitmap32 &target, int w, int h, double x, double y, double scale) {
  // Written as a negation so that a NaN scale is refused too.
  if (w <= 0 || h <= 0 || !(scale > 0))
    return false;
  const TRect clip = EffectiveClipRect(target);
  // A device pixel is drawn when its centre lies on the image.
  const auto first = [](double edge) { return std::ceil(edge - 0.5); };
  // The ranges are half open, so images that share an edge neither overlap nor leave a gap. With x
  // = 2.3, w = 4 and scale 0.5 the edges 2.3 and 4.3 give device columns 2 and 3.
  FX0 = int(std::max<double>(clip.Left, first(x)));
  FX1 = int(std::min<double>(clip.Right, first(x + w * scale)));
  FY0 = int(std::max<double>(clip.Top, first(y)));
  FY1 = int(std::min<double>(clip.Bottom, first(y + h * scale)));
  if (FX0 >= FX1 || FY0 >= FY1)
    return false;
  FY = y;
  FH = h;
  const size_t n = size_t(FX1 - FX0);
  // The scratch never shrinks, so it may be longer than this span; only the first n entries are
  // current.
  if (FColumns.size() < n)
    FColumns.resize(n);
  if (FStretch.size() < n)
    FStretch.resize(n);
  FInverse = 1 / scale;
  const double start = FX0 + 0.5 - x;
  for (size_t i = 0; i < n; ++i) {
    const int c = int(std::floor((start + double(i)) * FInverse));
    // In the example above columns 2 and 3 take image columns 0 and 2. The clamp catches rounding
    // that would step just outside the image.
    FColumns[i] = std::clamp(c, 0, w - 1);
  }
  return true;
}

int TPzScaledDraw::RowAt(int dy) const {
  return std::clamp(int(std::floor((dy + 0.5 - FY) * FInverse)), 0, FH - 1);
}

void TPzScaledDraw::Coded(TBitmap32 &target, const uint8_t *code, size_t codeBytes, int w, int h, double x,
                          double y, double scale, uint8_t masterAlpha) {
  if (codeBytes == 0 || masterAlpha == 0)
    return;
  // Unscaled and on whole pixels, the code string can be blended without decoding it; the limit of
  // 1e9 keeps the conversions to int in range.
  if (scale == 1 && x == std::floor(x) && y == std::floor(y) && std::fabs(x) < 1e9 && std::fabs(y) < 1e9) {
    BlendCodedSprite(target, code, codeBytes, w, h, int(x), int(y), masterAlpha);
    return;
  }
  if (!Span(target, w, h, x, y, scale))
    return;
  // Decoded only as far as the last row that is drawn.
  const size_t rows = size_t(RowAt(FY1 - 1)) + 1;
  // At scale 0.5 with 10 device rows visible from the top, the last one takes image row 19, so 20
  // rows are decoded however tall the image is.
  const size_t n = rows * size_t(w);
  if (FPixels.size() < n)
    FPixels.resize(n);
  const size_t written = TRLE::DecodeInto(code, codeBytes, FPixels.data(), n) / 4;
  std::fill(FPixels.begin() + long(written), FPixels.begin() + long(n), TColor32(0));
  // Image runs Span again with the shortened height. The rows drawn stay the same, as the last
  // device row's centre lies within the last decoded row.
  Image(target, FPixels.data(), w, int(rows), x, y, scale, masterAlpha);
}

void TPzScaledDraw::Image(TBitmap32 &target, const TColor32 *pixels, int w, int h, double x, double y,
                          double scale, uint8_t masterAlpha) {
  if (masterAlpha == 0 || !Span(target, w, h, x, y, scale))
    return;
  const int n = FX1 - FX0;
  // The rows about to be blended and the image pixels they take, asked for at once: a
  // frame of thousands of small pieces waits on memory more than it computes.
  for (int dy = FY0; dy < FY1; ++dy) {
    __builtin_prefetch(target.ScanLine(dy) + FX0, 1, 3);
    __builtin_prefetch(target.ScanLine(dy) + FX1 - 1, 1, 3);
  }
  const char *first = reinterpret_cast<const char *>(pixels + size_t(RowAt(FY0)) * size_t(w) + FColumns[0]);
  const char *last =
      reinterpret_cast<const char *>(pixels + size_t(RowAt(FY1 - 1)) * size_t(w) + FColumns[size_t(n - 1)]);
  // The test on the distance is decided at the start: a range of 64 KB or more is not prefetched
  // at all.
  for (; last - first < (1 << 16) && first <= last; first += 64) // a piece's, not a table's
    __builtin_prefetch(first, 0, 3);
  // A row of a whole table's image crosses many pieces' edges.
  const bool wide = masterAlpha == 255 && n >= 256;
  for (int dy = FY0; dy < FY1; ++dy) {
    const TColor32 *row = pixels + size_t(RowAt(dy)) * size_t(w);
    // BlendLongSpan looks up the columns itself and takes no master alpha, which is why wide
    // requires 255.
    if (wide) {
      BlendLongSpan(row, FColumns.data(), target.ScanLine(dy) + FX0, n);
      continue;
    }
    for (int i = 0; i < n; ++i)
      FStretch[size_t(i)] = row[FColumns[size_t(i)]];
    BlendRow(FStretch.data(), target.ScanLine(dy) + FX0, n, masterAlpha);
  }
}

void TPzScaledDraw::Shadow(TBitmap32 &target, const uint8_t *alphas, int w, int h, double x, double y,
                           double scale, TColor32 rgb) {
  if (!Span(target, w, h, x, y, scale))
    return;
  const int n = FX1 - FX0;
  // Any alpha in rgb would mix with the shadow's own in the OR below.
  rgb &= 0x00FFFFFFu;
  for (int dy = FY0; dy < FY1; ++dy) {
    const uint8_t *row = alphas + size_t(RowAt(dy)) * size_t(w);
    for (int i = 0; i < n; ++i)
      FStretch[size_t(i)] = rgb | (TColor32(row[FColumns[size_t(i)]]) << 24);
    BlendSpan(FStretch.data(), target.ScanLine(dy) + FX0, n);
  }
}
