// Drawing one bitmap into another at its own size, or scaled through uPzResample.

#include <algorithm>
#include <optional>

#include "uPzBitmap32.h"
#include "uPzBlend.h"
#include "uPzRasterClip.h"
#include "uPzResample.h"

void TBitmap32::Draw(int dstX, int dstY, const TBitmap32 &src) {
  Draw(dstX, dstY, src.BoundsRect(), src);
}

// Cuts srcRect to the source, moves the destination by what was cut at the left and top, then cuts
// to the clip and advances the source start to match. With srcRect columns -5..19, a source 16
// wide, dstX -10 and a clip starting at 0, dL is -5, so source columns 5..15 land on columns
// 0..10.
void TBitmap32::Draw(int dstX, int dstY, const TRect &srcRect, const TBitmap32 &src) {
  if (Empty() || src.Empty() || src.MasterAlpha == 0)
    return;
  // 64-bit throughout: offsets of wild rectangles overflow int.
  int64_t sL = std::max(srcRect.Left, 0), sT = std::max(srcRect.Top, 0);
  const int64_t sR = std::min(srcRect.Right, src.Width());
  const int64_t sB = std::min(srcRect.Bottom, src.Height());
  if (sL >= sR || sT >= sB)
    return;
  const int64_t dL = int64_t(dstX) + (sL - srcRect.Left);
  const int64_t dT = int64_t(dstY) + (sT - srcRect.Top);
  const TRect clip = EffectiveClipRect(*this);
  const int64_t cL = std::max<int64_t>(dL, clip.Left), cT = std::max<int64_t>(dT, clip.Top);
  const int64_t cR = std::min<int64_t>(dL + (sR - sL), clip.Right);
  const int64_t cB = std::min<int64_t>(dT + (sB - sT), clip.Bottom);
  if (cL >= cR || cT >= cB)
    return;
  sL += cL - dL;
  sT += cT - dT;
  // Drawing a bitmap into itself reads from a copy, because rows written early could otherwise be
  // read again as source.
  std::optional<TBitmap32> copy;
  const TBitmap32 *from = &src;
  if (from == this)
    from = &copy.emplace(src);
  const int n = int(cR - cL);
  for (int64_t y = cT; y < cB; ++y)
    CombineLine(from->ScanLine(int(sT + (y - cT))) + sL, ScanLine(int(y)) + cL, n, src.DrawMode,
                src.MasterAlpha);
  Changed();
}

// Equal sizes need no resampling, so the pixels go over one to one and the source's Resampler
// plays no part. The sizes are compared in 64 bits because right minus left can overflow int.
void TBitmap32::Draw(const TRect &dstRect, const TRect &srcRect, const TBitmap32 &src) {
  if (int64_t(dstRect.Right) - dstRect.Left == int64_t(srcRect.Right) - srcRect.Left &&
      int64_t(dstRect.Bottom) - dstRect.Top == int64_t(srcRect.Bottom) - srcRect.Top)
    Draw(dstRect.Left, dstRect.Top, srcRect, src);
  else
    StretchDraw(*this, dstRect, srcRect, src);
}
