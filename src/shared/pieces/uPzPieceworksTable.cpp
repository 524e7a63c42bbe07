// Cutting the pieces at a pixel ratio: the table grid and the piece images at its scale.
#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "uPzPieceworks.h"
#include "uPzPixelRatio.h"
#include "uPzResample.h"

int TPzJigsawPieceCollection::TableCellWidth() const { return DevicePixels(CellWidth(), TableRatio); }
int TPzJigsawPieceCollection::TableCellHeight() const { return DevicePixels(CellHeight(), TableRatio); }

int TPzJigsawPieceCollection::TableMargin(int templateIndex, bool leftOrRight) const {
  const TPzPieceTemplate *t = TemplateOrNull(templateIndex);
  if (!t)
    return 0;
  // As the piece image at the logical scale: half the template's width on the left and
  // right, half its height on the top and bottom.
  return DevicePixels((leftOrRight ? t->Width : t->Height) / 2, TableRatio);
}

TPoint TPzJigsawPieceCollection::TableHome(int column, int row, int left, int top) const {
  return {column * TableCellWidth() - TableMargin(left, true),
          row * TableCellHeight() - TableMargin(top, false)};
}

void TPzJigsawPieceCollection::MakeTableGrid(double ratio) {
  TableRatio = ratio > 0 ? ratio : 1;
  TableGridPicture.Delete();
  if (TableRatio == 1 || PresetIndex < 0)
    return;
  TableGridPicture.SetSize(Columns() * TableCellWidth(), Rows() * TableCellHeight());
  // Shrinking a large photo takes every pixel into account; enlarging is linear.
  const auto draw = [this](const TBitmap32 &from) {
    const bool shrinks = from.Width() > TableGridPicture.Width() || from.Height() > TableGridPicture.Height();
    StretchDraw(TableGridPicture, TableGridPicture.BoundsRect(), from.BoundsRect(), from,
                shrinks ? TResamplerKind::rkLanczos : TResamplerKind::rkLinear);
  };
  if (LentPicture) {
    // Lent only when it draws opaque at full strength.
    if (!TableGridPicture.Empty() && !LentPicture->Empty())
      draw(*LentPicture);
    return;
  }
  TBitmap32 &from = Picture.Empty() ? GridPicture : Picture;
  if (TableGridPicture.Empty() || from.Empty())
    return;
  // Drawn opaque from the picture itself (no copy of it), its settings put back after.
  const TDrawMode oldMode = from.DrawMode;
  const uint8_t oldAlpha = from.MasterAlpha;
  from.DrawMode = TDrawMode::dmOpaque;
  from.MasterAlpha = 255;
  draw(from);
  from.DrawMode = oldMode;
  from.MasterAlpha = oldAlpha;
}

