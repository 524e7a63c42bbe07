/*
 * Combines rows of non-premultiplied ARGB pixels by copying or by source-over blending.
 * CombineLine chooses between the two by draw mode; with SSE2 a vector loop takes groups of four
 * pixels, and scalar loops finish the row or do all of it without SSE2. BlendPixelRaw holds the
 * rule for one pixel and also serves groups whose destination is not fully opaque. An opaque
 * destination needs only a weighted sum, while a translucent one needs a division by the resulting
 * alpha.
 */
#include "uPzBlend.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

/// Div255 on the two 16-bit lanes of x (each at most 65535 - 383).
inline uint32_t Div255x2(uint32_t x) {
  // Adds 128 to each lane for rounding. The stated limit keeps a lane from carrying into its
  // neighbour: 65152 + 128 + 255 is exactly 65535. A lane of 32640 (255 * 128) gives 128.
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

/// src over an opaque dst with source weight sa (0..255); red and blue share one multiply.
inline TColor32 BlendOverOpaque(TColor32 src, TColor32 dst, uint32_t sa) {
  // The two weights add up to 255, so a lane reaches at most 255 * 255 = 65025, within the limit
  // of Div255x2.
  const uint32_t inv = 255 - sa;
  const uint32_t rb = (src & 0x00FF00FFu) * sa + (dst & 0x00FF00FFu) * inv;
  const uint32_t g = ((src >> 8) & 0xFFu) * sa + ((dst >> 8) & 0xFFu) * inv;
  return 0xFF000000u | Div255x2(rb) | (Div255(g) << 8);
}

// Multiplies the two alphas as fractions of 255: alpha 128 under master alpha 128 becomes 64.
inline TColor32 ScaleAlpha(TColor32 c, uint32_t masterAlpha) {
  return SetAlpha(c, uint8_t(Div255((c >> 24) * masterAlpha)));
}

#ifdef __SSE2__
// The same rounding on eight lanes. The shifts are logical because the lanes hold unsigned values
// above 32767.
inline __m128i Div255Epi16(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

/// Two unpacked pixels (16-bit lanes) of src over dst with per-lane weights a.
inline __m128i LerpEpi16(__m128i s, __m128i d, __m128i a) {
  // The multiply keeps only the low 16 bits, which is enough: with weights adding up to 255
  // neither the products nor their sum exceed 65025.
  const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return Div255Epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inv)));
}

/// Blends groups of four pixels and returns how many it handled; the caller does the
/// rest. kForceAlpha: every source alpha counts as masterAlpha (opaque drawing).
template <bool kForceAlpha>
int BlendLineSse2(const TColor32 *src, TColor32 *dst, int n, uint32_t masterAlpha) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
  const __m128i master = _mm_set1_epi16(short(masterAlpha));
  const bool fullMaster = masterAlpha == 255;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
    if (!kForceAlpha) {
      const __m128i sa = _mm_and_si128(s, amask);
      // The mask has one bit per byte, so 0xFFFF means that all four pixels matched. Four
      // transparent sources leave the destination as it is.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF)
        continue;
      // Four opaque sources replace the destination outright, but only at full master alpha, since
      // a lower one makes them translucent.
      if (fullMaster && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, amask)) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), s);
        continue;
      }
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i));
    // The vector path below assumes an opaque destination and writes alpha 255, so a group with
    // even one other pixel is blended pixel by pixel.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, amask), amask)) != 0xFFFF) {
      for (int k = i; k < i + 4; ++k) {
        const TColor32 c = kForceAlpha ? SetAlpha(src[k], uint8_t(masterAlpha))
                                       : ScaleAlpha(src[k], masterAlpha);
        dst[k] = BlendPixelRaw(c, dst[k]);
      }
      continue;
    }
    const __m128i sLo = _mm_unpacklo_epi8(s, zero);
    const __m128i sHi = _mm_unpackhi_epi8(s, zero);
    __m128i aLo, aHi;
    if (kForceAlpha) {
      aLo = aHi = master;
    } else {
      // Alpha is the top lane of each pixel; 0xFF selects that lane four times, giving every
      // channel its pixel's alpha as weight.
      aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
      aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
      if (!fullMaster) {
        aLo = Div255Epi16(_mm_mullo_epi16(aLo, master));
        aHi = Div255Epi16(_mm_mullo_epi16(aHi, master));
      }
    }
    const __m128i rLo = LerpEpi16(sLo, _mm_unpacklo_epi8(d, zero), aLo);
    const __m128i rHi = LerpEpi16(sHi, _mm_unpackhi_epi8(d, zero), aHi);
    // The lanes narrow back to bytes, and the OR overwrites the blended alpha with 255.
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i),
                     _mm_or_si128(_mm_packus_epi16(rLo, rHi), amask));
  }
  return i;
}
#endif

} // namespace

