#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "uPzBitmap32.h"
#include "uPzExceptions.h"

class TStream;

/// Decodes a JPEG (grayscale, YCbCr, RGB, CMYK or YCCK) into opaque pixels. Raises
/// EInvalidGraphic for malformed or truncated data and for pictures beyond
/// kMaxPicturePixels. On failure the bitmap may hold a partial picture.
void LoadJpeg(std::span<const uint8_t> bytes, TBitmap32 &bmp);
/// Decoded at the smallest of 1/8, 1/4 and 1/2 of its size whose longer side is still at
/// least atLeast pixels, or at full size when none is (atLeast 0: always full size).
void LoadJpeg(std::span<const uint8_t> bytes, TBitmap32 &bmp, int atLeast);
/// Reads from the stream's position to its end.
void LoadJpeg(TStream &stream, TBitmap32 &bmp);
/// The picture's size as stored, read from the header alone. Raises EInvalidGraphic as
/// LoadJpeg does for a header it cannot read or a size beyond kMaxPicturePixels.
TSize JpegSize(std::span<const uint8_t> bytes);

/// Encodes the colour of the pixels (alpha is ignored) as a YCbCr JPEG; quality is
/// clamped to 1..100. Raises EInvalidGraphic for an empty bitmap.
std::vector<uint8_t> SaveJpeg(const TBitmap32 &bmp, int quality = 90);
/// Writes at the stream's position.
void SaveJpeg(const TBitmap32 &bmp, TStream &stream, int quality = 90);
