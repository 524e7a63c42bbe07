/*
 * Tells picture formats apart by their leading bytes and passes the data to the matching decoder.
 * DetectPictureFormat looks at nothing beyond the signature, so a recognised file can still fail
 * in its decoder.
 */
#include "uPzPictureFormat.h"

#include <algorithm>

#include "uPzBmpCodec.h"
#include "uPzCodecCommon.h"
#include "uPzGifCodec.h"
#include "uPzIconCodec.h"
#include "uPzJpegCodec.h"
#include "uPzStreams.h"

namespace {
// The length is compared first, so std::equal never reads past the end of short input.
bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}
} // namespace

TPictureFormat DetectPictureFormat(std::span<const uint8_t> bytes) {
  // The signatures all differ in their first byte, so the order of the tests does not affect the
  // result.
  if (StartsWith(bytes, {0xFF, 0xD8}))
    return TPictureFormat::pfJpeg;
  if (StartsWith(bytes, {'B', 'M'}))
    return TPictureFormat::pfBmp;
  if (StartsWith(bytes, {'G', 'I', 'F', '8'}))
    return TPictureFormat::pfGif;
  if (StartsWith(bytes, {0, 0, 1, 0}))
    return TPictureFormat::pfIcon;
  if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
    return TPictureFormat::pfPng;
  return TPictureFormat::pfUnknown;
}

void LoadPicture(std::span<const uint8_t> bytes, TBitmap32 &bmp) {
  switch (DetectPictureFormat(bytes)) {
  case TPictureFormat::pfJpeg:
    return LoadJpeg(bytes, bmp);
  case TPictureFormat::pfBmp:
    return LoadBmp(bytes, bmp);
  case TPictureFormat::pfGif:
    return LoadGif(bytes, bmp);
  case TPictureFormat::pfIcon:
    return LoadIcon(bytes, bmp);
  case TPictureFormat::pfPng:
    // PNG is recognised but refused here with its own message; LoadPng is called directly by code
    // that wants it.
    throw EInvalidGraphic("PNG pictures are not supported");
  case TPictureFormat::pfUnknown:
    break;
  }
  throw EInvalidGraphic("Unknown picture format");
}

void LoadPicture(TStream &stream, TBitmap32 &bmp) { LoadPicture(ReadRestOfStream(stream), bmp); }
