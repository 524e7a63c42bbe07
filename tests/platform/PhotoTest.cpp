// A player's photo: told by its first bytes, its EXIF orientation, decoded upright, over
// white and shrunk, a large JPEG decoded at a reduced scale, and refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CodecTestHelpers.h"
#include "uPzBmpCodec.h"
#include "uPzExif.h"
#include "uPzJpegCodec.h"
#include "uPzPhoto.h"
#include "uPzStreams.h"

namespace {

using Bytes = std::vector<uint8_t>;

/// Four colours at the corners, so that every turn and mirror tells itself apart.
TBitmap32 Corners(int w, int h) {
  // Both sides must be at least 2, or the corners would overwrite one another.
  TBitmap32 bmp(w, h);
  bmp.Clear(0xFF808080);
  bmp.SetPixel(0, 0, 0xFFFF0000);
  bmp.SetPixel(w - 1, 0, 0xFF00FF00);
  bmp.SetPixel(0, h - 1, 0xFF0000FF);
  bmp.SetPixel(w - 1, h - 1, 0xFFFFFF00);
  return bmp;
}

/// An EXIF block (APP1) holding one orientation entry, in either byte order.
Bytes ExifApp1(int orientation, bool bigEndian) {
  // The TIFF header is the byte-order mark, the number 42 and the offset of the first directory.
  // That offset is 8, directly behind the header.
  Bytes tiff = bigEndian ? Bytes{'M', 'M', 0, 42, 0, 0, 0, 8} : Bytes{'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto u16 = [&](uint32_t v) {
    if (bigEndian)
      tiff.insert(tiff.end(), {uint8_t(v >> 8), uint8_t(v)});
    else
      tiff.insert(tiff.end(), {uint8_t(v), uint8_t(v >> 8)});
  };
  const auto u32 = [&](uint32_t v) {
    // Writes the halves in the order the file uses, and u16 orders the bytes within each. The
    // value 4 becomes 0, 0, 0, 4 big-endian and 4, 0, 0, 0 little-endian.
    bigEndian ? (u16(v >> 16), u16(v & 0xFFFF)) : (u16(v & 0xFFFF), u16(v >> 16));
  };
  u16(2);      // entries
  // An entry takes 12 bytes: tag, type, count and a four-byte value. A reader has to step over
  // this one to reach the orientation.
  u16(0x010F); // the camera's maker, which is passed over
  u16(2);
  u32(4);
  u32(0);
  u16(0x0112); // orientation: a short
  u16(3);
  u32(1);
  // A short sits in the first two bytes of the four-byte value field in either byte order, so the
  // padding follows it.
  u16(uint32_t(orientation));
  u16(0);
  u32(0); // no next directory
  Bytes app1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  app1.insert(app1.end(), tiff.begin(), tiff.end());
  // The length counts its own two bytes but not the marker. Here 10 bytes of prefix and 38 of TIFF
  // data make 48, so 46 is stored, high byte first even when the TIFF data is little-endian.
  const size_t length = app1.size() - 2;
  app1[2] = uint8_t(length >> 8);
  app1[3] = uint8_t(length);
  return app1;
}

/// A JPEG of the picture with the EXIF block placed after its start marker.
Bytes JpegWith(const TBitmap32 &bmp, const Bytes &app1) {
  Bytes jpeg = SaveJpeg(bmp, 95);
  jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
  return jpeg;
}

// Compares red, green and blue with a wide tolerance of 40, enough for JPEG loss yet far from
// confusing the test colours. Alpha is not compared.
bool Near(TColor32 a, TColor32 b) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 40)
      return false;
  return true;
}

} // namespace

