#pragma once

#include <QIcon>
#include <QImage>
#include <cstdint>
#include <span>

class TBitmap32;

/// A copy of the bitmap as a 32-bit image with alpha.
QImage ImageFromBitmap(const TBitmap32 &bitmap);

/// Every image of an icon file (DIB or PNG) that decodes, as one window icon; a null
/// icon when the bytes are empty or no image decodes.
QIcon IconFromIconFile(std::span<const uint8_t> bytes);