TColor32 BlendPixelRaw(TColor32 src, TColor32 dst) {
  const uint32_t sa = src >> 24;
  if (sa == 0)
    return dst;
  if (sa == 255)
    return src;
  const uint32_t da = dst >> 24;
  if (da == 255)
    return BlendOverOpaque(src, dst, sa);
  if (da == 0)
    return src;
  // Weights kept 255 times larger so that the colour is rounded once, at the end.
  const uint32_t sw = sa * 255, dw = da * (255 - sa), den = sw + dw, half = den / 2;
  // Half the divisor is added for rounding. Red 255 over red 0, both at alpha 128, has sw 32640,
  // dw 16256 and den 48896, giving red 170 and alpha 192. The divisor cannot be 0, as sa is at
  // least 1 here.
  const uint32_t r = (((src >> 16) & 0xFF) * sw + ((dst >> 16) & 0xFF) * dw + half) / den;
  const uint32_t g = (((src >> 8) & 0xFF) * sw + ((dst >> 8) & 0xFF) * dw + half) / den;
  const uint32_t b = ((src & 0xFF) * sw + (dst & 0xFF) * dw + half) / den;
  return (Div255(den) << 24) | (r << 16) | (g << 8) | b;
}

TColor32 BlendPixel(TColor32 src, TColor32 dst, uint8_t masterAlpha) {
  if (masterAlpha != 255)
    src = ScaleAlpha(src, masterAlpha);
  return BlendPixelRaw(src, dst);
}

void BlendLine(const TColor32 *src, TColor32 *dst, int n, uint8_t masterAlpha) {
  if (masterAlpha == 0 || n <= 0)
    return;
  int i = 0;
#ifdef __SSE2__
  i = BlendLineSse2<false>(src, dst, n, masterAlpha);
#endif
  if (masterAlpha == 255) {
    for (; i < n; ++i)
      dst[i] = BlendPixelRaw(src[i], dst[i]);
  } else {
    for (; i < n; ++i)
      dst[i] = BlendPixelRaw(ScaleAlpha(src[i], masterAlpha), dst[i]);
  }
}

// Replaces the source's own alpha with masterAlpha unless that is 255, when pixels are copied
// whole, alpha included. At 128 even a source pixel of alpha 0 is therefore drawn with weight 128.
void CopyLine(const TColor32 *src, TColor32 *dst, int n, uint8_t masterAlpha) {
  if (masterAlpha == 0 || n <= 0)
    return;
  if (masterAlpha == 255) {
    // Unlike memcpy, memmove allows the two rows to overlap.
    std::memmove(dst, src, size_t(n) * sizeof(TColor32));
    return;
  }
  int i = 0;
#ifdef __SSE2__
  i = BlendLineSse2<true>(src, dst, n, masterAlpha);
#endif
  for (; i < n; ++i)
    dst[i] = BlendPixelRaw(SetAlpha(src[i], masterAlpha), dst[i]);
}

void BlendColorLine(TColor32 color, TColor32 *dst, int n) {
  const uint32_t a = color >> 24;
  if (a == 0 || n <= 0)
    return;
  if (a == 255) {
    std::fill(dst, dst + n, color);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const TColor32 d = dst[i];
    // The colour's alpha is 1..254 by now, so only the destination decides, and opaque pixels go
    // straight to the cheaper blend.
    dst[i] = (d >> 24) == 255 ? BlendOverOpaque(color, d, a) : BlendPixelRaw(color, d);
  }
}

void CombineLine(const TColor32 *src, TColor32 *dst, int n, TDrawMode mode, uint8_t masterAlpha) {
  if (mode == TDrawMode::dmOpaque)
    CopyLine(src, dst, n, masterAlpha);
  else
    BlendLine(src, dst, n, masterAlpha);
}
