#pragma once

// A player's own photo, to be played: told from other files by its first bytes, decoded,
// stood upright and shrunk to a size the game works with.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "uPzBitmap32.h"

/// The longest side a photo is played at. The piece generator works on at most
/// 1024 x 768 pixels of a picture; this leaves room for the preview and for printing.
constexpr int kPhotoMaxSide = 2048;

/// The largest photo file read whole.
constexpr int64_t kMaxPhotoFileBytes = int64_t(256) << 20;

/// Whether the bytes begin like a JPEG, PNG, BMP or GIF file.
bool IsPhotoFile(std::span<const uint8_t> bytes);

/// Whether the file's first bytes are those of a photo; false when it cannot be read.
bool FileIsPhoto(const std::string &fileName);

/// The whole file when its first bytes are those of a photo (IsPhotoFile), else nothing.
/// Raises EFOpenError when it cannot be opened, EReadError when it cannot be read and
/// EInvalidGraphic when a photo file is larger than kMaxPhotoFileBytes.
std::optional<std::vector<uint8_t>> ReadPhotoFile(const std::string &fileName);

/// The picture shrunk (Lanczos) so that neither side exceeds maxSide; unchanged when it
/// fits or maxSide is 0 or less.
TBitmap32 FitPicture(TBitmap32 picture, int maxSide);

/// Decodes a JPEG, PNG, BMP or GIF photo, stands it upright by its EXIF orientation,
/// lays any transparent part over white and shrinks it to maxSide (0: kept at its size).
/// A large JPEG is decoded at a reduced scale when that still gives maxSide, so that it
/// never needs its full size in memory. Raises EInvalidGraphic for any other file and
/// for one that does not decode.
TBitmap32 LoadPhoto(std::span<const uint8_t> bytes, int maxSide);

/// The size of the photo at full resolution as LoadPhoto(bytes, 0) gives it (upright):
/// a JPEG's from its header, another kind's by decoding it. Raises EInvalidGraphic as
/// LoadPhoto does.
TSize PhotoSize(std::span<const uint8_t> bytes);
