#pragma once

// Pixel compositing on non-premultiplied 0xAARRGGBB colours, one pixel or a row at a time.
//
// Rounding: every x / 255 below rounds to nearest (Div255). The source alpha after master
// alpha is Div255(a * master). Over an opaque destination each channel is
// Div255(s * sa + d * (255 - sa)) and the result stays opaque; over a transparent one the
// result is the source with its scaled alpha; otherwise
//   out_a = Div255(sa * 255 + da * (255 - sa)),
//   out_c = round((s * sa * 255 + d * da * (255 - sa)) / (sa * 255 + da * (255 - sa))).
// The row functions give exactly the result of BlendPixel.

#include <cstdint>

#include "uPzBitmap32.h"

/// x / 255 rounded to nearest, for 0 <= x <= 65535.
constexpr uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

/// BlendPixel with a source alpha that already includes any master alpha.
TColor32 BlendPixelRaw(TColor32 src, TColor32 dst);

/// Blends n source pixels over dst (source-over, alpha scaled by masterAlpha).
void BlendLine(const TColor32 *src, TColor32 *dst, int n, uint8_t masterAlpha = 255);
/// Draws n source pixels as if opaque: a copy at masterAlpha 255, otherwise the source
/// with its alpha forced to masterAlpha blended over dst.
void CopyLine(const TColor32 *src, TColor32 *dst, int n, uint8_t masterAlpha = 255);
/// Blends one colour over n pixels; its alpha weights it.
void BlendColorLine(TColor32 color, TColor32 *dst, int n);
/// Combines n pixels the way a bitmap with this draw mode and master alpha is drawn.
void CombineLine(const TColor32 *src, TColor32 *dst, int n, TDrawMode mode, uint8_t masterAlpha);
