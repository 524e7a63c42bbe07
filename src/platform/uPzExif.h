#pragma once

// The orientation a camera records in a JPEG's EXIF block: how the stored pixels must
// be turned or mirrored to stand upright.

#include <cstdint>
#include <span>

#include "uPzBitmap32.h"

/// The EXIF orientation of a JPEG file, 1 to 8 (1: upright as stored, 3: upside down,
/// 6: turned a quarter to the left, 8: a quarter to the right, even values mirrored);
/// 1 when the file has none or its EXIF block is damaged.
int JpegOrientation(std::span<const uint8_t> jpeg);

/// The picture turned and mirrored as an EXIF orientation asks, so that it stands
/// upright; orientations 5 to 8 swap width and height. Any other value: unchanged.
TBitmap32 Upright(const TBitmap32 &picture, int orientation);
