/*
 * Scales one bitmap into another by treating the two axes separately. StretchDraw clips the
 * request, has MapAxis turn each axis into an AxisMap of source runs and weights, and passes both
 * maps to a drawing routine. DrawNearest only picks pixels; DrawFiltered takes horizontally
 * filtered rows from RowCache and mixes them vertically. Filtering works on premultiplied float
 * pixels, which Unpremultiply converts back just before CombineLine blends the finished row into
 * the destination. PixelFS uses the same pixel arithmetic to sample one fractional position.
 */
#include "uPzResample.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "uPzBlend.h"
#include "uPzRasterClip.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A premultiplied pixel in floats: alpha 0..255 and each colour channel times alpha,
// lanes in memory order b, g, r, a.
#ifdef __SSE2__
struct V4 {
  __m128 v;
};

inline V4 Zero4() { return {_mm_setzero_ps()}; }
inline V4 Mul4(float w, V4 p) { return {_mm_mul_ps(_mm_set1_ps(w), p.v)}; }
inline V4 MulAdd4(V4 acc, float w, V4 p) { return {_mm_add_ps(acc.v, Mul4(w, p).v)}; }

// Widens the four bytes to floats and multiplies the colour lanes by alpha, leaving alpha itself
// as it is: 0x80FF0000 becomes r = 255 * 128 = 32640 with a = 128.
inline V4 Premultiply(TColor32 c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i px = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c)), zero), zero);
  const __m128 v = _mm_cvtepi32_ps(px);
  const __m128 p = _mm_mul_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
  const __m128 colour = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  return {_mm_or_ps(_mm_and_ps(colour, p), _mm_andnot_ps(colour, v))};
}

inline TColor32 Unpremultiply(V4 p) {
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 colour = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 a = _mm_shuffle_ps(p.v, p.v, _MM_SHUFFLE(3, 3, 3, 3));
  // An alpha that rounds to 0 (or is NaN) gives the pixel 0.
  const __m128 keep = _mm_cmpge_ps(a, _mm_set1_ps(0.5f));
  // A zero alpha gives infinity or NaN lanes here; the keep mask clears the whole pixel later, so
  // no branch is needed.
  const __m128 inv = _mm_div_ps(one, a);
  __m128 c = _mm_mul_ps(p.v, _mm_or_ps(_mm_and_ps(colour, inv), _mm_andnot_ps(colour, one)));
  // max before min turns NaN into 0.
  c = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  __m128i i = _mm_cvtps_epi32(_mm_and_ps(c, keep));
  i = _mm_packs_epi32(i, i);
  return TColor32(_mm_cvtsi128_si32(_mm_packus_epi16(i, i)));
}
#else
struct V4 {
  float b, g, r, a;
};

inline V4 Zero4() { return {0, 0, 0, 0}; }
inline V4 Mul4(float w, V4 p) { return {w * p.b, w * p.g, w * p.r, w * p.a}; }
inline V4 MulAdd4(V4 acc, float w, V4 p) {
  return {acc.b + w * p.b, acc.g + w * p.g, acc.r + w * p.r, acc.a + w * p.a};
}

inline V4 Premultiply(TColor32 c) {
  const float a = float(c >> 24);
  return {float(c & 0xFF) * a, float((c >> 8) & 0xFF) * a, float((c >> 16) & 0xFF) * a, a};
}

// Lanczos weights can be negative, so a filtered channel may fall below 0 or pass 255; both ends
// are clamped before rounding.
inline uint32_t ClampChannel(float v) {
  // Written so that NaN ends up 0.
  return v > 0.0f ? uint32_t(std::lrint(std::min(v, 255.0f))) : 0u;
}

inline TColor32 Unpremultiply(V4 p) {
  if (!(p.a >= 0.5f))
    return 0;
  const float inv = 1.0f / p.a;
  return (ClampChannel(p.a) << 24) | (ClampChannel(p.r * inv) << 16) |
         (ClampChannel(p.g * inv) << 8) | ClampChannel(p.b * inv);
}
#endif

/// How one axis of the destination maps onto the source: for each drawn destination index
/// a run of source indices and their weights.
struct AxisMap {
  int first = 0; ///< first destination index drawn
  int count = 0; ///< destination indices drawn
  int srcMin = 0, srcMax = 0; ///< source indices used, inclusive
  int maxTaps = 0;
  std::vector<int> srcFirst; ///< per destination index
  std::vector<int> offset;   ///< into weights, count + 1 entries
  std::vector<float> weights;

