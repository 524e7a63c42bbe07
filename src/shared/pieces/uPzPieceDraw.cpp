/*
 * Turns the run-length coded sprites of jigsaw pieces into pixels and shadows and blends them onto
 * a frame. One path decodes a sprite into a shared work bitmap and draws that; the other walks the
 * code string and blends its literal pixels from where they lie. A sprite missing in a rotation is
 * turned from another and coded again, and a missing shadow is blurred from a sprite and kept in
 * the piece as alphas, so later draws reuse both. A code record is a count word followed either by
 * one zero word, for that many zero pixels, or by that many literal pixels.
 */
#include "uPzPieceDraw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "uPzBitmap32.h"
#include "uPzBlend.h"
#include "uPzBlendSpan.h"
#include "uPzRasterClip.h"
#include "uPzJigsawTypes.h"
#include "uPzQuarterTurn.h"
#include "uRLE.h"
#include "uPzPixelRatio.h"
#include "upz_blur_shadow.h"

using namespace piece_blend;

namespace {

/// Sizes work without clearing it when the size is already right.
void FitWork(TBitmap32 &work, int w, int h) {
  // A bitmap that already fits keeps the previous piece's pixels, so the caller has to write all w
  // x h of them before drawing.
  if (work.Width() != w || work.Height() != h)
    work.SetSize(w, h);
}

} // namespace

void DrawPieceSprite(TBitmap32 &target, TBitmap32 &work, const TPiece &piece, uint8_t masterAlpha) {
  const int k = piece.Rotation & 3;
  const std::vector<uint8_t> &sprite = piece.Sprites[size_t(k)];
  if (sprite.empty())
    return;
  const int w = piece.RotatedWidth(k), h = piece.RotatedHeight(k);
  FitWork(work, w, h);
  if (work.Empty())
    return;
  const size_t n = size_t(w) * size_t(h);
  const size_t written = TRLE::DecodeInto(sprite.data(), sprite.size(), work.Bits(), n) / 4;
  // The code string may end before the image does; without this fill the tail would show what the
  // work bitmap held before.
  std::fill(work.Bits() + written, work.Bits() + n, TColor32(0));
  work.DrawMode = TDrawMode::dmBlend;
  work.MasterAlpha = masterAlpha;
  target.Draw(piece.X, piece.Y, work);
  // The work bitmap is shared between draws, so a weight such as 128 must not stay behind for its
  // next user.
  work.MasterAlpha = 255;
}

bool DecodePieceSprite(const TPiece &piece, int rotation, TColor32 *dest) {
  const int k = rotation & 3;
  const int w = piece.RotatedWidth(k), h = piece.RotatedHeight(k);
  if (w <= 0 || h <= 0)
    return false;
  // A quarter turn swaps the sides but keeps their product, so n fits the sprite of any rotation
  // and decode serves both cases below.
  const size_t n = size_t(w) * size_t(h);
  const auto decode = [n](const std::vector<uint8_t> &sprite, TColor32 *into) {
    const size_t written = TRLE::DecodeInto(sprite.data(), sprite.size(), into, n) / 4;
    std::fill(into + written, into + n, TColor32(0));
  };
  if (piece.HasSprite(k)) {
    decode(piece.Sprites[size_t(k)], dest);
    return true;
  }
  // Turned on from the first rotation that has a sprite.
  for (int from = 0; from < 4; ++from) {
    if (!piece.HasSprite(from))
      continue;
    std::vector<TColor32> kept(n);
    decode(piece.Sprites[size_t(from)], kept.data());
    // The turn still needed is taken modulo 4: from rotation 3 to 0 it is -3 & 3 = 1 quarter turn.
    // The source has a buffer of its own because dest receives the turned image.
    TurnQuarters(kept.data(), piece.RotatedWidth(from), piece.RotatedHeight(from), (k - from) & 3,
                 dest);
    return true;
  }
  return false;
}

