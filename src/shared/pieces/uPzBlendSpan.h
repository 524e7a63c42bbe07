#pragma once
// The row kernels that blend the pixels of a piece onto a frame: shared by the drawing
// of pieces at their own size and scaled.
#include "uPzBlend.h"
#include "uPzColors.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace piece_blend {

#ifdef __SSE2__
inline __m128i Div255Epi16(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

/// Four source pixels over four opaque destination ones, each channel
/// Div255(s * sa + d * (255 - sa)), the result opaque (an opaque source pixel gives
/// itself, a transparent one the destination, exactly).
inline __m128i BlendFourOverOpaque(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
  const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
  const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
  const __m128i rLo = Div255Epi16(_mm_add_epi16(
      _mm_mullo_epi16(sLo, aLo), _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, aLo))));
  const __m128i rHi = Div255Epi16(_mm_add_epi16(
      _mm_mullo_epi16(sHi, aHi), _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, aHi))));
  return _mm_or_si128(_mm_packus_epi16(rLo, rHi), _mm_set1_epi32(int(0xFF000000u)));
}
#endif

/// BlendLine at full master alpha for the short spans of a piece row, inlined into the
/// row walk: groups of four opaque source pixels are copied, transparent ones skipped, the
/// rest interpolated over an opaque destination exactly as BlendLine does (a group over a
/// translucent destination and the last pixels go through BlendPixelRaw, where an opaque
/// or empty source pixel needs no call).
inline void BlendSpan(const TColor32 *src, TColor32 *dst, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
    const __m128i sa = _mm_and_si128(s, amask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, amask)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), s);
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF)
      continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, amask), amask)) != 0xFFFF) {
      for (int k = i; k < i + 4; ++k)
        dst[k] = BlendPixelRaw(src[k], dst[k]);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), BlendFourOverOpaque(s, d));
  }
#endif
  for (; i < n; ++i) {
    const TColor32 c = src[i];
    const uint32_t a = c >> 24;
    if (a == 255)
      dst[i] = c;
    else if (a != 0)
      dst[i] = BlendPixelRaw(c, dst[i]);
  }
}

/// Blends the pixels row[columns[i]] (a row of a whole table's image scaled) over dst,
/// taken as they are blended. Where the destination is opaque every group of four is
/// blended without looking at its source alphas first (an opaque pixel gives itself, a
/// transparent one the destination, exactly), so a row of many small pieces costs no
/// mispredicted branch at their edges.
inline void BlendLongSpan(const TColor32 *row, const int32_t *columns, TColor32 *dst, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_set_epi32(int(row[columns[i + 3]]), int(row[columns[i + 2]]), int(row[columns[i + 1]]),
                                    int(row[columns[i]]));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, amask), amask)) != 0xFFFF) {
      for (int k = i; k < i + 4; ++k)
        dst[k] = BlendPixelRaw(row[columns[k]], dst[k]);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), BlendFourOverOpaque(s, d));
  }
#endif
  for (; i < n; ++i)
    dst[i] = BlendPixelRaw(row[columns[i]], dst[i]);
}

/// One span of a piece row: the inlined kernel at full master alpha, BlendLine otherwise.
inline void BlendRow(const TColor32 *src, TColor32 *dst, int n, uint8_t masterAlpha) {
  if (masterAlpha == 255)
    BlendSpan(src, dst, n);
  else
    BlendLine(src, dst, n, masterAlpha);
}

} // namespace piece_blend
