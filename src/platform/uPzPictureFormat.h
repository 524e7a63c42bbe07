#pragma once

#include <cstdint>
#include <span>

#include "uPzBitmap32.h"
#include "uPzExceptions.h"

class TStream;

enum class TPictureFormat { pfUnknown, pfBmp, pfJpeg, pfGif, pfIcon, pfPng };

/// The format of a picture file, told by its first bytes.
TPictureFormat DetectPictureFormat(std::span<const uint8_t> bytes);

/// Decodes a BMP, JPEG, GIF or icon file. Raises EInvalidGraphic for other formats (PNG
/// included) and for anything the decoder refuses.
void LoadPicture(std::span<const uint8_t> bytes, TBitmap32 &bmp);
/// Reads from the stream's position to its end.
void LoadPicture(TStream &stream, TBitmap32 &bmp);