void EnsurePieceSprite(TPiece &piece, int rotation) {
  const int k = rotation & 3;
  if (piece.HasSprite(k))
    return;
  // Sides are raised to at least 0 before the conversion to size_t, where a negative one would
  // become huge.
  std::vector<TColor32> pixels(size_t(std::max(piece.Width, 0)) * size_t(std::max(piece.Height, 0)));
  // Rotation k has no sprite at this point, so the decoding always takes its turning path; when it
  // fails, the piece is left unchanged.
  if (pixels.empty() || !DecodePieceSprite(piece, k, pixels.data()))
    return;
  TRLE coder;
  coder.Encode(pixels.data(), pixels.size() * sizeof(TColor32));
  piece.Sprites[size_t(k)] = coder.CodedBytes();
  piece.SpriteSizes[size_t(k)] = int32_t(coder.CodedSize());
}

void KeepShadowAlphas(const TColor32 *pixels, size_t count, std::vector<uint8_t> &alphas) {
  alphas.resize(count);
  for (size_t i = 0; i < count; ++i)
    alphas[i] = uint8_t(pixels[i] >> 24);
}

// Takes one of two routes, chosen by ShadowRadius, and stores the result in Shadows. An existing
// shadow is never remade, so a new edgeShade or tableRatio has no effect on it.
void EnsurePieceShadow(TPiece &piece, int rotation, uint8_t edgeShade, double tableRatio) {
  const int k = rotation & 3;
  if (piece.HasShadow(k))
    return;
  const int w = piece.RotatedWidth(k), h = piece.RotatedHeight(k);
  if (w <= 0 || h <= 0)
    return;
  const size_t n = size_t(w) * size_t(h);
  if (piece.ShadowRadius > 0) {
    // The blur the cut at a ratio uses, from the sprite of the rotation (turned from
    // another rotation's when it has none): the alphas the cut would have kept.
    static thread_local std::vector<TColor32> sprite, blurred;
    // The two buffers belong to the thread and keep their capacity, so making many shadows in a
    // row seldom allocates.
    sprite.resize(n);
    blurred.resize(n);
    if (!DecodePieceSprite(piece, k, sprite.data()))
      return;
    // The colour is passed as zero because only the alphas are kept; drawing adds the grey.
    MakeShadowWithRadius(sprite.data(), blurred.data(), w, h, 0, 0, 0, piece.ShadowRadius);
    KeepShadowAlphas(blurred.data(), n, piece.Shadows[size_t(k)]);
    piece.ShadowPixels = int32_t(n);
    return;
  }
  // Unlike the route above, this one does not turn another rotation's sprite: without a sprite in
  // rotation k no shadow is made, and the draw methods then find the buffer too short and draw
  // nothing.
  if (!piece.HasSprite(k))
    return;
  std::vector<TColor32> shadow(n, 0);
  const std::vector<uint8_t> &sprite = piece.Sprites[size_t(k)];
  TRLE::DecodeInto(sprite.data(), sprite.size(), shadow.data(), n);
  const uint8_t grey = ShadowGrey(edgeShade);
  if (tableRatio == 1) {
    MakeShadowInPlace(shadow.data(), w, h, grey, grey, grey);
  } else {
    // This blur reads one buffer and writes another, so the decoded sprite is copied first; the
    // in-place blur above needs no copy.
    const std::vector<TColor32> sprite = shadow;
    MakeShadowWithRadius(sprite.data(), shadow.data(), w, h, grey, grey, grey, DeviceDistance(2, tableRatio));
  }
  KeepShadowAlphas(shadow.data(), n, piece.Shadows[size_t(k)]);
  piece.ShadowPixels = int32_t(n);
}

