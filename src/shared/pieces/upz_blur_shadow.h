#pragma once

#include <array>
#include <cstdint>

#include "uPzColors.h"

/// Entry i is i div 25: the mean of the 25 alphas of a 5 x 5 window.
const std::array<uint8_t, 6400> &ShadowDivTable();

/// The shadow of src into a separate dst of the same size: every pixel is the colour
/// (r, g, b) with the mean alpha of the 5 x 5 window centred on it, pixels outside the
/// image counting as 0.
void MakeShadow(const TColor32 *src, TColor32 *dst, int width, int height, uint8_t r, uint8_t g,
                uint8_t b);

/// The shadow with the mean alpha of the (2 radius + 1) square window: radius 2 is
/// MakeShadow; pieces cut at a pixel ratio take the radius scaled by it, so the shadow is
/// as soft on screen.
void MakeShadowWithRadius(const TColor32 *src, TColor32 *dst, int width, int height, uint8_t r,
                          uint8_t g, uint8_t b, int radius);

/// The same blur done in place, as the board makes a missing shadow: the pixels are first
/// recoloured, then blurred in row order, so that a window reads the blurred values of
/// the rows above and of the pixels to its left.
void MakeShadowInPlace(TColor32 *pixels, int width, int height, uint8_t r, uint8_t g, uint8_t b);

/// Grey level of shadows for an edge shade setting: 30 + 5 x shade, at most 255.
uint8_t ShadowGrey(uint8_t edgeShade);