namespace {

/// What the edges do to one pixel of a piece: the result is W + K x the picture's
/// channel, with alpha A; kept premultiplied by A so that cut pixels weigh nothing when
/// the effect is scaled. Laid out as W of the three channels (in the order of their
/// bytes), A, then K of the three and a zero, so that four values go in one step.
struct alignas(16) TEffect {
  float V[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  float &W(int ch) { return V[ch]; }
  float &A() { return V[3]; }
  float &K(int ch) { return V[4 + ch]; }
};

/// One axis of the scaling: for each table pixel the two logical pixels and the weight of
/// the second.
struct TTaps {
  std::vector<int> I0, I1;
  std::vector<float> F;
};

/// Table pixel d of an image whose cell starts at tableCell, for a logical image of
/// logicalLength pixels whose cell starts at logicalCell and scale logical per table pixel.
void MakeTaps(TTaps &t, int tableLength, int tableCell, int logicalLength, int logicalCell, double scale) {
  t.I0.resize(size_t(tableLength));
  t.I1.resize(size_t(tableLength));
  t.F.resize(size_t(tableLength));
  for (int d = 0; d < tableLength; ++d) {
    double u = logicalCell + (d - tableCell + 0.5) * scale - 0.5;
    u = std::clamp(u, 0.0, double(logicalLength - 1));
    const int i0 = int(std::floor(u));
    t.I0[size_t(d)] = i0;
    t.I1[size_t(d)] = std::min(i0 + 1, logicalLength - 1);
    t.F[size_t(d)] = float(u - i0);
  }
}

/// The work of one piece, kept between pieces so that a cut allocates once.
struct TScratch {
  TBitmap32 Probe, Over0, Over1;
  std::vector<TEffect> Effects;
  /// 1 where a pixel and its right, lower and lower-right neighbours leave the picture
  /// as it is (opaque, untouched): the table pixels between them copy the picture.
  std::vector<uint8_t> Plain, PlainPixel;
  /// 1 where those four pixels are all cut away (alpha 0): the table pixels between
  /// them are 0, as the weighted alpha of nothing is.
  std::vector<uint8_t> Cut;
  TTaps X, Y;
};

inline uint32_t Channel(float v) {
  return v <= 0 ? 0u : v >= 255 ? 255u : uint32_t(v + 0.5f);
}

/// The table pixel of picture pixel p between four logical pixels' effects, weighted:
/// the weighted alpha and W and K of each channel, each a sum in the order a, b, c, d,
/// and W + K x p over that alpha. Where the processor adds four floats in one step they
/// go four at a time, the same operations in the same order on each, so the same bits.
inline TColor32 BlendEffects(const TEffect &a, const TEffect &b, const TEffect &c, const TEffect &d, float w00,
                             float w01, float w10, float w11, TColor32 p) {
#if defined(__SSE2__)
  const __m128 m00 = _mm_set1_ps(w00), m01 = _mm_set1_ps(w01), m10 = _mm_set1_ps(w10), m11 = _mm_set1_ps(w11);
  const auto sum = [&](int at) {
    __m128 v = _mm_mul_ps(m00, _mm_load_ps(a.V + at));
    v = _mm_add_ps(v, _mm_mul_ps(m01, _mm_load_ps(b.V + at)));
    v = _mm_add_ps(v, _mm_mul_ps(m10, _mm_load_ps(c.V + at)));
    return _mm_add_ps(v, _mm_mul_ps(m11, _mm_load_ps(d.V + at)));
  };
  const __m128 wa = sum(0), k = sum(4);
  const float alpha = _mm_cvtss_f32(_mm_shuffle_ps(wa, wa, _MM_SHUFFLE(3, 3, 3, 3)));
  if (alpha * 255.0f < 0.5f)
    return 0;
  const float inv = 1.0f / alpha;
  const __m128i bytes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), _mm_setzero_si128()),
                                           _mm_setzero_si128());
  __m128 v = _mm_mul_ps(_mm_add_ps(wa, _mm_mul_ps(k, _mm_cvtepi32_ps(bytes))), _mm_set1_ps(inv));
  // Channel on each: 0 at or below 0, 255 at or above 255, else rounded half up.
  v = _mm_add_ps(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
  const __m128i n = _mm_cvttps_epi32(v);
  const uint32_t rgb = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(n, n), n))) & 0xFFFFFFu;
  return (Channel(alpha * 255.0f) << 24) | rgb;
#else
  const TEffect *e[4] = {&a, &b, &c, &d};
  const float m[4] = {w00, w01, w10, w11};
  const auto sum = [&](int at) { return m[0] * e[0]->V[at] + m[1] * e[1]->V[at] + m[2] * e[2]->V[at] + m[3] * e[3]->V[at]; };
  const float alpha = sum(3);
  if (alpha * 255.0f < 0.5f)
    return 0;
  const float inv = 1.0f / alpha;
  TColor32 result = Channel(alpha * 255.0f) << 24;
  for (int ch = 0; ch < 3; ++ch)
    result |= Channel((sum(ch) + sum(4 + ch) * float((p >> (8 * ch)) & 0xFF)) * inv) << (8 * ch);
  return result;
#endif
}

} // namespace