  int Taps(int j) const { return offset[size_t(j) + 1] - offset[size_t(j)]; }
};

/// Builds the mapping of destination indices [clipLo, clipHi) for a destination span
/// starting at d0 of length dLen showing the source span at s0 of length sLen, of which
/// [vLo, vHi) may be read. False when no destination index is drawn.
bool MapAxis(int64_t clipLo, int64_t clipHi, int64_t d0, int64_t dLen, int64_t s0, int64_t sLen,
             int64_t vLo, int64_t vHi, TResamplerKind kind, AxisMap &m) {
  // Finds the source index under the centre of d in integers, so pixel borders suffer no rounding
  // error. With 2 source pixels shown over 4, indices 0..3 give 2/8, 6/8, 10/8 and 14/8, that is
  // 0, 0, 1, 1. The doubled product of two spans can pass 64 bits, hence __int128. The division
  // truncates, which equals a floor because d is not below d0.
  const auto nearest = [&](int64_t d) {
    const __int128 num = __int128(2 * (d - d0) + 1) * sLen;
    return int64_t(s0 + int64_t(num / (2 * __int128(dLen))));
  };
  // nearest does not decrease as d grows, so the indices that land in [vLo, vHi) form one
  // contiguous run, found by walking up from clipLo.
  int64_t a = clipLo;
  while (a < clipHi && nearest(a) < vLo)
    ++a;
  int64_t b = a;
  while (b < clipHi && nearest(b) < vHi)
    ++b;
  if (a >= b)
    return false;
  m.first = int(a);
  m.count = int(b - a);
  m.srcFirst.assign(size_t(m.count), 0);
  m.offset.assign(size_t(m.count) + 1, 0);
  m.weights.clear();
  m.maxTaps = 0;
  // Source pixels per destination pixel. When shrinking, the Lanczos kernel widens by the same
  // factor: 8 pixels into 4 gives a scale of 2 and a radius of 6.
  const double scale = double(sLen) / double(dLen);
  const double filterScale = std::max(1.0, scale);
  const double radius = 3.0 * filterScale;
  for (int j = 0; j < m.count; ++j) {
    const int64_t d = a + j;
    const int64_t near = nearest(d);
    // With 2 pixels shown over 4, index 1 lands at 1.5 * 0.5 - 0.5 = 0.25, so linear weighs source
    // pixels 0 and 1 by 0.75 and 0.25.
    const double c = double(s0) + (double(d - d0) + 0.5) * scale - 0.5;
    int64_t first = near;
    const size_t start = m.weights.size();
    switch (kind) {
    case TResamplerKind::rkNearest:
      m.weights.push_back(1.0f);
      break;
    case TResamplerKind::rkLinear: {
      const int64_t i0 = int64_t(std::floor(c));
      const float f = float(c - double(i0));
      if (i0 < vLo || f <= 0.0f) {
        first = std::max(i0, vLo);
        m.weights.push_back(1.0f);
      } else if (i0 + 1 >= vHi) {
        first = vHi - 1;
        m.weights.push_back(1.0f);
      } else {
        first = i0;
        m.weights.push_back(1.0f - f);
        m.weights.push_back(f);
      }
      break;
    }
    case TResamplerKind::rkLanczos: {
      const int64_t lo = std::max(int64_t(std::ceil(c - radius)), vLo);
      const int64_t hi = std::min(int64_t(std::floor(c + radius)), vHi - 1);
      double sum = 0;
      for (int64_t i = lo; i <= hi; ++i)
        sum += Lanczos3((double(i) - c) / filterScale);
      // Without a usable weight sum the nearest pixel is taken, as first still holds near. This
      // also avoids dividing by a sum close to zero.
      if (lo > hi || !(sum > 1e-9)) {
        m.weights.push_back(1.0f);
        break;
      }
      first = lo;
      // Dividing by the sum makes the weights add up to 1, so a flat colour keeps its value even
      // where taps were cut off at vLo or vHi.
      for (int64_t i = lo; i <= hi; ++i)
        m.weights.push_back(float(Lanczos3((double(i) - c) / filterScale) / sum));
      break;
    }
    }
    const int taps = int(m.weights.size() - start);
    m.srcFirst[size_t(j)] = int(first);
    m.offset[size_t(j) + 1] = int(m.weights.size());
    m.maxTaps = std::max(m.maxTaps, taps);
  }
  m.srcMin = INT_MAX;
  m.srcMax = INT_MIN;
  for (int j = 0; j < m.count; ++j) {
    m.srcMin = std::min(m.srcMin, m.srcFirst[size_t(j)]);
    m.srcMax = std::max(m.srcMax, m.srcFirst[size_t(j)] + m.Taps(j) - 1);
  }
  return true;
}

