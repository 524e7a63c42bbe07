#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "uPzBitmap32.h"
#include "uPzExceptions.h"

class TStream;

/// What follows the colour bits of a device-independent bitmap.
enum class TDibKind {
  dkBitmap,   ///< nothing: a plain bitmap
  dkIconImage ///< an icon image: the header's height counts the colour rows and the AND mask
};

/// Decodes a Windows bitmap file (BITMAPFILEHEADER followed by a DIB, see LoadDib).
/// Raises EInvalidGraphic for a malformed, truncated or unsupported file. On failure the
/// bitmap may hold a partial picture.
void LoadBmp(std::span<const uint8_t> bytes, TBitmap32 &bmp);
/// Reads from the stream's position to its end.
void LoadBmp(TStream &stream, TBitmap32 &bmp);

/// Decodes a bare DIB: info header (12, 40, 52, 56, 108 or 124 bytes), colour masks,
/// palette and bits. Depths 1, 4, 8 (palette, RLE4/RLE8 too), 16 (555 or bit fields), 24
/// and 32 (BI_RGB or bit fields). Alpha:
///  - a 32-bit BI_RGB image keeps its fourth byte as alpha, and bit fields keep their
///    alpha mask; but when every alpha value is 0 the image loads opaque, since ordinary
///    32-bit bitmaps leave that byte 0;
///  - other depths are opaque;
///  - pixels an RLE image never sets take palette colour 0.
/// For dkIconImage the height is halved and the 1-bit AND mask after the colour bits
/// applies (mask bit 1 = transparent pixel 0), unless the image is 32-bit with any
/// non-zero alpha; an image whose mask is missing stays opaque.
void LoadDib(std::span<const uint8_t> bytes, TBitmap32 &bmp, TDibKind kind = TDibKind::dkBitmap);

/// Encodes a bottom-up BI_RGB bitmap file with a 40-byte info header, 24 or 32 bits per
/// pixel (32 keeps alpha). Resolution is written as 3780 pixels per metre (96 DPI).
/// Raises EInvalidGraphic for another depth or an empty bitmap.
std::vector<uint8_t> SaveBmp(const TBitmap32 &bmp, int bitsPerPixel);
/// Writes at the stream's position.
void SaveBmp(const TBitmap32 &bmp, TStream &stream, int bitsPerPixel);
