#pragma once

// Scaled drawing of one bitmap into another.
//
// Destination pixel centres map to source positions by
//   s = srcRect.Left + (d - dstRect.Left + 0.5) * srcWidth / dstWidth - 0.5
// (pixel centres at whole coordinates), and likewise vertically. A destination pixel is
// drawn only when the source pixel nearest to its position lies in srcRect and in the
// source, so a srcRect partly outside the source leaves the matching part of dstRect
// untouched, whatever the resampler.
//
// Linear and Lanczos interpolate colours weighted by alpha (premultiplied), so transparent
// pixels do not darken the edges of what they surround; a result whose alpha rounds to 0
// is 0. Linear takes the two neighbours on each axis and repeats the edge pixels of the
// drawn area; Lanczos uses three lobes (widened by the reduction factor when shrinking)
// and drops taps outside the drawn area, renormalizing the rest.

#include "uPzBitmap32.h"

/// Draws srcRect of src scaled into dstRect of dst, within dst's ClipRect, with src's
/// resampler, draw mode and master alpha.
void StretchDraw(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect, const TBitmap32 &src);
/// The same with the given resampler instead of src's.
void StretchDraw(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect, const TBitmap32 &src,
                 TResamplerKind resampler);

/// The Lanczos kernel with three lobes: sinc(x) * sinc(x / 3) for |x| < 3, else 0.
double Lanczos3(double x);
