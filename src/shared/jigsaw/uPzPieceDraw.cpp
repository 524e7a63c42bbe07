/*
 * Draws a piece by unpacking its pixels into a work bitmap and blending that onto the target. The
 * sprite is decoded again at each draw, while the shadow is made from the sprite once per rotation
 * and kept in the piece. Both drawing functions overwrite the work bitmap's size, pixels and blend
 * settings, so nothing in it outlasts a call.
 */
#include "uPzPieceDraw.h"

#include <algorithm>
#include <cstring>

#include "uPzBitmap32.h"
#include "uPzJigsawTypes.h"
#include "uRLE.h"
#include "upz_blur_shadow.h"

namespace {

/// Sizes work without clearing it when the size is already right.
void FitWork(TBitmap32 &work, int w, int h) {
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
  // The decoded bytes are counted as four-byte pixels; what a short sprite leaves unfilled is
  // cleared, or pixels of the piece drawn before would show.
  const size_t written = TRLE::DecodeInto(sprite.data(), sprite.size(), work.Bits(), n) / 4;
  std::fill(work.Bits() + written, work.Bits() + n, TColor32(0));
  work.DrawMode = TDrawMode::dmBlend;
  work.MasterAlpha = masterAlpha;
  target.Draw(piece.X, piece.Y, work);
  work.MasterAlpha = 255;
}

// A shadow already there is kept whatever edgeShade is, so a new shade shows only once the old
// shadow is gone.
void EnsurePieceShadow(TPiece &piece, int rotation, uint8_t edgeShade) {
  const int k = rotation & 3;
  if (piece.HasShadow(k) || !piece.HasSprite(k))
    return;
  const int w = piece.RotatedWidth(k), h = piece.RotatedHeight(k);
  if (w <= 0 || h <= 0)
    return;
  const size_t n = size_t(w) * size_t(h);
  std::vector<TColor32> &shadow = piece.Shadows[size_t(k)];
  shadow.assign(n, 0);
  const std::vector<uint8_t> &sprite = piece.Sprites[size_t(k)];
  TRLE::DecodeInto(sprite.data(), sprite.size(), shadow.data(), n);
  const uint8_t grey = ShadowGrey(edgeShade);
  MakeShadowInPlace(shadow.data(), w, h, grey, grey, grey);
  piece.ShadowPixels = int32_t(n);
}

void DrawPieceShadow(TBitmap32 &target, TBitmap32 &work, TPiece &piece, uint8_t edgeShade) {
  const int k = piece.Rotation & 3;
  EnsurePieceShadow(piece, k, edgeShade);
  const std::vector<TColor32> &shadow = piece.Shadows[size_t(k)];
  const int w = piece.RotatedWidth(k), h = piece.RotatedHeight(k);
  const size_t n = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
  // Without a sprite no shadow was made; leaving here keeps the copy below from reading past its
  // end.
  if (shadow.size() < n || n == 0)
    return;
  FitWork(work, w, h);
  std::memcpy(work.Bits(), shadow.data(), n * sizeof(TColor32));
  work.DrawMode = TDrawMode::dmBlend;
  work.MasterAlpha = 255;
  target.Draw(piece.X + kShadowOffset, piece.Y + kShadowOffset, work);
}
