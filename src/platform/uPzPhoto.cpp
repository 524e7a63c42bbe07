/*
 * Recognises a photo by its first bytes and turns it into an opaque, upright bitmap of limited
 * size. Both file functions read just the head and leave the decision to IsPhotoFile, so other
 * files are turned away before much is read. LoadPhoto then decodes by format, turns a JPEG
 * upright, lays the result over white and hands it to FitPicture. PhotoSize takes a shortcut
 * through the JPEG header and decodes the other formats in full.
 */
#include "uPzPhoto.h"

#include <algorithm>

#include "uPzBmpCodec.h"
#include "uPzExif.h"
#include "uPzExceptions.h"
#include "uPzGifCodec.h"
#include "uPzJpegCodec.h"
#include "uPzPictureFormat.h"
#include "uPzPngCodec.h"
#include "uPzResample.h"
#include "uPzStreams.h"

namespace {

/// Transparent parts over white: a photo is played opaque.
void OverWhite(TBitmap32 &picture) {
  TColor32 *p = picture.Bits();
  for (size_t i = 0, n = size_t(picture.Width()) * size_t(picture.Height()); i < n; ++i) {
    const uint32_t c = p[i], a = c >> 24;
    if (a == 255)
      continue;
    // Adding 127 before the division rounds to nearest: a black channel at alpha 128 gives (0 +
    // 255 * 127 + 127) / 255 = 127.
    const auto blend = [&](int shift) { return ((c >> shift & 0xFF) * a + 255 * (255 - a) + 127) / 255; };
    p[i] = 0xFF000000u | blend(16) << 16 | blend(8) << 8 | blend(0);
  }
}

} // namespace

bool IsPhotoFile(std::span<const uint8_t> bytes) {
  switch (DetectPictureFormat(bytes)) {
  case TPictureFormat::pfJpeg:
  case TPictureFormat::pfPng:
  case TPictureFormat::pfBmp:
  case TPictureFormat::pfGif:
    return true;
  default:
    return false;
  }
}

bool FileIsPhoto(const std::string &fileName) {
  try {
    TFileStream file(fileName, fmOpenRead);
    // 16 bytes cover the longest signature tested, the 8 of PNG. A shorter file gives a shorter
    // head, and an empty one matches no format.
    std::vector<uint8_t> head(size_t(std::min<int64_t>(file.GetSize(), 16)));
    file.ReadBuffer(head.data(), int64_t(head.size()));
    return IsPhotoFile(head);
  } catch (const EStreamError &) {
    return false;
  }
}

std::optional<std::vector<uint8_t>> ReadPhotoFile(const std::string &fileName) {
  TFileStream file(fileName, fmOpenRead);
  const int64_t size = file.GetSize();
  std::vector<uint8_t> head(size_t(std::min<int64_t>(size, 16)));
  file.ReadBuffer(head.data(), int64_t(head.size()));
  if (!IsPhotoFile(head))
    return std::nullopt;
  // Checked after the format, so a huge file that is no photo gives nullopt instead of an error.
  if (size > kMaxPhotoFileBytes)
    throw EInvalidGraphic("The picture file is larger than " + std::to_string(kMaxPhotoFileBytes >> 20) + " MB");
  std::vector<uint8_t> bytes(size_t(size), 0);
  // Reading the head moved the position, so the whole file is read again from its start.
  file.SetPosition(0);
  file.ReadBuffer(bytes.data(), size);
  return bytes;
}

TBitmap32 FitPicture(TBitmap32 picture, int maxSide) {
  const int longest = std::max(picture.Width(), picture.Height());
  if (maxSide <= 0 || longest <= maxSide)
    return picture;
  // One factor for both sides keeps the proportions: 4000 x 3000 at maxSide 2048 gives 0.512 and
  // 2048 x 1536. A side that would round to 0 stays at 1.
  const double f = double(maxSide) / longest;
  TBitmap32 out(std::max(1, int(picture.Width() * f + 0.5)), std::max(1, int(picture.Height() * f + 0.5)));
  picture.Resampler = TResamplerKind::rkLanczos;
  StretchDraw(out, out.BoundsRect(), picture.BoundsRect(), picture);
  return out;
}

TBitmap32 LoadPhoto(std::span<const uint8_t> bytes, int maxSide) {
  TBitmap32 picture;
  switch (DetectPictureFormat(bytes)) {
  case TPictureFormat::pfJpeg:
    // The decoder only gets near maxSide: 6000 x 4000 for 2048 comes out at half size, 3000 x
    // 2000, and FitPicture does the rest. A quarter turn keeps the longer side, so the scale can
    // be chosen before turning.
    LoadJpeg(bytes, picture, std::max(maxSide, 0));
    if (const int orientation = JpegOrientation(bytes); orientation != 1)
      picture = Upright(picture, orientation);
    break;
  case TPictureFormat::pfPng:
    picture = LoadPng(bytes);
    break;
  case TPictureFormat::pfBmp:
    LoadBmp(bytes, picture);
    break;
  case TPictureFormat::pfGif:
    LoadGif(bytes, picture);
    break;
  default:
    throw EInvalidGraphic("Not a JPEG, PNG, BMP or GIF picture");
  }
  if (picture.Empty())
    throw EInvalidGraphic("The picture is empty");
  // Done before shrinking, so the resampler mixes only opaque pixels.
  OverWhite(picture);
  return FitPicture(std::move(picture), maxSide);
}

TSize PhotoSize(std::span<const uint8_t> bytes) {
  if (DetectPictureFormat(bytes) != TPictureFormat::pfJpeg) {
    const TBitmap32 picture = LoadPhoto(bytes, 0);
    return {picture.Width(), picture.Height()};
  }
  const TSize stored = JpegSize(bytes);
  if (stored.cx <= 0 || stored.cy <= 0)
    throw EInvalidGraphic("The picture is empty");
  // Orientations 5 to 8 turn the picture by a quarter.
  return JpegOrientation(bytes) >= 5 ? TSize{stored.cy, stored.cx} : stored;
}