// Both maps hold single taps of weight 1 here, so the weights are ignored and pixels are picked as
// they are, without a trip through premultiplied floats.
void DrawNearest(TBitmap32 &dst, const TBitmap32 &src, const AxisMap &mx, const AxisMap &my) {
  std::vector<TColor32> row(size_t(mx.count));
  for (int j = 0; j < my.count; ++j) {
    const TColor32 *s = src.ScanLine(my.srcFirst[size_t(j)]);
    for (int i = 0; i < mx.count; ++i)
      row[size_t(i)] = s[mx.srcFirst[size_t(i)]];
    CombineLine(row.data(), dst.ScanLine(my.first + j) + mx.first, mx.count, src.DrawMode,
                src.MasterAlpha);
  }
}

/// Filters source rows horizontally on demand, keeping the last few.
class RowCache {
public:
  // Tag -1 marks an empty slot, since source rows count from 0. slots must be at least 1 because
  // Row divides by it.
  RowCache(const TBitmap32 &src, const AxisMap &mx, int slots)
      : FSrc(src), FMx(mx), FTags(size_t(slots), -1),
        FRows(size_t(slots) * size_t(mx.count)), FPrem(size_t(mx.srcMax - mx.srcMin + 1)) {}

  // Row sy lives in slot sy mod slots, so as many consecutive rows as there are slots can be held
  // together. The returned pointer holds its row until another row sharing the slot is requested.
  const V4 *Row(int sy) {
    const size_t slot = size_t(sy) % FTags.size();
    V4 *out = FRows.data() + slot * size_t(FMx.count);
    if (FTags[slot] != sy) {
      FTags[slot] = sy;
      Filter(FSrc.ScanLine(sy), out);
    }
    return out;
  }

private:
  void Filter(const TColor32 *s, V4 *out) {
    const int base = FMx.srcMin;
    for (int i = base; i <= FMx.srcMax; ++i)
      FPrem[size_t(i - base)] = Premultiply(s[i]);
    const float *w = FMx.weights.data();
    for (int j = 0; j < FMx.count; ++j) {
      const V4 *p = FPrem.data() + (FMx.srcFirst[size_t(j)] - base);
      const int taps = FMx.Taps(j);
      V4 acc = Mul4(w[0], p[0]);
      for (int k = 1; k < taps; ++k)
        acc = MulAdd4(acc, w[k], p[k]);
      w += taps;
      out[j] = acc;
    }
  }

  const TBitmap32 &FSrc;
  const AxisMap &FMx;
  std::vector<int> FTags;
  std::vector<V4> FRows;
  std::vector<V4> FPrem;
};

void DrawFiltered(TBitmap32 &dst, const TBitmap32 &src, const AxisMap &mx, const AxisMap &my) {
  // Each destination row reads at most maxTaps source rows, and consecutive rows overlap,
  // so keeping maxTaps filtered rows filters each source row once. Past 64 MiB of rows
  // some are filtered again instead.
  const int affordable = int(std::max<int64_t>(2, (int64_t(64) << 20) / (int64_t(mx.count) * 16)));
  RowCache cache(src, mx, std::clamp(my.maxTaps, 1, affordable));
  std::vector<V4> acc(size_t(mx.count));
  std::vector<TColor32> row(size_t(mx.count));
  const float *w = my.weights.data();
  for (int j = 0; j < my.count; ++j) {
    const int taps = my.Taps(j);
    const int sy = my.srcFirst[size_t(j)];
    // A lone tap has weight 1 with each resampler (Lanczos divides it by itself), so w[0] need not
    // be applied.
    if (taps == 1) {
      const V4 *r0 = cache.Row(sy);
      for (int i = 0; i < mx.count; ++i)
        row[size_t(i)] = Unpremultiply(r0[i]);
    } else if (taps == 2) {
      const V4 *r0 = cache.Row(sy);
      const V4 *r1 = cache.Row(sy + 1);
      const float w0 = w[0], w1 = w[1];
      for (int i = 0; i < mx.count; ++i)
        row[size_t(i)] = Unpremultiply(MulAdd4(Mul4(w0, r0[i]), w1, r1[i]));
    } else {
      std::fill(acc.begin(), acc.end(), Zero4());
      // Uses one cached row at a time, so it still works when there are fewer slots than taps and
      // a later row overwrites an earlier one.
      for (int k = 0; k < taps; ++k) {
        const V4 *r = cache.Row(sy + k);
        const float wk = w[k];
        for (int i = 0; i < mx.count; ++i)
          acc[size_t(i)] = MulAdd4(acc[size_t(i)], wk, r[i]);
      }
      for (int i = 0; i < mx.count; ++i)
        row[size_t(i)] = Unpremultiply(acc[size_t(i)]);
    }
    w += taps;
    CombineLine(row.data(), dst.ScanLine(my.first + j) + mx.first, mx.count, src.DrawMode,
                src.MasterAlpha);
  }
}

} // namespace

