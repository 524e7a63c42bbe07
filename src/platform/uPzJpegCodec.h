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
/// Reads from the stream's position to its end.
void LoadJpeg(TStream &stream, TBitmap32 &bmp);

/// Encodes the colour of the pixels (alpha is ignored) as a YCbCr JPEG; quality is
/// clamped to 1..100. Raises EInvalidGraphic for an empty bitmap.
std::vector<uint8_t> SaveJpeg(const TBitmap32 &bmp, int quality = 90);
/// Writes at the stream's position.
void SaveJpeg(const TBitmap32 &bmp, TStream &stream, int quality = 90);