TEST(Photo, PicturesAreToldByTheirFirstBytes) {
  TBitmap32 small(4, 3);
  small.Clear(0xFF102030);
  // The PNG and GIF entries are no more than opening bytes, so the answer cannot depend on a
  // decodable picture. An icon is a picture too, but does not count as a photo.
  const struct {
    const char *Name;
    Bytes Data;
    bool Photo;
  } cases[] = {
      {"JPEG", SaveJpeg(small), true},
      {"PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}, true},
      {"BMP", SaveBmp(small, 24), true},
      {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, true},
      {"project stream", {0x50, 0x4A, 0x2A, 0, 1, 2, 3, 4}, false},
      {"icon", {0, 0, 1, 0, 1, 0, 16, 16}, false},
      {"text named like a picture", {'h', 'e', 'l', 'l', 'o'}, false},
      {"empty", {}, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(IsPhotoFile(c.Data), c.Photo) << c.Name;
}

TEST(Photo, TheExifOrientationIsReadInEitherByteOrderAndDamageReadsAsUpright) {
  const TBitmap32 bmp = Corners(8, 8);
  for (bool big : {false, true})
    for (int o = 1; o <= 8; ++o)
      EXPECT_EQ(JpegOrientation(JpegWith(bmp, ExifApp1(o, big))), o) << o << (big ? " big-endian" : "");
  // The damage below relies on this little-endian layout, with the TIFF data starting at byte 10
  // of the block.
  const Bytes good = ExifApp1(6, false);
  struct TDamage {
    const char *Name;
    std::function<void(Bytes &)> Make;
  };
  // Byte 10 + 8 + 2 + 12 + 8 = 40 is the orientation value: prefix, TIFF header, entry count,
  // first entry, then eight bytes into the second. Byte 14 is the low byte of the directory
  // offset, and 0xF0 makes it 240 in 38 bytes of data. Taking 16 from the length leaves 30, so the
  // block ends at byte 32, exactly where the orientation entry begins.
  const TDamage damages[] = {
      {"another kind of block", [](Bytes &b) { b[1] = 0xE0; }},
      {"a value outside 1 to 8", [](Bytes &b) { b[10 + 8 + 2 + 12 + 8] = 9; }},
      {"a bad byte-order mark", [](Bytes &b) { b[10] = 'X'; }},
      {"a directory past the end", [](Bytes &b) { b[10 + 4] = 0xF0; }},
      {"the entry beyond the block's end", [](Bytes &b) { b[3] = uint8_t(b[3] - 16); }},
      {"a block length past the file", [](Bytes &b) { b[2] = 0xFF; }},
  };
  for (const TDamage &d : damages) {
    // Each kind of damage is done to a fresh copy, so the effects do not add up.
    Bytes app1 = good;
    d.Make(app1);
    EXPECT_EQ(JpegOrientation(JpegWith(bmp, app1)), 1) << d.Name;
  }
  EXPECT_EQ(JpegOrientation(Bytes{0xFF, 0xD8, 0xFF}), 1);
  EXPECT_EQ(JpegOrientation(Bytes{}), 1);
}

// Orientation 6 needs a quarter turn clockwise. The stored rows R..G and B..Y become B.R and Y.G,
// so the corners read BRYG and the width falls from 3 to 2. Orientations 5 to 8 all swap the
// sides.
TEST(Photo, UprightTurnsAndMirrorsAsEachOrientationAsks) {
  const TBitmap32 bmp = Corners(3, 2);
  // The corner colours of the upright picture, read top-left, top-right, bottom-left,
  // bottom-right: R red, G green, B blue, Y yellow.
  const struct {
    int Orientation;
    int Width;
    const char *Corners;
  } cases[] = {{1, 3, "RGBY"}, {2, 3, "GRYB"}, {3, 3, "YBGR"}, {4, 3, "BYRG"},
               {5, 2, "RBGY"}, {6, 2, "BRYG"}, {7, 2, "YGBR"}, {8, 2, "GYRB"}};
  const auto letter = [](TColor32 c) {
    // The colours are compared exactly, which works because nothing here goes through a lossy
    // codec. An unexpected colour shows up as '?'.
    return c == 0xFFFF0000 ? 'R' : c == 0xFF00FF00 ? 'G' : c == 0xFF0000FF ? 'B' : c == 0xFFFFFF00 ? 'Y' : '?';
  };
  for (const auto &c : cases) {
    const TBitmap32 up = Upright(bmp, c.Orientation);
    ASSERT_EQ(up.Width(), c.Width) << c.Orientation;
    const int w = up.Width(), h = up.Height();
    const std::string seen = {letter(up.Pixel(0, 0)), letter(up.Pixel(w - 1, 0)), letter(up.Pixel(0, h - 1)),
                              letter(up.Pixel(w - 1, h - 1))};
    EXPECT_EQ(seen, c.Corners) << "orientation " << c.Orientation;
  }
}

TEST(Photo, ALargeJpegIsDecodedAtTheSmallestScaleThatStillGivesTheSize) {
  TBitmap32 big(1000, 500);
  big.Clear(0xFF336699);
  const Bytes jpeg = SaveJpeg(big);
  // The scales seen are a whole, a half, a quarter and an eighth, with fractions rounded up: 500 /
  // 8 = 62.5 gives 63. Asking for 126 just misses the eighth's width of 125, so the quarter is
  // used. Zero asks for the full size, and 2000 does not enlarge the picture.
  const struct {
    int AtLeast, Width, Height;
  } cases[] = {{0, 1000, 500}, {100, 125, 63}, {126, 250, 125}, {300, 500, 250}, {600, 1000, 500}, {2000, 1000, 500}};
  for (const auto &c : cases) {
    TBitmap32 out;
    LoadJpeg(jpeg, out, c.AtLeast);
    EXPECT_EQ(out.Width(), c.Width) << c.AtLeast;
    EXPECT_EQ(out.Height(), c.Height) << c.AtLeast;
  }
}

TEST(Photo, APhotoIsPlayedUprightOpaqueAndNoLargerThanAsked) {
  // Stored turned a quarter to the left, as a camera held upright writes it: what is
  // on the left as stored is at the top upright.
  TBitmap32 stored(1200, 800);
  stored.Clear(0xFF0000FF);
  stored.FillRect(0, 0, 600, 800, 0xFFFF0000);
  // Turned upright, the picture is 800x1200. Fitting the longer side into 600 halves it to
  // 400x600, with the colours meeting at y = 300, well away from both sampled points.
  const TBitmap32 photo = LoadPhoto(JpegWith(stored, ExifApp1(6, false)), 600);
  ASSERT_EQ(photo.Width(), 400);
  ASSERT_EQ(photo.Height(), 600);
  EXPECT_TRUE(Near(photo.Pixel(200, 100), 0xFFFF0000));
  EXPECT_TRUE(Near(photo.Pixel(200, 500), 0xFF0000FF));

  // A transparent pixel lies over white.
  TBitmap32 clear(2, 1);
  clear.SetPixel(0, 0, 0x00000000);
  clear.SetPixel(1, 0, 0x80000000);
  const TBitmap32 bmp = LoadPhoto(SaveBmp(clear, 32), 0);
  EXPECT_EQ(bmp.Pixel(0, 0), 0xFFFFFFFFu);
  // Black at alpha 128 over white leaves 255 - 128 = 127, which is 0x7F in each channel.
  EXPECT_TRUE(Near(bmp.Pixel(1, 0), 0xFF7F7F7F));

  const TBitmap32 kept = LoadPhoto(SaveBmp(Corners(30, 20), 24), 100);
  EXPECT_EQ(kept.Width(), 30) << "a photo that fits keeps its size";
}

TEST(Photo, WhatIsNoPlayablePictureIsRefusedWithAnError) {
  Bytes truncated = SaveJpeg(Corners(64, 64));
  truncated.resize(truncated.size() / 2);
  // The signature is whole and the data stops right after the first chunk's name, so the opening
  // bytes still look like a PNG.
  Bytes badPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  const struct {
    const char *Name;
    Bytes Data;
  } cases[] = {{"a truncated JPEG", truncated}, {"a damaged PNG", badPng}, {"text", {'a', 'b', 'c'}}, {"nothing", {}}};
  for (const auto &c : cases)
    EXPECT_THROW(LoadPhoto(c.Data, 100), EInvalidGraphic) << c.Name;
}

TEST(Photo, APhotoFileIsReadWholeAnythingElseNot) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pw_photo_test";
  std::filesystem::create_directories(dir);
  const Bytes jpeg = SaveJpeg(Corners(16, 16));
  const auto write = [&](const char *name, const Bytes &bytes) {
    const std::string path = (dir / name).string();
    WriteFileBytesSafely(path, bytes.data(), bytes.size());
    return path;
  };
  // The names mislead in both directions: a JPEG called .dat and other data called .jpg.
  const std::string photo = write("photo.dat", jpeg), project = write("game.jpg", {0x50, 0x4A, 1, 2, 3});
  EXPECT_EQ(ReadPhotoFile(photo), jpeg);
  EXPECT_TRUE(FileIsPhoto(photo));
  EXPECT_EQ(ReadPhotoFile(project), std::nullopt) << "told by content, not by name";
  EXPECT_FALSE(FileIsPhoto(project));
  EXPECT_FALSE(FileIsPhoto((dir / "missing.jpg").string()));
  // A missing file is an error for ReadPhotoFile but a plain false for FileIsPhoto. An existing
  // file that is no photo gives nullopt instead of an exception.
  EXPECT_THROW(ReadPhotoFile((dir / "missing.jpg").string()), EFOpenError);
  // A huge file is refused before it is read (a sparse file: no disk is used).
  const std::string huge = write("huge.jpg", jpeg);
  // The file still begins with a valid JPEG and is one byte over the limit, so its size is the
  // only ground for refusal.
  std::filesystem::resize_file(huge, uint64_t(kMaxPhotoFileBytes) + 1);
  EXPECT_THROW(ReadPhotoFile(huge), EInvalidGraphic);
  std::filesystem::remove_all(dir);
}

// The full size a larger puzzle is cut at, known before the photo is decoded again.
TEST(Photo, TheFullSizeIsThatOfTheUprightPhoto) {
  const TBitmap32 stored = Corners(120, 80);
  const struct {
    const char *Name;
    Bytes Data;
    TSize Size;
  } cases[] = {{"JPEG as stored", SaveJpeg(stored), {120, 80}},
               {"JPEG upside down", JpegWith(stored, ExifApp1(3, false)), {120, 80}},
               {"JPEG turned left", JpegWith(stored, ExifApp1(6, false)), {80, 120}},
               {"JPEG mirrored and turned", JpegWith(stored, ExifApp1(5, true)), {80, 120}},
               {"JPEG turned right", JpegWith(stored, ExifApp1(8, true)), {80, 120}},
               {"BMP", SaveBmp(stored, 24), {120, 80}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PhotoSize(c.Data), c.Size);
    const TBitmap32 full = LoadPhoto(c.Data, 0);
    // The reported size must agree with a real decode at full size, which a limit of 0 asks for.
    EXPECT_EQ(PhotoSize(c.Data), (TSize{full.Width(), full.Height()}));
  }
  EXPECT_THROW(PhotoSize(Bytes{'a', 'b', 'c'}), EInvalidGraphic);
  // These bytes are enough to look like a JPEG, but there is no frame header to take a size from.
  EXPECT_THROW(PhotoSize(Bytes{0xFF, 0xD8, 0xFF}), EInvalidGraphic);
}
