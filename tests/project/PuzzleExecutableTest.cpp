// Writing puzzle executables: stripping old appended data, the project block with its
// trailer, the extra-image block and the icon step on Windows programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "ProjectTestHelpers.h"
#include "uAppendedData.h"
#include "uExtJigsawImages.h"
#include "uPuzzleExecutable.h"
#include "uPzBmpCodec.h"
#include "uPzExeIcon.h"
#include "uPzIconCodec.h"
#include "uPzRandom.h"

using namespace project_test;
namespace fs = std::filesystem;

namespace {

// Byte i is i * 7 + 1 cut to eight bits: 1, 8, 15 and so on. Neighbours differ by 7, so neither
// trailer marker can turn up inside by chance, and a copy shifted by a few bytes compares unequal.
Bytes Exe(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i)
    b[i] = uint8_t(i * 7 + 1);
  return b;
}

/// exe, project, main trailer and optionally an extra-image block with its trailer.
Bytes Carrying(const Bytes &exe, const Bytes &project, const Bytes *extra) {
  TPayload p;
  // The main trailer takes 12 bytes: the project's size, the offset where it starts and the
  // marker. The project directly follows the executable, so the offset is exe.size().
  p.Raw(exe).Raw(project).U32(uint32_t(project.size())).U32(uint32_t(exe.size())).U32(250577);
  // A null pointer leaves the extra block out, while a pointer to empty bytes still writes the 8
  // trailer bytes with a size of 0.
  if (extra)
    p.Raw(*extra).U32(uint32_t(extra->size())).U32(100100);
  return p;
}

void Write(const std::string &path, const Bytes &bytes) { WriteFileBytesSafely(path, bytes.data(), bytes.size()); }