double Lanczos3(double x) {
  x = std::fabs(x);
  if (x < 1e-12)
    return 1.0;
  if (x >= 3.0)
    return 0.0;
  // At x = 1.5 this is 3 * -1 * 1 / 22.2, about -0.135: the second lobe is negative, which
  // sharpens edges but can overshoot.
  const double px = std::numbers::pi * x;
  return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

void StretchDraw(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect, const TBitmap32 &src) {
  StretchDraw(dst, dstRect, srcRect, src, src.Resampler);
}

void StretchDraw(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect, const TBitmap32 &src,
                 TResamplerKind resampler) {
  if (dst.Empty() || src.Empty() || src.MasterAlpha == 0)
    return;
  const int64_t dW = int64_t(dstRect.Right) - dstRect.Left;
  const int64_t dH = int64_t(dstRect.Bottom) - dstRect.Top;
  const int64_t sW = int64_t(srcRect.Right) - srcRect.Left;
  const int64_t sH = int64_t(srcRect.Bottom) - srcRect.Top;
  if (dW <= 0 || dH <= 0 || sW <= 0 || sH <= 0)
    return;
  const TRect valid = IntersectRect(srcRect, src.BoundsRect());
  const TRect clip = IntersectRect(EffectiveClipRect(dst), dstRect);
  if (valid.IsEmpty() || clip.IsEmpty())
    return;
  AxisMap mx, my;
  if (!MapAxis(clip.Left, clip.Right, dstRect.Left, dW, srcRect.Left, sW, valid.Left, valid.Right,
               resampler, mx) ||
      !MapAxis(clip.Top, clip.Bottom, dstRect.Top, dH, srcRect.Top, sH, valid.Top, valid.Bottom,
               resampler, my))
    return;
  // When a bitmap is drawn into itself, rows already written would be read back as source, so the
  // reading is done from a copy.
  std::optional<TBitmap32> copy;
  const TBitmap32 *from = &src;
  if (from == &dst)
    from = &copy.emplace(src);
  if (resampler == TResamplerKind::rkNearest)
    DrawNearest(dst, *from, mx, my);
  else
    DrawFiltered(dst, *from, mx, my);
  dst.Changed();
}

// Bilinear sample with pixel centres at whole coordinates. Within the accepted range at least one
// of the four neighbours lies in the bitmap.
TColor32 TBitmap32::PixelFS(float x, float y) const {
  // Also rejects NaN.
  if (!(x > -1.0f && y > -1.0f && x < float(FWidth) && y < float(FHeight)))
    return 0;
  const float fx0 = std::floor(x), fy0 = std::floor(y);
  const int x0 = int(fx0), y0 = int(fy0);
  const float fx = x - fx0, fy = y - fy0;
  // In the same order as the pixels in c. With fx = 0.25 and fy = 0.5 the weights are 0.375,
  // 0.125, 0.375 and 0.125.
  const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
  const TColor32 c[4] = {PixelS(x0, y0), PixelS(x0 + 1, y0), PixelS(x0, y0 + 1),
                         PixelS(x0 + 1, y0 + 1)};
  V4 acc = Zero4();
  for (int k = 0; k < 4; ++k)
    acc = MulAdd4(acc, w[k], Premultiply(c[k]));
  return Unpremultiply(acc);
}
