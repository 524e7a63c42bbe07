// pieceworks pack: the splash and about animations of a manifest, read back from the
// written project and played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "project/ProjectTestHelpers.h"
#include "tools/ToolRunner.h"
#include "uPzBGVBitmapItem.h"
#include "uPzBGVCommonItem.h"
#include "uPzBGVPlayer.h"
#include "uPzBGVShape.h"
#include "uPzBmpCodec.h"

using namespace project_test;
using namespace tool_test;

namespace {

class PackAnimation : public testing::Test {
protected:
  void SetUp() override {
    if (!std::filesystem::exists(kTool))
      GTEST_SKIP() << "pieceworks is not built";
    // The project itself is not used; it only serves to get the template library into Dir.
    TJigsawProject2 scratch(nullptr);
    UseLibrary(scratch, Dir);
    const Bytes jpeg = TestJpeg(64, 48);
    WriteFileBytesSafely(Dir.File("lake.jpg"), jpeg.data(), jpeg.size());
    // One green and one blue pixel: the two colours let the playing test tell even from odd
    // columns where this bitmap is tiled.
    TBitmap32 tile(2, 1);
    tile.SetPixel(0, 0, 0xFF00FF00);
    tile.SetPixel(1, 0, 0xFF0000FF);
    const Bytes bmp = SaveBmp(tile, 32);
    WriteFileBytesSafely(Dir.File("tile.bmp"), bmp.data(), bmp.size());
  }

  // The text is pasted in after the pictures member, so it must be JSON members without outer
  // braces. The stream is a temporary and closes before the tool starts, which therefore reads a
  // complete manifest.
  TRun Pack(const std::string &animation) {
    std::ofstream(Dir.File("manifest.json")) << R"({"pictures": [{"file": "lake.jpg"}], )" << animation << "}";
    return RunTool("pack " + Dir.File("manifest.json") + " -o " + Dir.File("out.pzp") + " --templates " +
                   Dir.File(kTemplateLibraryName));
  }

  TTempDir Dir;
};

TEST_F(PackAnimation, ItemsAreStoredInOrderAndPlay) {
  // Items refer to each other by number: the second shape's fill 9 is the bitmap's id, and each
  // place names a shape by its number.
  const TRun run = Pack(R"(
    "splash": {"width": 40, "height": 30, "items": [
      {"bitmap": "tile.bmp", "id": 9},
      {"shape": 1, "points": [[0, 0], [20, 0], [20, 30], [0, 30]], "color": "#FF8000", "alpha": 128},
      {"shape": 2, "points": [[20, 0], [40, 0], [40, 30.5], [20, 30]], "fill": 9},
      {"place": 1, "depth": 0}, {"place": 2, "depth": 1},
      {"show": true}
    ]},
    "about": {"width": 10, "height": 10, "items": [{"show": true}]})");
  ASSERT_EQ(run.Status, 0) << run.Out;
  TJigsawProject2 p(nullptr);
  Load(p, ReadFileBytes(Dir.File("out.pzp")));

  // Items keep their manifest order, so Tags(i) below is the item at position i of the list.
  ASSERT_EQ(p.Splash2.Items().Count(), 6);
  EXPECT_EQ(p.Splash2.Width(), 40);
  EXPECT_EQ(p.Splash2.Height(), 30);
  const auto *bitmap = dynamic_cast<const TPzBGVBitmapItem *>(p.Splash2.Items().Tags(0));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->ObjectID(), 9);
  EXPECT_EQ(bitmap->Bitmap().Pixel(1, 0), 0xFF0000FFu);
  const auto *solid = dynamic_cast<const TPzBGVShape *>(p.Splash2.Items().Tags(1));
  ASSERT_NE(solid, nullptr);
  // A colour of six digits gets full opacity, FF, in front. The separate alpha of 128 is stored
  // beside it and not mixed in.
  EXPECT_EQ(solid->FillColor(), 0xFFFF8000u);
  EXPECT_EQ(solid->Alpha(), 128);
  EXPECT_EQ(solid->FillID(), -1);
  const auto *tiled = dynamic_cast<const TPzBGVShape *>(p.Splash2.Items().Tags(2));
  ASSERT_NE(tiled, nullptr);
  EXPECT_EQ(tiled->FillID(), 9);
  EXPECT_EQ(tiled->Polygon().FloatContours().back().size(), 4u);
  // 30.5 has an exact float value, so plain equality works; it also shows that coordinates are not
  // rounded to whole pixels.
  EXPECT_EQ(tiled->Polygon().FloatContours().back()[2].Y, 30.5f);
  const auto *place = dynamic_cast<const TPzBGVPlaceObject *>(p.Splash2.Items().Tags(4));
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->Depth(), 1);
  EXPECT_EQ(place->SourceObjectID(), 2);
  EXPECT_NE(dynamic_cast<const TPzBGVShowFrame *>(p.Splash2.Items().Tags(5)), nullptr);
  EXPECT_EQ(p.About2.Items().Count(), 1);
  EXPECT_EQ(p.About2.Width(), 10);

  TBitmap32 target;
  TPzBGVPlayer player(&target);
  // The player needs its animation before Play, which draws into target.
  player.SetClass(&p.Splash2);
  player.Play();
  // The point (5, 5) lies in the left shape, and its alpha of 128 appears as 0x80 in the top byte.
  EXPECT_EQ(target.Pixel(5, 5), 0x80FF8000u);
  // The point (30, 5) lies in the tiled shape. The tile is 2 pixels wide and 30 % 2 is 0, so its
  // left, green pixel is expected. The mask leaves alpha out of the comparison.
  EXPECT_EQ(target.Pixel(30, 5) & 0x00FFFFFF, (30 % 2 ? 0x0000FFu : 0x00FF00u));
}

// Each manifest has one fault, and the message must give the path to it with positions counted
// from 0. A list of two points is faulted as a whole, while a bad third point is named as
// points[2].
TEST_F(PackAnimation, FaultsNameTheirItem) {
  const struct {
    const char *Animation;
    const char *Message;
  } cases[] = {
      {R"("splash": {"items": [{"shape": 1, "points": [[0, 0], [1, 1]]}]})", "splash.items[0].points"},
      {R"("splash": {"items": [{"shape": 1, "points": [[0, 0], [1, 1], "x"]}]})", "splash.items[0].points[2]"},
      {R"("about": {"items": [{"show": true}, {"sprite": 1}]})", "about.items[1]"},
      {R"("about": {"items": [{"bitmap": "missing.bmp"}]})", "about.items[0].bitmap"},
      {R"("splash": {"width": -1})", "splash.width"},
      {R"("splash": {"items": [{"place": 1, "depth": 256}]})", "splash.items[0].depth"},
  };
  for (const auto &c : cases) {
    const TRun run = Pack(c.Animation);
    // EXPECT lets the loop go on after a failure, so one run reports every case that goes wrong.
    EXPECT_NE(run.Status, 0) << c.Animation;
    EXPECT_NE(run.Out.find(c.Message), std::string::npos) << run.Out;
  }
}

} // namespace
