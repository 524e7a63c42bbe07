#pragma once

#include "uPzBitmap32.h"

/// The part of the bitmap that clipped operations may touch: ClipRect within the bounds.
inline TRect EffectiveClipRect(const TBitmap32 &bmp) {
  return IntersectRect(bmp.ClipRect, bmp.BoundsRect());
}
