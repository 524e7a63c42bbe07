// pieceworks bind, run as a person runs it, checked through the trailer and project readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#include "project/ProjectTestHelpers.h"
#include "tools/ToolRunner.h"
#include "uAppendedData.h"
#include "uExtJigsawImages.h"

using namespace project_test;
using namespace tool_test;

namespace {

void Write(const std::string &path, const Bytes &bytes) { WriteFileBytesSafely(path, bytes.data(), bytes.size()); }

class BindTool : public testing::Test {
protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so a build without the tool reports
    // no failure.
    if (!std::filesystem::exists(kTool))
      GTEST_SKIP() << "pieceworks is not built";
    UseLibrary(Project, Dir);
  }

  TTempDir Dir;
  TJigsawProject2 Project{nullptr};
};

TEST_F(BindTool, BindWritesAnExecutableWhoseExtraPictureIsPlayed) {
  // One playable picture and one wallpaper: the merge further down has to replace the first and
  // keep the second.
  SetData(*Project.AddPicture(false, 5), TestJpeg(48, 48));
  SetData(*Project.AddPicture(true, 0x20000), TestJpeg(32, 32));
  const Bytes stream = Save(Project);
  Write(Dir.File("project.pzp"), stream);
  // Filler bytes do for the game, since bind copies them without looking for a real program. The
  // project must then start at offset 5000.
  const Bytes game(5000, 0x90);
  Write(Dir.File("game"), game);
  const Bytes picture = TestJpeg(24, 16);
  Write(Dir.File("mine.jpg"), picture);

  const TRun run = RunTool("bind " + Dir.File("game") + " " + Dir.File("project.pzp") + " -o " + Dir.File("out") +
                           " --picture " + Dir.File("mine.jpg"));
  ASSERT_EQ(run.Status, 0) << run.Out;
  struct stat st {};
  ASSERT_EQ(::stat(Dir.File("out").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: all may read and run the result,
  // and the owner may write it.
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  TMemoryStream projectBlock, extraBlock;
  TAppendedData where;
  ASSERT_TRUE(ReadAppendedProject(Dir.File("out"), projectBlock, extraBlock, &where));
  EXPECT_EQ(where.ProjectOffset, game.size());
  EXPECT_EQ(projectBlock.Bytes(), stream) << "the project stream is bound as it is";
  TJigsawProject2 loaded(nullptr);
  loaded.LoadFromStream(&projectBlock);
  TExtJigsawImages images;
  // The block is read from the current position, so it is rewound first.
  extraBlock.SetPosition(0);
  images.LoadFromBlock(extraBlock);
  ASSERT_EQ(images.Count(), 1);
  EXPECT_EQ(images.Items(0)->Stream.Bytes(), picture);
  loaded.MergeExtraImages(images);
  ASSERT_EQ(loaded.PictureCount(), 1) << "the extra picture replaces the playable ones";
  EXPECT_EQ(loaded.WallpaperCount(), 1);
  for (const auto &p : loaded.Pictures)
    if (IsPlayableID(p->ID)) {
      EXPECT_EQ(p->ID, images.Items(0)->ImageID);
      TBitmap32 shown;
      LoadJpeg(p->Data.Bytes(), shown);
      // The width tells the pictures apart: the bound one is 24 pixels wide, the project's own was
      // 48.
      EXPECT_EQ(shown.Width(), 24);
    }

  // Binding again from the puzzle executable takes its project, and drops its old blocks.
  const TRun again = RunTool("bind " + Dir.File("out") + " " + Dir.File("out") + " -o " + Dir.File("out2"));
  ASSERT_EQ(again.Status, 0) << again.Out;
  ASSERT_TRUE(ReadAppendedProject(Dir.File("out2"), projectBlock, extraBlock));
  EXPECT_EQ(projectBlock.Bytes(), stream);
  // Without --picture an extra block is still written, 2 + 2 + 4 = 8 bytes long.
  EXPECT_EQ(extraBlock.Bytes(), (Bytes)TPayload().U16(3240).U16(3241).U32(0));
  // After the game and the stream come the 12-byte project trailer, the 8-byte empty extra block
  // and its 8-byte trailer. Old blocks carried along would make the file larger.
  EXPECT_EQ(ReadFileBytes(Dir.File("out2")).size(), game.size() + stream.size() + 12 + 8 + 8);

  // Mistakes: a usage error, and a missing game that leaves no file behind.
  EXPECT_EQ(RunTool("bind " + Dir.File("game") + " " + Dir.File("project.pzp")).Status, 2);
  const TRun missing = RunTool("bind " + Dir.File("none") + " " + Dir.File("project.pzp") + " -o " + Dir.File("x"));
  EXPECT_EQ(missing.Status, 1);
  EXPECT_FALSE(std::filesystem::exists(Dir.File("x")));
}

} // namespace
