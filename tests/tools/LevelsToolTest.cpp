/*
 * Checks the levels command of pieceworks against the calculation it should agree with. The
 * fixture generates a template library, keeps it in memory and saves it to a temporary folder, so
 * the tool and the direct call to HugeChoices work from the same templates. One test writes
 * pictures of three sizes and compares both the JSON and the table output with that call; the
 * other checks the messages for files that cannot be read or decoded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "project/ProjectTestHelpers.h"
#include "tools/ToolRunner.h"
#include "uPzHugeGrid.h"
#include "uPzJpegCodec.h"
#include "uPzPieceworks.h"
#include "uPzTemplateGenerator.h"

using namespace project_test;
using namespace tool_test;

namespace {

class LevelsTool : public testing::Test {
protected:
  void SetUp() override {
    if (!std::filesystem::exists(kTool))
      GTEST_SKIP() << "pieceworks is not built";
    GenerateTemplateLibrary(1, Generator.Presets, Generator.TemplateList());
    Generator.SaveToFile(Dir.File("all.pzkt"));
  }
  /// A photo of width x height written as a JPEG.
  std::string Photo(const std::string &name, int width, int height) {
    TBitmap32 picture(width, height);
    // One flat colour is enough, since HugeChoices is given nothing of the picture but its width
    // and height.
    picture.Clear(Color32(90, 140, 200));
    const std::vector<uint8_t> jpeg = SaveJpeg(picture, 80);
    WriteFileBytesSafely(Dir.File(name), jpeg.data(), jpeg.size());
    return Dir.File(name);
  }
  // Adds the generated library to every run, so the tool uses the same templates as Generator.
  TRun Levels(const std::string &arguments) {
    return RunTool("levels " + arguments + " --templates " + Dir.File("all.pzkt"));
  }
  TTempDir Dir;
  TPzJigsawPieceCollection Generator;
};

} // namespace

// The larger choices are those the game offers for the picture at its full size.
TEST_F(LevelsTool, ListsTheLargerChoicesOfAPicture) {
  struct Case {
    const char *Name;
    int Width, Height;
  } const cases[] = {{"4.3 MP: one larger choice", 2400, 1800},
                     {"upright 8 MP: two", 2448, 3264},
                     {"1.2 MP: none", 1280, 960}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = Photo("photo.jpg", c.Width, c.Height);
    // The expected list is computed and not written down, so it follows changes in the templates
    // or the rules.
    const std::vector<TPzHugeChoice> expected = HugeChoices(Generator, c.Width, c.Height);
    const TRun json = Levels(file + " --json");
    ASSERT_EQ(json.Status, 0) << json.Out;
    const nlohmann::json out = nlohmann::json::parse(json.Out);
    // An ASSERT, because the loop below indexes the JSON array by the length of the expected list.
    ASSERT_EQ(out["larger"].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const nlohmann::json &got = out["larger"][i];
      EXPECT_EQ(got["choice"], expected[i].Target);
      EXPECT_EQ(got["columns"], expected[i].Columns);
      EXPECT_EQ(got["rows"], expected[i].Rows);
      EXPECT_EQ(got["pieces"], expected[i].Columns * expected[i].Rows);
      EXPECT_EQ(got["cellWidth"], expected[i].CellWidth);
      // Index 5 is the last of the ordinary levels, so a larger choice has to offer more pieces
      // than the hardest of them.
      EXPECT_GT(int(got["pieces"]), int(out["levels"][5]["pieces"]));
    }
    const TRun table = Levels(file);
    ASSERT_EQ(table.Status, 0) << table.Out;
    for (const TPzHugeChoice &choice : expected) {
      // The table shows a choice as one text: 40 columns and 30 rows would read "40 x 30 = 1200".
      const std::string shape = std::to_string(choice.Columns) + " x " + std::to_string(choice.Rows) + " = " +
                                std::to_string(choice.Pieces());
      EXPECT_NE(table.Out.find(shape), std::string::npos) << table.Out;
    }
    // JSON shows the lack of choices as an empty array, but the table has to say it in words.
    if (expected.empty()) {
      EXPECT_NE(table.Out.find("larger puzzles: none"), std::string::npos) << table.Out;
    }
  }
}

TEST_F(LevelsTool, TellsAPictureItCannotRead) {
  // A plain array without a closing zero, so sizeof gives exactly the 4 bytes to write.
  const uint8_t text[] = {'t', 'e', 'x', 't'};
  WriteFileBytesSafely(Dir.File("text.jpg"), text, sizeof text);
  // The missing file fails at reading and the text file, which can be read, at decoding. Each step
  // has its own message.
  const struct {
    std::string File, Says;
  } cases[] = {{Dir.File("missing.jpg"), "cannot read"}, {Dir.File("text.jpg"), "cannot decode"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File);
    const TRun run = Levels(c.File);
    EXPECT_NE(run.Status, 0);
    EXPECT_NE(run.Out.find("pieceworks levels: " + c.Says + " " + c.File), std::string::npos) << run.Out;
  }
}