void TPzJigsawPieceCollection::RenderTablePiece(const TBitmap32 &source, TBitmap32 &dest, int column,
                                                int row, int left, int bottom, int right,
                                                int top) const {
  if (TableRatio == 1) {
    RenderPiece(source, dest, column * CellWidth() - (left >= 0 ? TemplateOrNull(left)->Width / 2 : 0),
                row * CellHeight() - (top >= 0 ? TemplateOrNull(top)->Height / 2 : 0), left, bottom,
                right, top);
    return;
  }
  static thread_local TScratch scratch;
  TScratch &k = scratch;
  // The piece at the logical scale over black and over white: every edge operation makes
  // a channel W + K x p, so the two give W and K for every pixel.
  const auto margin = [&](int index, bool leftOrRight) {
    const TPzPieceTemplate *t = TemplateOrNull(index);
    return t ? (leftOrRight ? t->Width : t->Height) / 2 : 0;
  };
  const int mL = margin(left, true), mT = margin(top, false), mR = margin(right, true),
            mB = margin(bottom, false);
  const int w = CellWidth() + mL + mR, h = CellHeight() + mT + mB;
  if (k.Probe.Width() != w || k.Probe.Height() != h)
    k.Probe.SetSize(w, h);
  k.Probe.Clear(0xFF000000u);
  RenderPiece(k.Probe, k.Over0, 0, 0, left, bottom, right, top);
  k.Probe.Clear(0xFFFFFFFFu);
  RenderPiece(k.Probe, k.Over1, 0, 0, left, bottom, right, top);
  const size_t n = size_t(w) * size_t(h);
  k.Effects.resize(n);
  std::vector<uint8_t> &plain = k.PlainPixel;
  plain.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const TColor32 c0 = k.Over0.Bits()[i], c1 = k.Over1.Bits()[i];
    TEffect &e = k.Effects[i];
    plain[i] = c0 == 0xFF000000u && c1 == 0xFFFFFFFFu;
    // Most pixels are untouched or cut away: their values straight (an untouched one's
    // are the floats the sums below give; a cut one's are zeros, which weigh nothing).
    if (plain[i]) {
      e = TEffect{{0, 0, 0, 1, 1, 1, 1, 0}};
      continue;
    }
    if ((c0 >> 24) == 0) {
      e = TEffect{};
      continue;
    }
    e.A() = float(c0 >> 24) / 255.0f;
    for (int ch = 0; ch < 3; ++ch) {
      const float v0 = float((c0 >> (8 * ch)) & 0xFF), v1 = float((c1 >> (8 * ch)) & 0xFF);
      e.W(ch) = e.A() * v0;
      e.K(ch) = e.A() * (v1 - v0) / 255.0f;
    }
    e.V[7] = 0;
  }
  k.Plain.resize(n);
  k.Cut.resize(n);
  const auto cut = [&](size_t i) { return uint8_t(k.Effects[i].A() == 0); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int x1 = std::min(x + 1, w - 1), y1 = std::min(y + 1, h - 1);
      const size_t i00 = size_t(y) * size_t(w) + size_t(x), i01 = size_t(y) * size_t(w) + size_t(x1),
                   i10 = size_t(y1) * size_t(w) + size_t(x), i11 = size_t(y1) * size_t(w) + size_t(x1);
      k.Plain[i00] = plain[i00] & plain[i01] & plain[i10] & plain[i11];
      k.Cut[i00] = cut(i00) & cut(i01) & cut(i10) & cut(i11);
    }

  const int tmL = TableMargin(left, true), tmT = TableMargin(top, false);
  const int tw = TableCellWidth() + tmL + TableMargin(right, true);
  const int th = TableCellHeight() + tmT + TableMargin(bottom, false);
  MakeTaps(k.X, tw, tmL, w, mL, double(CellWidth()) / TableCellWidth());
  MakeTaps(k.Y, th, tmT, h, mT, double(CellHeight()) / TableCellHeight());
  const TPoint home = TableHome(column, row, left, top);
  if (dest.Width() != tw || dest.Height() != th)
    dest.SetSize(tw, th);
  for (int dy = 0; dy < th; ++dy) {
    const int sy = home.Y + dy;
    const TColor32 *src = sy >= 0 && sy < source.Height() ? source.ScanLine(sy) : nullptr;
    const size_t row0 = size_t(k.Y.I0[size_t(dy)]) * size_t(w), row1 = size_t(k.Y.I1[size_t(dy)]) * size_t(w);
    const TEffect *r0 = &k.Effects[row0], *r1 = &k.Effects[row1];
    const uint8_t *plainRow = &k.Plain[row0], *cutRow = &k.Cut[row0];
    const float fy = k.Y.F[size_t(dy)];
    TColor32 *out = dest.ScanLine(dy);
    for (int dx = 0; dx < tw; ++dx) {
      const int x0 = k.X.I0[size_t(dx)], x1 = k.X.I1[size_t(dx)];
      const int sx = home.X + dx;
      if (cutRow[x0]) {
        out[dx] = 0;
        continue;
      }
      const TColor32 p = src && sx >= 0 && sx < source.Width() ? src[sx] : 0;
      if (plainRow[x0]) {
        out[dx] = p | 0xFF000000u;
        continue;
      }
      const float fx = k.X.F[size_t(dx)];
      const float w00 = (1 - fx) * (1 - fy), w01 = fx * (1 - fy), w10 = (1 - fx) * fy, w11 = fx * fy;
      out[dx] = BlendEffects(r0[x0], r0[x1], r1[x0], r1[x1], w00, w01, w10, w11, p);
    }
  }
}