void DrawPieceShadow(TBitmap32 &target, TBitmap32 &work, TPiece &piece, uint8_t edgeShade) {
  const int k = piece.Rotation & 3;
  // No ratio is passed, so a shadow made here for a piece with ShadowRadius 0 gets the blur of
  // ratio 1.
  EnsurePieceShadow(piece, k, edgeShade);
  const std::vector<uint8_t> &shadow = piece.Shadows[size_t(k)];
  const int w = piece.RotatedWidth(k), h = piece.RotatedHeight(k);
  const size_t n = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
  if (shadow.size() < n || n == 0)
    return;
  FitWork(work, w, h);
  const uint8_t grey = ShadowGrey(edgeShade);
  // The grey has alpha 0, so each kept alpha can simply be put in with an OR.
  const TColor32 rgb = Color32(grey, grey, grey, 0);
  TColor32 *pixels = work.Bits();
  for (size_t i = 0; i < n; ++i)
    pixels[i] = rgb | (TColor32(shadow[i]) << 24);
  work.DrawMode = TDrawMode::dmBlend;
  work.MasterAlpha = 255;
  target.Draw(piece.X + kShadowOffset, piece.Y + kShadowOffset, work);
}

void BlendPieceSprite(TBitmap32 &target, const TPiece &piece, int x, int y, uint8_t masterAlpha) {
  const int k = piece.Rotation & 3;
  const std::vector<uint8_t> &sprite = piece.Sprites[size_t(k)];
  BlendCodedSprite(target, sprite.data(), sprite.size(), piece.RotatedWidth(k), piece.RotatedHeight(k), x, y,
                   masterAlpha);
}

void BlendCodedSprite(TBitmap32 &target, const uint8_t *code, size_t codeBytes, int w, int h, int x, int y,
                      uint8_t masterAlpha) {
  if (codeBytes == 0 || masterAlpha == 0 || w <= 0 || h <= 0)
    return;
  const TRect clip = EffectiveClipRect(target);
  // Rows and columns of the sprite that land inside the clip.
  const int64_t rowLo = std::max<int64_t>(0, int64_t(clip.Top) - y);
  const int64_t rowHi = std::min<int64_t>(h, int64_t(clip.Bottom) - y);
  // With x = -10, w = 40 and a clip from 0 to 100, colLo is 10 and colHi 40. The arithmetic is in
  // 64 bits so that a far-off position cannot overflow.
  const int64_t colLo = std::max<int64_t>(0, int64_t(clip.Left) - x);
  const int64_t colHi = std::min<int64_t>(w, int64_t(clip.Right) - x);
  if (rowLo >= rowHi || colLo >= colHi)
    return;
  // The code string is a sequence of 32-bit words, stored word-aligned; literal pixels are
  // blended from where they lie in it.
  const uint8_t *bytes = code;
  const auto word = [bytes](size_t i) {
    uint32_t v;
    std::memcpy(&v, bytes + i * 4, 4);
    return v;
  };
  const size_t words = codeBytes / 4;
  size_t pos = 0;
  int64_t row = 0, col = 0; // pixel position of the next record
  // A record needs its count and at least one more word. Reading stops at the first row below the
  // clip, and each pass advances pos by at least one word, so the loop ends even on a zero count.
  while (pos + 1 < words && row < rowHi) {
    const uint32_t count = word(pos);
    if (word(pos + 1) == 0) {
      col += count;
      // A zero run may cross several rows: with w = 10, col 7 and a count of 25, col becomes 32,
      // which is 3 rows further at column 2.
      if (col >= w) {
        row += col / w;
        col %= w;
      }
      pos += 2;
      continue;
    }
    const size_t avail = words - pos - 1;
    // The count is limited to the words that are left, so a cut-off literal run is drawn as far as
    // it goes and never read past its end.
    const size_t taken = std::min<size_t>(count, avail);
    const TColor32 *src = reinterpret_cast<const TColor32 *>(bytes + (pos + 1) * 4);
    size_t left = taken;
    while (left > 0 && row < rowHi) {
      // A literal run is split at row ends: 25 pixels from column 7 of a sprite 10 wide go as 3,
      // 10, 10 and 2.
      const int64_t seg = std::min<int64_t>(int64_t(left), w - col);
      if (row >= rowLo) {
        // Both bounds are sprite columns. A segment from column 3 with colLo 5 starts at a = 5,
        // two pixels into src. Rows above the clip skip the blend but still advance the position.
        const int64_t a = std::max(col, colLo), b = std::min(col + seg, colHi);
        if (a < b)
          BlendRow(src + (a - col), target.ScanLine(int(y + row)) + (x + a), int(b - a), masterAlpha);
      }
      src += seg;
      left -= size_t(seg);
      col += seg;
      if (col == w) {
        col = 0;
        ++row;
      }
    }
    pos += 1 + taken;
    if (taken < count)
      break;
  }
}

