#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "uPzBitmap32.h"
#include "uPzExceptions.h"

class TStream;

/// One image of an icon file's directory.
struct TIconDirEntry {
  int Width = 0;  ///< as the directory says; its 0 means 256
  int Height = 0;
  int ColorCount = 0;
  int Planes = 0;
  int BitCount = 0;
  uint32_t BytesInRes = 0;  ///< size of the image's bytes
  uint32_t ImageOffset = 0; ///< from the start of the file
  bool Png = false;         ///< the image is a PNG stream rather than a DIB
  friend bool operator==(const TIconDirEntry &, const TIconDirEntry &) = default;
};

/// The directory of an icon file (reserved 0, type 1). Raises EInvalidGraphic unless
/// every entry's image lies within the file, after the directory.
std::vector<TIconDirEntry> ReadIconDirectory(std::span<const uint8_t> bytes);

/// Decodes the best DIB image of an icon file: the largest, then the deepest colour,
/// then the first listed. PNG images are skipped; a file holding only PNG images raises
/// EInvalidGraphic. Transparency as LoadDib with TDibKind::dkIconImage.
void LoadIcon(std::span<const uint8_t> bytes, TBitmap32 &bmp);
/// Reads from the stream's position to its end.
void LoadIcon(TStream &stream, TBitmap32 &bmp);
/// Decodes one image of the icon file's directory.
void LoadIconImage(std::span<const uint8_t> bytes, const TIconDirEntry &entry, TBitmap32 &bmp);

/// Encodes an icon file with one 32-bit DIB image (alpha, plus an AND mask marking the
/// fully transparent pixels). The image holds 40 + w*h*4 + h*((w+31)/32)*4 bytes.
/// Raises EInvalidGraphic for an empty bitmap or one beyond 256 x 256.
std::vector<uint8_t> SaveIcon(const TBitmap32 &bmp);
/// Writes at the stream's position.
void SaveIcon(const TBitmap32 &bmp, TStream &stream);