// A file that cannot be examined gives 0, so a missing output fails the comparison with 0755.
unsigned ModeOf(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The name x only leads to the folder; no such file has to exist. A temporary file left beside the
// output raises the count.
size_t FilesIn(const TTempDir &dir) {
  const fs::path folder = fs::path(dir.File("x")).parent_path();
  return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Gives each test a fresh folder, a project with two playable pictures and one wallpaper, and that
// project's saved bytes. WritePuzzleExecutable takes the bytes and the project separately, so
// later changes to Project do not show up in Stream.
class PuzzleExecutable : public testing::Test {
protected:
  void SetUp() override {
    RandSeed(7);
    UseLibrary(Project, Dir);
    SetData(*Project.AddPicture(false, 5), TestJpeg(48, 48));
    SetData(*Project.AddPicture(false, 6), TestJpeg(40, 40));
    SetData(*Project.AddPicture(true, 0x30000), TestJpeg(32, 32));
    // Saving comes last, because the stream has to hold all three pictures with their data.
    Stream.Bytes() = Save(Project);
  }

  /// Reads an executable back as the game does at start: project block, extra pictures
  /// merged.
  void LoadBack(const std::string &file, TJigsawProject2 &project, TExtJigsawImages &images) {
    TMemoryStream projectBlock, extraBlock;
    // A failed ASSERT_TRUE leaves only this helper. The calling test goes on with an empty project
    // and no images.
    ASSERT_TRUE(ReadAppendedProject(file, projectBlock, extraBlock));
    // Rewinding makes loading independent of where ReadAppendedProject left the position. The
    // merge comes after both loads, as it needs the project's pictures and the extra ones
    // together.
    projectBlock.SetPosition(0);
    project.LoadFromStream(&projectBlock);
    extraBlock.SetPosition(0);
    images.LoadFromBlock(extraBlock);
    project.MergeExtraImages(images);
  }

  TTempDir Dir;
  TJigsawProject2 Project{nullptr};
  TMemoryStream Stream;
};

TEST(StripAppendedData, FindsTheExecutablePartOrRaises) {
  const Bytes exe = Exe(300), project(50, 0xAB), extra(20, 0xCD), none;
  // With project and extra pictures the file has 300 + 50 + 12 + 20 + 8 = 390 bytes, of which 300
  // stay. An extra block with no main trailer in front is not removed, so 300 + 20 + 8 = 328 stay.
  // An offset of 301 would put the project behind the start of its own trailer at 300, which
  // raises.
  const struct {
    const char *name;
    Bytes file;
    size_t kept; // bytes of the file kept; SIZE_MAX: EReadError
  } cases[] = {
      {"no appended data", exe, 300},
      {"tiny file", {1, 2}, 2},
      {"project only", Carrying(exe, project, nullptr), 300},
      {"project and extra pictures", Carrying(exe, project, &extra), 300},
      {"empty extra block", Carrying(exe, project, &none), 300},
      {"extra block without main trailer", TPayload().Raw(exe).Raw(extra).U32(20).U32(100100), 328},
      {"offset behind the trailer", TPayload().Raw(exe).U32(0).U32(301).U32(250577), SIZE_MAX},
      {"offset beyond the file", TPayload().Raw(exe).U32(0).U32(0xFFFFFFF0).U32(250577), SIZE_MAX},
      {"extra size beyond the file", TPayload().Raw(exe).U32(0xFFFFFF00).U32(100100), SIZE_MAX},
      {"extra trailer in front of another", TPayload().Raw(exe).U32(0).U32(100100).U32(0).U32(100100), SIZE_MAX},
      {"trailer fields before the file", TPayload().U32(250577), SIZE_MAX},
  };
  for (const auto &c : cases) {
    if (c.kept == SIZE_MAX) {
      EXPECT_THROW(StripAppendedBytes(c.file), EReadError) << c.name;
      continue;
    }
    EXPECT_EQ(StripAppendedBytes(c.file), Bytes(c.file.begin(), c.file.begin() + std::ptrdiff_t(c.kept)))
        << c.name;
  }
}

TEST_F(PuzzleExecutable, RewritingAPuzzleExecutableKeepsOneProjectAndOneExtraBlock) {
  const Bytes exe = Exe(4000), oldExtra(30, 0x11);
  // The input has 4000 + 70 + 12 + 30 + 8 = 4120 bytes, and only the first 4000 may reach the new
  // file.
  Write(Dir.File("old"), Carrying(exe, Bytes(70, 0x22), &oldExtra));
  Write(Dir.File("picture.jpg"), TestJpeg(24, 24));
  WritePuzzleExecutable(Stream, Project, {Dir.File("picture.jpg")}, Dir.File("new"), Dir.File("old"));
  EXPECT_EQ(ModeOf(Dir.File("new")), 0755u);

  const Bytes written = ReadFileBytes(Dir.File("new"));
  // Guards std::equal below, which reads exe.size() bytes of written without checking its length.
  ASSERT_GT(written.size(), exe.size());
  EXPECT_TRUE(std::equal(exe.begin(), exe.end(), written.begin())) << "the executable part is copied";
  TMemoryStream projectBlock, extraBlock;
  TAppendedData where;
  ASSERT_TRUE(ReadAppendedProject(Dir.File("new"), projectBlock, extraBlock, &where));
  EXPECT_EQ(where.ProjectOffset, exe.size());
  EXPECT_EQ(projectBlock.Bytes(), Stream.Bytes());
  // Executable part, one project block, its trailer, one extra block and its trailer.
  EXPECT_EQ(written.size(), exe.size() + Stream.Bytes().size() + 12 + extraBlock.Bytes().size() + 8);
  EXPECT_EQ(StripAppendedBytes(written), exe);

  // Binding again from the new executable still yields one block of each.
  WritePuzzleExecutable(Stream, Project, {}, Dir.File("again"), Dir.File("new"));
  const Bytes again = ReadFileBytes(Dir.File("again"));
  // Without pictures the extra block is still written: 12 bytes of main trailer, 8 for the block's
  // start and end records, 8 for its size and marker. A block carried over from the input would
  // make the file longer.
  EXPECT_EQ(again.size(), exe.size() + Stream.Bytes().size() + 12 + 8 + 8);
}

TEST_F(PuzzleExecutable, ExtraPicturesReplaceThePlayableOnesWhenLoaded) {
  Write(Dir.File("game"), Exe(100));
  const TBitmap32 ramp = jigsaw_test::RampPicture(20, 12);
  // The extension counts without regard to case, while .gif and .jpeg files are passed over
  // without an error.
  Write(Dir.File("a.JPG"), TestJpeg(24, 24));
  Write(Dir.File("b.bmp"), SaveBmp(ramp, 32));
  Write(Dir.File("c.gif"), {'G', 'I', 'F', '8', '9', 'a'});
  Write(Dir.File("d.jpeg"), TestJpeg(24, 24));
  WritePuzzleExecutable(Stream, Project,
                        {Dir.File("a.JPG"), Dir.File("b.bmp"), Dir.File("c.gif"), Dir.File("d.jpeg")},
                        Dir.File("out"), Dir.File("game"));

  TJigsawProject2 loaded(nullptr);
  TExtJigsawImages images;
  LoadBack(Dir.File("out"), loaded, images);
  ASSERT_EQ(images.Count(), 2) << "only .bmp and .jpg pictures are written";
  // The items are examined after LoadBack merged them, so MergeExtraImages has to leave them in
  // place. They follow the order of the file list, and skipped files take up no index.
  EXPECT_EQ(images.Items(0)->ImgFormat, TImageFormat::ifJPEG);
  EXPECT_EQ(images.Items(0)->Stream.Bytes(), TestJpeg(24, 24)) << "a JPEG is kept as it is";
  EXPECT_EQ(images.Items(1)->ImgFormat, TImageFormat::ifBMP);
  TBitmap32 back;
  LoadBmp(images.Items(1)->Stream.Bytes(), back);
  ASSERT_EQ(back.Width(), 20);
  // The alpha byte is expected back as opaque, hence the OR on the ramp's pixel.
  EXPECT_EQ(back.Pixel(13, 7), ramp.Pixel(13, 7) | 0xFF000000);
  for (int i = 0; i < 2; ++i) {
    const uint32_t id = images.Items(i)->ImageID;
    // A new ID has to lie in the playable range and must not collide with the project's own
    // pictures 5 and 6.
    EXPECT_TRUE(IsPlayableID(id) && id != 5 && id != 6) << id;
    EXPECT_EQ(images.Items(i)->ImgType, TExtJigsawImageType::itPicture);
  }
  EXPECT_NE(images.Items(0)->ImageID, images.Items(1)->ImageID);

  // The extra pictures are the playable ones now; the wallpaper stays.
  ASSERT_EQ(loaded.Pictures.size(), 3u);
  EXPECT_EQ(loaded.PictureCount(), 2);
  EXPECT_EQ(loaded.WallpaperCount(), 1);
  for (const auto &p : loaded.Pictures)
    EXPECT_TRUE(p->ID == 0x30000 || p->ID == images.Items(0)->ImageID || p->ID == images.Items(1)->ImageID);
}

TEST_F(PuzzleExecutable, AGifPictureWritesOnlyTheStartAndEndRecords) {
  Write(Dir.File("game"), Exe(100));
  Write(Dir.File("c.gif"), {'G', 'I', 'F', '8', '9', 'a'});
  WritePuzzleExecutable(Stream, Project, {Dir.File("c.gif")}, Dir.File("out"), Dir.File("game"));
  const Bytes written = ReadFileBytes(Dir.File("out"));
  // These 16 bytes are the whole block and its trailer: 2 + 2 + 4 bytes of records, which the size
  // field gives as 8, then that size and the marker.
  const Bytes tail(written.end() - 16, written.end());
  EXPECT_EQ(tail, (Bytes)TPayload().U16(3240).U16(3241).U32(0).U32(8).U32(100100));

  TJigsawProject2 loaded(nullptr);
  TExtJigsawImages images;
  LoadBack(Dir.File("out"), loaded, images);
  EXPECT_EQ(images.Count(), 0);
  EXPECT_EQ(loaded.PictureCount(), 2) << "the project's own pictures are played";
}

TEST_F(PuzzleExecutable, FailuresLeaveTheChosenFileAsItWas) {
  Write(Dir.File("game"), Exe(100));
  Write(Dir.File("out"), {'o', 'l', 'd'});
  // The signature is that of a JPEG, but the segment after FF E0 claims 0x0102 = 258 bytes and the
  // file ends right there.
  Write(Dir.File("bad.jpg"), {0xFF, 0xD8, 0xFF, 0xE0, 1, 2});
  // Removing the last empty extra trailer uncovers another one, which raises instead of being
  // removed in turn.
  Write(Dir.File("looping"), TPayload().Raw(Exe(50)).U32(0).U32(100100).U32(0).U32(100100));
  // Counted once the inputs exist, so a later difference can come only from the calls under test.
  const size_t files = FilesIn(Dir);

  EXPECT_THROW(WritePuzzleExecutable(Stream, Project, {Dir.File("bad.jpg")}, Dir.File("out"), Dir.File("game")),
               EInvalidGraphic);
  EXPECT_THROW(WritePuzzleExecutable(Stream, Project, {Dir.File("missing.jpg")}, Dir.File("out"), Dir.File("game")),
               EFOpenError);
  EXPECT_THROW(WritePuzzleExecutable(Stream, Project, {}, Dir.File("out"), Dir.File("no-game")), EFOpenError);
  EXPECT_THROW(WritePuzzleExecutable(Stream, Project, {}, Dir.File("out"), Dir.File("looping")), EReadError);
  TMemoryStream empty;
  // An empty project makes this function return false, while WritePuzzleExecutable raises
  // EExecDataError for the same stream.
  EXPECT_FALSE(AppendProjectToExecutable(Dir.File("game"), Dir.File("fresh"), empty, nullptr));
  EXPECT_FALSE(fs::exists(Dir.File("fresh"))) << "no empty executable is left behind";
  EXPECT_THROW(WritePuzzleExecutable(empty, Project, {}, Dir.File("out"), Dir.File("game")), EExecDataError);

  EXPECT_EQ(ReadFileBytes(Dir.File("out")), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(FilesIn(Dir), files) << "no temporary file stays behind";
}

// The icon step on a Windows program built with mingw-w64, and its absence elsewhere.
class PuzzleExecutableIcon : public PuzzleExecutable {
protected:
  // Runs once for the suite. The process number keeps the folders of parallel runs apart. If
  // either tool is missing, Built stays false and the Windows part of the test is skipped.
  static void SetUpTestSuite() {
    Programs = fs::temp_directory_path() / ("pw-puzzleexe-" + std::to_string(::getpid()));
    fs::create_directories(Programs);
    if (std::system("command -v i686-w64-mingw32-gcc >/dev/null && command -v i686-w64-mingw32-windres >/dev/null") != 0)
      return;
    Write((Programs / "app.ico").string(), IconOf(0xFFFF0000));
    // Each temporary ofstream closes at the end of its statement, so the files are complete before
    // the tools read them.
    std::ofstream(Programs / "app.rc") << "1 ICON \"app.ico\"\n";
    std::ofstream(Programs / "main.c") << "int main(void) { return 0; }\n";
    // The cd lets windres find app.ico, which app.rc names without a folder.
    const std::string cmd = "cd '" + Programs.string() + "' && i686-w64-mingw32-windres app.rc -O coff -o app.o" +
                            " && i686-w64-mingw32-gcc -s main.c app.o -o prog.exe";
    Built = std::system(cmd.c_str()) == 0;
  }
  static void TearDownTestSuite() { fs::remove_all(Programs); }

  static Bytes IconOf(TColor32 color) {
    TBitmap32 bmp(32, 32);
    bmp.Clear(color);
    return SaveIcon(bmp);
  }
  // An icon file has a 6-byte header and a 16-byte entry per image, so a single image starts at
  // byte 22. Program resources keep the image without that file header, so only the rest is
  // searched for.
  static bool Holds(const Bytes &hay, const Bytes &icon) {
    const Bytes image(icon.begin() + 22, icon.end());
    return std::search(hay.begin(), hay.end(), image.begin(), image.end()) != hay.end();
  }

  static inline fs::path Programs;
  static inline bool Built = false;
};

TEST_F(PuzzleExecutableIcon, TheProjectIconGoesIntoWindowsProgramsOnly) {
  const Bytes blue = IconOf(0xFF0000FF), red = IconOf(0xFFFF0000);
  // SetUp saved the project before this, so the icon reaches the program through Project alone and
  // not through Stream.
  Project.Icon.Bytes() = blue;

  // An ELF (or any other image) has no icon resource: it is copied as it is.
  const Bytes elf = ReadFileBytes("/proc/self/exe");
  Write(Dir.File("game"), Bytes(elf.begin(), elf.begin() + 4096));
  WritePuzzleExecutable(Stream, Project, {}, Dir.File("out"), Dir.File("game"));
  EXPECT_EQ(StripAppendedBytes(ReadFileBytes(Dir.File("out"))), Bytes(elf.begin(), elf.begin() + 4096));

  if (!Built)
    GTEST_SKIP() << "mingw-w64 is missing: no Windows program to test on";
  const std::string prog = (Programs / "prog.exe").string();
  WritePuzzleExecutable(Stream, Project, {}, Dir.File("out.exe"), prog);
  const Bytes written = ReadFileBytes(Dir.File("out.exe"));
  EXPECT_TRUE(Holds(written, blue));
  // The old icon has to be replaced, not just joined by the new one.
  EXPECT_FALSE(Holds(written, red));
  EXPECT_EQ(ModeOf(Dir.File("out.exe")), 0755u);
  TMemoryStream projectBlock, extraBlock;
  ASSERT_TRUE(ReadAppendedProject(Dir.File("out.exe"), projectBlock, extraBlock));
  // New resources can change the program's length, so this also shows that the trailer's offset
  // still leads to the project.
  EXPECT_EQ(projectBlock.Bytes(), Stream.Bytes());

  // An icon without an image of the size raises after the executable was written; that
  // keeps the old icon.
  TBitmap32 small(16, 16);
  small.Clear(0xFF00FF00);
  Project.Icon.Bytes() = SaveIcon(small);
  EXPECT_THROW(WritePuzzleExecutable(Stream, Project, {}, Dir.File("kept.exe"), prog), EExeIconError);
  const Bytes kept = ReadFileBytes(Dir.File("kept.exe"));
  EXPECT_TRUE(Holds(kept, red));
  ASSERT_TRUE(ReadAppendedProject(Dir.File("kept.exe"), projectBlock, extraBlock));
  // Both streams still held the blocks of out.exe, so this also shows that ReadAppendedProject
  // replaces their contents.
  EXPECT_EQ(projectBlock.Bytes(), Stream.Bytes());
}

} // namespace
