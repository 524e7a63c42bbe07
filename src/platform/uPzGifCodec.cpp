/*
 * Decodes the first image of a GIF with giflib, which pulls its input from memory through a
 * callback. Records are taken in file order: extensions up to the first image descriptor, then the
 * frame's rows, mapped through a 256-entry palette and clipped to the bitmap. Failures found here
 * or reported by giflib are thrown as EInvalidGraphic, and a smart pointer closes the library
 * handle on the way out.
 */
#include "uPzGifCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "uPzCodecCommon.h"
#include "uPzStreams.h"

namespace {

struct TGifSource {
  std::span<const uint8_t> Bytes;
  size_t Pos = 0;
};

// Hands out at most what is left. At the end of the data it returns fewer bytes than asked for,
// which giflib takes as a read failure, so truncated input ends in an error.
int ReadGifBytes(GifFileType *gif, GifByteType *buffer, int count) {
  auto *src = static_cast<TGifSource *>(gif->UserData);
  const size_t n = std::min(size_t(std::max(count, 0)), src->Bytes.size() - src->Pos);
  if (n > 0)
    std::memcpy(buffer, src->Bytes.data() + src->Pos, n);
  src->Pos += n;
  return int(n);
}

struct TGifCloser {
  void operator()(GifFileType *gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using TGifPtr = std::unique_ptr<GifFileType, TGifCloser>;

[[noreturn]] void GifFail(int error) {
  const char *text = GifErrorString(error);
  throw EInvalidGraphic(std::string("GIF error: ") + (text ? text : "unknown failure"));
}

constexpr uint8_t kTransparentFlag = 0x01;

} // namespace

void LoadGif(std::span<const uint8_t> bytes, TBitmap32 &bmp) {
  if (bytes.size() < 6 || std::memcmp(bytes.data(), "GIF8", 4) != 0)
    throw EInvalidGraphic("Not a GIF file");
  // Declared before the handle so that it outlives it: giflib keeps this pointer as UserData.
  TGifSource src{bytes};
  int error = 0;
  TGifPtr gif(DGifOpen(&src, ReadGifBytes, &error));
  if (!gif)
    GifFail(error);

  // Records up to the first image: extensions, of which the graphic control block gives
  // the transparent index.
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
      GifFail(gif->Error);
    if (type == IMAGE_DESC_RECORD_TYPE)
      break;
    if (type == TERMINATE_RECORD_TYPE)
      throw EInvalidGraphic("GIF file holds no image");
    if (type != EXTENSION_RECORD_TYPE)
      GifFail(D_GIF_ERR_WRONG_RECORD);
    int code = 0;
    GifByteType *block = nullptr;
    if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
      GifFail(gif->Error);
    // block[0] is the length, block[1] the flags and block[4] the index. A later control block
    // replaces an earlier one, even when its flag is clear.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
      transparent = (block[1] & kTransparentFlag) ? block[4] : -1;
    while (block) {
      if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
        GifFail(gif->Error);
    }
  }

  if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
    GifFail(gif->Error);
  const GifImageDesc &frame = gif->Image;
  const ColorMapObject *map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!map)
    throw EInvalidGraphic("GIF image has no colour map");
  CheckPictureSize(frame.Width, frame.Height);
  int64_t width = gif->SWidth;
  int64_t height = gif->SHeight;
  if (width <= 0 || height <= 0) {
    width = int64_t(frame.Left) + frame.Width;
    height = int64_t(frame.Top) + frame.Height;
  }
  CheckPictureSize(width, height);

  std::array<TColor32, 256> palette;
  palette.fill(Color32(0, 0, 0));
  for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
    palette[size_t(i)] = Color32(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
  // Done after the colour map is copied, so it overrides the map's colour. The index may lie past
  // the map's end, as the palette has all 256 entries.
  if (transparent >= 0)
    palette[size_t(transparent)] = 0;

  TBitmapFill fill(bmp);
  bmp.SetSize(int(width), int(height));
  std::vector<GifPixelType> line(size_t(frame.Width));
  // Interlaced frames store rows 0, 8, 16... then 4, 12... then 2, 6... then 1, 3...
  static constexpr int kPassStart[4] = {0, 4, 2, 1};
  static constexpr int kPassStep[4] = {8, 8, 4, 2};
  const int passes = frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = frame.Interlace ? kPassStart[pass] : 0;
    const int step = frame.Interlace ? kPassStep[pass] : 1;
    for (int row = start; row < frame.Height; row += step) {
      if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
        GifFail(gif->Error);
      const int64_t y = int64_t(frame.Top) + row;
      // The row was decoded all the same, because the compressed data can only be read in
      // sequence. The loop goes on since later interlace passes return to higher rows.
      if (y >= height)
        continue;
      TColor32 *dst = bmp.ScanLine(int(y));
      // With Left 90, a frame width of 20 and a screen width of 100, 10 pixels are copied; a frame
      // wholly right of the screen gives 0 or less and copies none.
      const int64_t visible = std::min<int64_t>(frame.Width, width - frame.Left);
      for (int64_t x = 0; x < visible; ++x)
        dst[frame.Left + x] = palette[line[size_t(x)]];
    }
  }
  fill.Done();
}

void LoadGif(TStream &stream, TBitmap32 &bmp) { LoadGif(ReadRestOfStream(stream), bmp); }
