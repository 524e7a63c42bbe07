/*
 * Builds the bytes of an executable with data behind it, writes them to a temporary file and
 * checks what the reader extracts. Each trailer follows its block, so the data has to be located
 * from the end of the file: first the optional extra block, then the project. Later tests carry
 * the extracted blocks on into project and picture loading, and the last one feeds hand-made
 * records to the picture loader.
 */
#include <gtest/gtest.h>

#include "ProjectTestHelpers.h"
#include "uAppendedData.h"
#include "uExtJigsawImages.h"

using namespace project_test;

namespace {

/// The layout a puzzle executable has: an executable part, the project block and its
/// trailer, and optionally an extra-image block with its own trailer.
Bytes Executable(const Bytes &exe, const Bytes &project, const Bytes *extra, uint32_t offset) {
  // offset is written as given and need not match exe.size(), which lets a case describe a file
  // whose executable part changed length afterwards.
  TPayload p;
  p.Raw(exe).Raw(project).U32(uint32_t(project.size())).U32(offset).U32(kMainTrailerMagic);
  if (extra)
    p.Raw(*extra).U32(uint32_t(extra->size())).U32(kExtraTrailerMagic);
  return p;
}

struct TRead {
  bool Found;
  Bytes Project, Extra;
  TAppendedData Data;
};

TRead ReadFile(const TTempDir &dir, const Bytes &bytes) {
  const std::string path = dir.File("game");
  WriteFileBytesSafely(path, bytes.data(), bytes.size());
  TMemoryStream project, extra;
  TRead r;
  // Both streams start with a stale byte, so an expected empty result also shows that the reader
  // cleared them.
  project.Bytes() = {9};
  extra.Bytes() = {9};
  r.Found = ReadAppendedProject(path, project, extra, &r.Data);
  r.Project = project.Bytes();
  r.Extra = extra.Bytes();
  return r;
}

TEST(AppendedData, TrailerCases) {
  TTempDir dir;
  const Bytes exe(1000, 0x90), project = {1, 2, 3, 4, 5}, extra = {0xC8, 0x0C, 7, 7}, none;
  // The stored offset counts from the start of the file: with 1010 bytes of 0x90 and offset 1000,
  // the project comes out as five bytes of 0x90 and still counts as found. An extra block without
  // a main trailer is delivered although no project is found.
  const struct {
    const char *name;
    Bytes file;
    bool found;
    Bytes project, extra;
  } cases[] = {
      {"no appended data", exe, false, {}, {}},
      {"project only", Executable(exe, project, nullptr, 1000), true, project, {}},
      {"with the extra block", Executable(exe, project, &extra, 1000), true, project, extra},
      {"empty extra block", Executable(exe, project, &none, 1000), true, project, {}},
      {"executable part grew", Executable(Bytes(1010, 0x90), project, &extra, 1000), true, Bytes(5, 0x90), extra},
      {"extra block without main trailer", TPayload().Raw(exe).Raw(extra).U32(4).U32(kExtraTrailerMagic), false, {}, extra},
      {"tiny file", {1, 2}, false, {}, {}},
  };
  for (const auto &c : cases) {
    const TRead r = ReadFile(dir, c.file);
    EXPECT_EQ(r.Found, c.found) << c.name;
    EXPECT_EQ(r.Project, c.project) << c.name;
    EXPECT_EQ(r.Extra, c.extra) << c.name;
  }
  const TRead r = ReadFile(dir, Executable(exe, project, &extra, 1000));
  EXPECT_EQ(r.Data.ProjectOffset, 1000u);
  EXPECT_EQ(r.Data.ProjectSize, 5u);
  EXPECT_EQ(r.Data.ExtraSize, 4u);
  EXPECT_TRUE(r.Data.ExtraPresent);
}

TEST(AppendedData, SizesBeyondTheFileAreReadErrors) {
  TTempDir dir;
  const Bytes exe(100, 0);
  // Read as signed 32-bit values, 0xFFFFFF00 and 0xFFFFFFF0 would be -256 and -16 and could slip
  // past a plain upper bound check.
  const struct {
    const char *name;
    Bytes file;
  } cases[] = {
      {"project offset past the end", Executable(exe, {1, 2}, nullptr, 0xFFFFFF00)},
      {"project size past the end", TPayload().Raw(exe).U32(0x7FFFFFFF).U32(0).U32(kMainTrailerMagic)},
      {"extra size past the start", TPayload().Raw(exe).U32(0xFFFFFFF0).U32(kExtraTrailerMagic)},
  };
  for (const auto &c : cases)
    EXPECT_THROW(ReadFile(dir, c.file), EReadError) << c.name;
  TMemoryStream a, b;
  EXPECT_THROW(ReadAppendedProject(dir.File("missing"), a, b), EFOpenError);
}

TEST(AppendedData, RunningExecutableHasNoProject) {
  TMemoryStream project, extra;
  // On Linux this path is the test program itself, which carries no trailer.
  EXPECT_FALSE(ReadAppendedProject("/proc/self/exe", project, extra));
  EXPECT_EQ(extra.Size(), 0);
}

TEST(AppendedData, ProjectOfAnExecutableLoadsWithItsExtraPictures) {
  TTempDir dir;
  TJigsawProject2 source(nullptr);
  UseLibrary(source, dir);
  SetData(*source.AddPicture(false, 5), TestJpeg());
  SetData(*source.AddPicture(true, 65536), TestJpeg(16, 16));
  TExtJigsawImages images;
  TExtJigsawImage *image = images.Add();
  image->ImageID = 44;
  image->Stream.Bytes() = TestJpeg(10, 10);
  TMemoryStream extra;
  images.SaveToBlock(extra);
  const TRead r = ReadFile(dir, Executable(Bytes(64, 1), Save(source), &extra.Bytes(), 64));
  ASSERT_TRUE(r.Found);

  TJigsawProject2 p(nullptr);
  Load(p, r.Project);
  TExtJigsawImages loaded;
  TMemoryStream block(r.Extra);
  loaded.LoadFromBlock(block);
  // Assign replaces the picture with ID 5 by the extra one but keeps 65536, which was added with
  // true.
  p.Assign(loaded);
  ASSERT_EQ(p.Pictures.size(), 2u);
  EXPECT_EQ(p.Pictures[0]->ID, 65536u);
  EXPECT_EQ(p.Pictures[1]->ID, 44u);
  EXPECT_EQ(p.Pictures[1]->Name, "Image#0");
}

TEST(AppendedData, ExecutableThatChangedLengthFailsToLoadItsProject) {
  TTempDir dir;
  TJigsawProject2 source(nullptr);
  UseLibrary(source, dir);
  const Bytes stream = Save(source);
  // The block read from offset 64 begins with 16 filler bytes and misses the last 16 of the
  // project. The trailer is still found, so the mismatch shows only when the project is loaded.
  const TRead r = ReadFile(dir, Executable(Bytes(80, 0x90), stream, nullptr, 64)); // 16 bytes grown
  ASSERT_TRUE(r.Found);
  TJigsawProject2 p(nullptr);
  EXPECT_THROW(Load(p, r.Project), EReadError);
}

TEST(ExtraImageBlock, RecordsAndBlockStarts) {
  const Bytes jpeg = {0xFF, 0xD8, 1, 2};
  // A block starts with 3240, and each record has a 16-bit kind and a 32-bit length. For a picture
  // (3242) the length counts the image data alone, not the ID and the two bytes before it, so 4
  // covers just jpeg. Kind 5 is skipped by its length of 2, and 3241 ends the block, so the bytes
  // 1, 2, 3 behind it are ignored.
  const struct {
    const char *name;
    Bytes block;
    int count;
  } cases[] = {
      {"other block start", TPayload().U16(3239).U16(3242).U32(4).U32(1).U8(0).U8(1).Raw(jpeg).U16(3241).U32(0), 0},
      {"two pictures and an unknown record",
       TPayload().U16(3240).U16(3242).U32(4).U32(1).U8(0).U8(1).Raw(jpeg).U16(5).U32(2).U16(0)
           .U16(3242).U32(0).U32(65536).U8(1).U8(0).U16(3241).U32(0).Raw({1, 2, 3}),
       2},
      {"only the end record", TPayload().U16(3240).U16(3241).U32(0), 0},
  };
  for (const auto &c : cases) {
    TExtJigsawImages images;
    TMemoryStream s(c.block);
    images.LoadFromBlock(s);
    EXPECT_EQ(images.Count(), c.count) << c.name;
  }
  TExtJigsawImages images;
  TMemoryStream s(cases[1].block);
  images.LoadFromBlock(s);
  EXPECT_EQ(images.Items(0)->ImageID, 1u);
  EXPECT_EQ(images.Items(0)->ImgFormat, TImageFormat::ifJPEG);
  EXPECT_EQ(images.Items(0)->Stream.Bytes(), jpeg);
  EXPECT_EQ(images.Items(1)->ImgType, TExtJigsawImageType::itWallpaper);
  EXPECT_TRUE(images.Items(1)->Stream.Bytes().empty());

  // A missing end record is an error even though the picture before it is complete.
  const Bytes bad[] = {
      TPayload().U16(3240).U16(3242).U32(100).U32(1).U8(0).U8(1).Raw(jpeg), // data past the end
      TPayload().U16(3240).U16(3242).U32(4).U32(1).U8(0).U8(1).Raw(jpeg),   // no end record
      TPayload().U16(3240).U16(7).U32(0xFFFFFFFF),                          // skip past the end
  };
  for (const Bytes &b : bad) {
    TExtJigsawImages images;
    TMemoryStream s(b);
    EXPECT_THROW(images.LoadFromBlock(s), EReadError);
  }
}

} // namespace