void BlendPieceShadow(TBitmap32 &target, TPiece &piece, int x, int y, uint8_t edgeShade) {
  const int k = piece.Rotation & 3;
  EnsurePieceShadow(piece, k, edgeShade);
  const std::vector<uint8_t> &shadow = piece.Shadows[size_t(k)];
  const int w = piece.RotatedWidth(k), h = piece.RotatedHeight(k);
  if (w <= 0 || h <= 0 || shadow.size() < size_t(w) * size_t(h))
    return;
  const uint8_t grey = ShadowGrey(edgeShade);
  const TColor32 rgb = Color32(grey, grey, grey, 0);
  const int64_t sx = int64_t(x) + kShadowOffset, sy = int64_t(y) + kShadowOffset;
  const TRect clip = EffectiveClipRect(target);
  // Same clipping as in BlendCodedSprite, with the shadow's offset already added to the position.
  const int64_t rowLo = std::max<int64_t>(0, clip.Top - sy), rowHi = std::min<int64_t>(h, clip.Bottom - sy);
  const int64_t colLo = std::max<int64_t>(0, clip.Left - sx), colHi = std::min<int64_t>(w, clip.Right - sx);
  if (rowLo >= rowHi || colLo >= colHi)
    return;
  // The shadow's pixels are put together a stretch at a time on the stack, so a frame
  // allocates nothing.
  constexpr int64_t kStretch = 256;
  TColor32 stretch[kStretch];
  for (int64_t r = rowLo; r < rowHi; ++r) {
    const uint8_t *alphas = shadow.data() + r * w;
    TColor32 *dst = target.ScanLine(int(sy + r)) + sx;
    // A visible row of 600 columns goes out as stretches of 256, 256 and 88.
    for (int64_t c = colLo; c < colHi; c += kStretch) {
      const int64_t count = std::min(kStretch, colHi - c);
      for (int64_t i = 0; i < count; ++i)
        stretch[i] = rgb | (TColor32(alphas[c + i]) << 24);
      BlendSpan(stretch, dst + c, int(count));
    }
  }
}

TColor32 PieceSpritePixel(const TPiece &piece, int x, int y) {
  const int k = piece.Rotation & 3;
  const std::vector<uint8_t> &sprite = piece.Sprites[size_t(k)];
  const int w = piece.RotatedWidth(k), h = piece.RotatedHeight(k);
  // Without this check an x equal to w would answer with the first pixel of the next row.
  if (x < 0 || y < 0 || x >= w || y >= h)
    return 0;
  const uint8_t *bytes = sprite.data();
  const size_t words = sprite.size() / 4;
  // Pixels are numbered row by row, so the walk needs no row or column: (3, 2) in a sprite 10 wide
  // is pixel 23.
  const uint64_t target = uint64_t(y) * uint64_t(w) + uint64_t(x);
  uint64_t at = 0; // pixel index of the next record
  size_t pos = 0;
  while (pos + 1 < words) {
    uint32_t count, first;
    std::memcpy(&count, bytes + pos * 4, 4);
    std::memcpy(&first, bytes + (pos + 1) * 4, 4);
    if (first == 0) {
      if (target < at + count)
        return 0;
      at += count;
      pos += 2;
      continue;
    }
    const size_t taken = std::min<size_t>(count, words - pos - 1);
    // With a zero run of 20 before this record, at is 20 and pixel 23 is the fourth literal, three
    // words after the first.
    if (target < at + taken) {
      TColor32 v;
      std::memcpy(&v, bytes + (pos + 1 + (target - at)) * 4, 4);
      return v;
    }
    // The run was cut off by the end of the code string, so the pixel wanted lies beyond it.
    if (taken < count)
      return 0;
    at += count;
    pos += 1 + taken;
  }
  return 0;
}
