#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "uPzBitmap32.h"

/// Writes the bitmap as a lossless 8-bit RGBA PNG (alpha not premultiplied, as in the
/// bitmap), straight to the file. Raises EWriteError or EFOpenError when the file cannot
/// be written.
void SavePng(const TBitmap32 &bitmap, const std::string &fileName);

/// Decodes a PNG file: every colour type and depth, interlaced or not, with transparency
/// (tRNS) as alpha. Raises EInvalidGraphic for a damaged or unsupported file.
TBitmap32 LoadPng(std::span<const uint8_t> png);
