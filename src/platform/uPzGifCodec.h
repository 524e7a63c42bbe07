#pragma once

#include <cstdint>
#include <span>

#include "uPzBitmap32.h"
#include "uPzExceptions.h"

class TStream;

/// Decodes the first frame of a GIF onto a bitmap the size of the logical screen (the
/// frame's extent when the screen claims 0). Pixels of the frame's transparent index and
/// pixels outside the frame are 0; indices past the colour map read as opaque black.
/// Raises EInvalidGraphic for malformed or truncated data, a frame without a colour map,
/// a file without frames or sizes beyond kMaxPicturePixels. On failure the bitmap may
/// hold a partial picture.
void LoadGif(std::span<const uint8_t> bytes, TBitmap32 &bmp);
/// Reads from the stream's position to its end.
void LoadGif(TStream &stream, TBitmap32 &bmp);
