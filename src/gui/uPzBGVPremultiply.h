#pragma once

// Premultiplied alpha for showing a vector-bitmap picture as a per-pixel transparent
// window: a table of c * a / 255 instead of a division per pixel.

#include <array>
#include <cstdint>

class TBitmap32;

/// Entry [c * 256 + a] = c * a / 255 rounded to the nearest integer.
using TPzPremultiplyTable = std::array<uint8_t, 256 * 256>;

const TPzPremultiplyTable &PremultiplyTable();

/// Writes bmp into dest (Width x Height pixels, 0xAARRGGBB) with blue, green and red
/// multiplied by the pixel's alpha through table.
void PremultiplyPixels(const TBitmap32 &bmp, const TPzPremultiplyTable &table, uint32_t *dest);
