// Picture format detection, and malformed input for every decoder.
#include <gtest/gtest.h>

#include <climits>

#include "platform/CodecTestHelpers.h"
#include "uPzBmpCodec.h"
#include "uPzGifCodec.h"
#include "uPzIconCodec.h"
#include "uPzJpegCodec.h"
#include "uPzPictureFormat.h"

namespace {

using TBytes = std::vector<uint8_t>;

// The signed sizes go into the header while the rows are packed from their absolute values, so a
// zero size reaches the decoder just as given.
TBytes Bmp24(int32_t w, int32_t h) {
  TDibBuild b;
  b.Width = w;
  b.Height = h;
  b.Bits = PackRows(std::abs(w), std::abs(h), 24, [](int x, int y) { return uint32_t(x * 40 + y); });
  return MakeBmpFile(b);
}

// The header claims colorsUsed colours while the file holds paletteEntries of them, so the two can
// disagree. Bmp8(200, 10) claims 200 entries and supplies 10.
TBytes Bmp8(uint32_t colorsUsed, size_t paletteEntries) {
  TDibBuild b;
  b.Width = 4;
  b.Height = 2;
  b.Bpp = 8;
  b.ColorsUsed = colorsUsed;
  b.Palette.assign(paletteEntries, 0x102030);
  return MakeBmpFile(b); // no bits: the palette claims run to the end
}

TBytes Jpeg() {
  TBitmap32 bmp(40, 30);
  // The ramps stay within a byte: the largest samples are 39 * 6 = 234 and 29 * 8 = 232.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      bmp.SetPixel(x, y, Color32(uint8_t(x * 6), uint8_t(y * 8), uint8_t(x ^ y)));
  return SaveJpeg(bmp);
}

/// The JPEG with the frame header's height and width replaced.
TBytes JpegSized(uint16_t w, uint16_t h) {
  TBytes j = Jpeg();
  // The search starts after the two-byte start marker. The bound i + 8 keeps the last byte patched
  // below inside the file.
  for (size_t i = 2; i + 8 < j.size(); ++i)
    if (j[i] == 0xFF && j[i + 1] == 0xC0) {
      // After the marker come a two-byte length and one byte of precision, so the height starts at
      // i + 5 and the width at i + 7, high byte first. 65000 is 0xFDE8 and is written as FD, E8.
      j[i + 5] = uint8_t(h >> 8);
      j[i + 6] = uint8_t(h);
      j[i + 7] = uint8_t(w >> 8);
      j[i + 8] = uint8_t(w);
      return j;
    }
  // ADD_FAILURE records the failure and carries on, so the unpatched JPEG is still returned.
  ADD_FAILURE() << "no SOF0 marker";
  return j;
}

TBytes Gif() {
  TGifBuild g{8, 8, 0, 0, 8, 8, false, false, {0xFF0000, 0x00FF00}, -1, TBytes(64)};
  // The palette has two colours, so the mask keeps each index at 0 or 1. The row starts 0, 1, 0,
  // 0, 1, 1.
  for (size_t i = 0; i < 64; ++i)
    g.Pixels[i] = uint8_t((i * 7 / 5) & 1);
  return MakeGif(g);
}

TBytes Icon() { return SaveIcon(TBitmap32(16, 16)); }

// Works on its own copy, so the caller's bytes stay whole for the next case. The minimum matters
// because resize would otherwise pad a short input with zeros.
TBytes Cut(TBytes b, size_t n) {
  b.resize(std::min(n, b.size()));
  return b;
}
// Returns a patched copy, so calls can be nested to change several fields. at() throws if a patch
// would run past the end, which exposes a wrong offset instead of writing outside the vector.
TBytes Patch(TBytes b, size_t at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t v : bytes)
    b.at(at++) = v;
  return b;
}
// Writes the value low byte first, as BMP and icon fields are stored: 100000 is 0x000186A0 and
// becomes A0 86 01 00.
TBytes Patch32(TBytes b, size_t at, uint32_t v) {
  return Patch(std::move(b), at, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

/// An icon file whose one entry holds the given DIB.
TBytes IconWith(const TBytes &dib) {
  // These 14 bytes are the six-byte directory header and the first eight bytes of the entry. The
  // size and the offset add four each, so the image starts at 14 + 4 + 4 = 22, the offset written
  // below.
  TBytes v = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
  Put32(v, uint32_t(dib.size()));
  Put32(v, 22);
  v.insert(v.end(), dib.begin(), dib.end());
  return v;
}

enum class TDecoder { Bmp, Dib, Jpeg, Gif, Icon, Picture };

// Gives the decoders one signature, so that a single table can drive them all.
void Decode(TDecoder d, const TBytes &bytes, TBitmap32 &bmp) {
  switch (d) {
  case TDecoder::Bmp:
    return LoadBmp(bytes, bmp);
  case TDecoder::Dib:
    return LoadDib(bytes, bmp);
  case TDecoder::Jpeg:
    return LoadJpeg(bytes, bmp);
  case TDecoder::Gif:
    return LoadGif(bytes, bmp);
  case TDecoder::Icon:
    return LoadIcon(bytes, bmp);
  case TDecoder::Picture:
    return LoadPicture(bytes, bmp);
  }
}

TEST(ImageCodecs, EveryDecoderRefusesBadInput) {
  // Offsets patched in the bitmap: 10 pixel data offset, 14 info header size, 18 width, 22 height,
  // 28 depth, 30 compression. In the icon: 2 type, 4 image count, 14 image size, 18 image offset,
  // and the image itself from 22. In the GIF the screen size is at 6. Its frame size is at 13 + 6
  // + 5 = 24: header and screen descriptor, two palette colours of three bytes, then the separator
  // and the frame's left and top.
  const TBytes bmp = Bmp24(5, 3), jpeg = Jpeg(), gif = Gif(), icon = Icon();
  // 24-bit 5x3: 14 file header + 40 info header, then 3 rows of 16 bytes.
  struct {
    // The oversized icon image claims a height of 200000 for 100000 rows, because an icon's DIB
    // counts the colour rows and the mask rows together.
    const char *Name;
    TDecoder Decoder;
    TBytes Bytes;
  } const cases[] = {
      {"bmp empty", TDecoder::Bmp, {}},
      {"bmp bad magic", TDecoder::Bmp, Patch(bmp, 0, {'M', 'B'})},
      {"bmp cut in file header", TDecoder::Bmp, Cut(bmp, 10)},
      {"bmp cut in info header", TDecoder::Bmp, Cut(bmp, 30)},
      {"bmp unknown header size", TDecoder::Bmp, Patch32(bmp, 14, 99)},
      {"bmp cut in pixel data", TDecoder::Bmp, Cut(bmp, 54 + 40)},
      {"bmp 100000 x 100000 in a small file", TDecoder::Bmp, Patch32(Patch32(bmp, 18, 100000), 22, 100000)},
      {"bmp 10000 x 10000 in a small file", TDecoder::Bmp, Patch32(Patch32(bmp, 18, 10000), 22, 10000)},
      {"bmp zero width", TDecoder::Bmp, Bmp24(0, 3)},
      {"bmp zero height", TDecoder::Bmp, Bmp24(5, 0)},
      {"bmp negative width", TDecoder::Bmp, Patch32(bmp, 18, uint32_t(-5))},
      {"bmp most negative height", TDecoder::Bmp, Patch32(bmp, 22, uint32_t(INT32_MIN))},
      {"bmp pixel offset beyond the end", TDecoder::Bmp, Patch32(bmp, 10, 5000)},
      {"bmp unsupported depth", TDecoder::Bmp, Patch(bmp, 28, {7})},
      {"bmp unsupported compression", TDecoder::Bmp, Patch32(bmp, 30, 4)},
      {"bmp palette count beyond the file", TDecoder::Bmp, Bmp8(200, 10)},
      {"bmp palette count beyond the depth", TDecoder::Bmp, Bmp8(257, 257)},
      {"bmp cut in palette", TDecoder::Bmp, Bmp8(0, 100)},
      {"bmp bit fields cut in masks", TDecoder::Bmp, Cut(Patch(Patch32(bmp, 30, 3), 28, {32}), 60)},
      {"bmp RLE8 without end", TDecoder::Bmp, Patch32(Patch(Bmp8(1, 1), 28, {8}), 30, 1)},
      {"bmp RLE8 claiming 8000 x 8000 in two bytes", TDecoder::Bmp,
       [] {
         // In RLE8 the pair 0, 1 ends the bitmap, so this is a complete stream that draws none of
         // the 64,000,000 pixels the header claims.
         TDibBuild b{8000, 8000, 8, 1, 40, 1, {}, {0}, {0, 1}};
         return MakeBmpFile(b);
       }()},
      {"dib empty", TDecoder::Dib, {}},
      {"dib cut in header", TDecoder::Dib, TBytes(bmp.begin() + 14, bmp.begin() + 40)},
      {"jpeg empty", TDecoder::Jpeg, {}},
      {"jpeg bad magic", TDecoder::Jpeg, Patch(jpeg, 0, {0, 0})},
      {"jpeg only a start marker", TDecoder::Jpeg, Cut(jpeg, 2)},
      {"jpeg cut in header", TDecoder::Jpeg, Cut(jpeg, 100)},
      {"jpeg cut in scan data", TDecoder::Jpeg, Cut(jpeg, jpeg.size() * 3 / 4)},
      {"jpeg 65000 x 65000", TDecoder::Jpeg, JpegSized(65000, 65000)},
      {"jpeg zero height", TDecoder::Jpeg, JpegSized(40, 0)},
      {"gif empty", TDecoder::Gif, {}},
      {"gif bad magic", TDecoder::Gif, Patch(gif, 0, {'J'})},
      {"gif signature only", TDecoder::Gif, Cut(gif, 6)},
      {"gif cut in screen descriptor", TDecoder::Gif, Cut(gif, 9)},
      {"gif cut in colour map", TDecoder::Gif, Cut(gif, 15)},
      {"gif cut in image data", TDecoder::Gif, Cut(gif, gif.size() - 6)},
      {"gif without an image", TDecoder::Gif, {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}},
      {"gif without a colour map", TDecoder::Gif,
       {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,
        0x3B}},
      {"gif 65535 x 65535 screen", TDecoder::Gif, Patch(gif, 6, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"gif zero-sized frame on a zero screen", TDecoder::Gif,
       Patch(Patch(gif, 6, {0, 0, 0, 0}), 13 + 6 + 5, {0, 0, 0, 0})},
      {"icon empty", TDecoder::Icon, {}},
      {"icon wrong type", TDecoder::Icon, Patch(icon, 2, {2})},
      {"icon without images", TDecoder::Icon, Cut(Patch(icon, 4, {0}), 6)},
      {"icon directory beyond the file", TDecoder::Icon, Patch(icon, 4, {200})},
      {"icon image offset beyond the end", TDecoder::Icon, Patch32(icon, 18, 100000)},
      {"icon image size beyond the end", TDecoder::Icon, Patch32(icon, 14, uint32_t(icon.size()))},
      {"icon image inside the directory", TDecoder::Icon, Patch32(icon, 18, 0)},
      {"icon image cut in pixel data", TDecoder::Icon, IconWith(TBytes(icon.begin() + 22, icon.begin() + 22 + 500))},
      {"icon image 100000 x 100000", TDecoder::Icon,
       IconWith(Patch32(Patch32(TBytes(icon.begin() + 22, icon.end()), 4, 100000), 8, 200000))},
      {"picture PNG", TDecoder::Picture, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}},
      {"picture unknown", TDecoder::Picture, {1, 2, 3, 4}},
      {"picture empty", TDecoder::Picture, {}},
  };
  // Each case gets a fresh bitmap, and EXPECT_THROW lets the loop go on, so one run reports every
  // decoder that fails to refuse.
  for (const auto &c : cases) {
    TBitmap32 out;
    EXPECT_THROW(Decode(c.Decoder, c.Bytes, out), EInvalidGraphic) << c.Name;
  }
  // The unmodified inputs the cases start from are fine.
  TBitmap32 out;
  // If a starting input were itself unreadable, the refusals above would prove nothing about the
  // damage done to it.
  for (const TBytes *good : {&bmp, &jpeg, &gif, &icon})
    EXPECT_NO_THROW(LoadPicture(*good, out));
}

// The near misses matter as much as the matches: four bytes of the PNG signature are not enough
// where all eight are, "GIF" needs its version, and type 2 in place of 1 is no icon.
TEST(ImageCodecs, DetectsFormatsByTheirFirstBytes) {
  const struct {
    TBytes Bytes;
    TPictureFormat Format;
  } cases[] = {
      {{0xFF, 0xD8, 0xFF}, TPictureFormat::pfJpeg},
      {{'B', 'M', 0}, TPictureFormat::pfBmp},
      {{'G', 'I', 'F', '8', '7', 'a'}, TPictureFormat::pfGif},
      {{0, 0, 1, 0, 1, 0}, TPictureFormat::pfIcon},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, TPictureFormat::pfPng},
      {{0x89, 'P', 'N', 'G'}, TPictureFormat::pfUnknown},
      {{0, 0, 2, 0}, TPictureFormat::pfUnknown},
      {{'G', 'I', 'F'}, TPictureFormat::pfUnknown},
      {{}, TPictureFormat::pfUnknown},
  };
  // The cases have no names, so a failure prints the bytes instead.
  for (const auto &c : cases)
    EXPECT_EQ(DetectPictureFormat(c.Bytes), c.Format) << testing::PrintToString(c.Bytes);
}

} // namespace
