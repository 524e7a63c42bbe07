#pragma once

#include <string>

class TBitmap32;

/// Writes the bitmap as a lossless 8-bit RGBA PNG (alpha not premultiplied, as in the
/// bitmap), straight to the file. Raises EWriteError or EFOpenError when the file cannot
/// be written.
void SavePng(const TBitmap32 &bitmap, const std::string &fileName);
