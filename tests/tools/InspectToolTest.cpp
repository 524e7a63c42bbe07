/*
 * Runs the inspect and resave commands of pieceworks on files made in a temporary folder and
 * checks exit status, text and JSON. The fixture fills a small project and saves it once into
 * Stream, a snapshot that later changes to Project would not reach. The tests write that stream
 * out bare, cut short, or behind filler bytes and a trailer so that it reads as a game executable.
 * Views are compared as parsed JSON, while a resaved file is loaded again and compared with the
 * fixture's project.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "project/ProjectTestHelpers.h"
#include "tools/ToolRunner.h"
#include "uExtJigsawImages.h"
#include "uHighScore.h"
#include "uLoadSave.h"

using namespace project_test;
using namespace tool_test;

namespace {

// EXPECT is used because ASSERT cannot stand in a function that returns a value. Output that is
// not JSON makes parse throw, which ends the calling test as failed.
nlohmann::json Inspect(const std::string &file) {
  const TRun run = RunTool("inspect --json " + file);
  EXPECT_EQ(run.Status, 0) << run.Out;
  return nlohmann::json::parse(run.Out);
}

void Write(const std::string &path, const Bytes &bytes) { WriteFileBytesSafely(path, bytes.data(), bytes.size()); }

class InspectTool : public testing::Test {
protected:
  void SetUp() override {
    if (!std::filesystem::exists(kTool))
      GTEST_SKIP() << "pieceworks is not built";
    // This also puts all.pzkt into Dir, which the tests inspect and pass to resave.
    UseLibrary(Project, Dir);
    SetData(*Project.AddPicture(false, 5), TestJpeg(48, 48));
    Project.Pictures[0]->Name = "one.jpg";
    TScriptItem *script = Project.StartActions().AddScript();
    script->SetID(13);
    SetStringParameter(*script, "start.html");
    int32_t three = 3;
    // Parameters keep the order in which they are added: the text comes first, then this integer,
    // as the JSON comparison expects.
    script->Parameter().Add(kScriptParamInteger, 4, &three);
    Project.Language.SetText("quit=Leave?");
    // Has to follow SetText and precede Save, since the language line is expected under
    // ReflectionData in the saved stream.
    Project.StoreReflection();
    Stream = Save(Project);
  }

  TTempDir Dir;
  TJigsawProject2 Project{nullptr};
  Bytes Stream;
};

TEST_F(InspectTool, RecognisesEveryKind) {
  TExtJigsawImages images;
  TExtJigsawImage *image = images.Add();
  image->ImageID = 44;
  // Three bytes are enough, because inspect reports only the size and hash of a picture and does
  // not decode it.
  image->Stream.Bytes() = {0xFF, 0xD8, 0xFF};
  TMemoryStream extra;
  images.SaveToBlock(extra);
  const Bytes exe(100, 0x90);
  // The layout is 100 bytes of game, the stream, then three numbers: stream size, its offset 100
  // and 250577. The extra block follows with its own size and 100100. Readers work back from the
  // end, so this order has to be kept.
  Write(Dir.File("game"), TPayload().Raw(exe).Raw(Stream).U32(uint32_t(Stream.size())).U32(100).U32(250577)
                              .Raw(extra.Bytes()).U32(uint32_t(extra.Size())).U32(100100));
  Write(Dir.File("project.pzp"), Stream);
  const Bytes body = TBodyBuilder().Stream(false);
  Write(Dir.File("bare.pzp"), body);
  THighScore scores;
  scores.AddEntry({"Al", 7, 3});
  TMemoryStream s;
  scores.SaveToStream(s);
  Write(Dir.File("scores.dat"), s.Bytes());
  TJigsawFile game;
  game.PictureId = 5;
  // A puzzle of one piece; the grid below has the same single row and column.
  game.Columns = game.Rows = 1;
  const TPieces grid(1, std::vector<TPiece>(1));
  game.SetPieces(&grid);
  TMemoryStream g;
  game.SaveToStream(g);
  Write(Dir.File("game.jsw"), g.Bytes());

  // Project appears twice, once for the saved stream and once for a bare body, and both must be
  // reported as the same format.
  const struct {
    const char *file, *format;
  } cases[] = {{"game", "executable"},         {"project.pzp", "project"},   {"bare.pzp", "project"},
               {"scores.dat", "high-score"}, {"game.jsw", "saved-game"}, {"all.pzkt", "template-block"}};
  for (const auto &c : cases)
    EXPECT_EQ(Inspect(Dir.File(c.file))["format"], c.format) << c.file;

  const nlohmann::json exeView = Inspect(Dir.File("game"));
  EXPECT_EQ(exeView["ProjectOffset"], 100);
  EXPECT_EQ(exeView["ProjectSize"], Stream.size());
  EXPECT_EQ(exeView["ExtraImages"][0]["ImageID"], 44);
  EXPECT_EQ(exeView["ExtraImages"][0]["Stream"]["size"], 3);
  EXPECT_EQ(exeView["ExtraImages"][0]["Stream"]["sha256"],
            "6e568e1f67fba258184c78181539e5e8fdee447e49bb706fc0ea34fbf12336a5");
  const nlohmann::json &project = exeView["Project"];
  EXPECT_EQ(project["Pictures"][0]["ID"], 5);
  EXPECT_EQ(project["Pictures"][0]["Name"], "one.jpg");
  EXPECT_EQ(project["Pictures"][0]["Data"]["size"], Project.Pictures[0]->Data.Bytes().size());
  EXPECT_EQ(project["MinPieces"], 0);
  // The fixture adds no sounds, yet all ten event slots are listed.
  EXPECT_EQ(project["SoundEvents"].size(), 10u);
  EXPECT_EQ(project["StartActions"]["Scripts"][0],
            nlohmann::json::parse(R"({"ID": 13, "Parameter": [{"Type": 2, "Value": "start.html"},
                                                             {"Type": 1, "Value": 3}]})"));
  EXPECT_EQ(project["Menu"][0]["Children"][0]["Script"]["ID"], 3);
  EXPECT_EQ(project["ReflectionData"]["Language"][0], "quit=Leave?");
  EXPECT_FALSE(project["PieceTemplates"]["Presets"].empty());
  EXPECT_EQ(project["PieceTemplates"]["Templates"][0].size(), 4u);
  // The entry was added with 3 as its last value, and that is the category it must appear under.
  EXPECT_EQ(Inspect(Dir.File("scores.dat"))["Categories"][3]["Entries"][0]["Name"], "Al");
}

TEST_F(InspectTool, SummaryAndFailures) {
  Write(Dir.File("project.pzp"), Stream);
  const TRun summary = RunTool("inspect " + Dir.File("project.pzp"));
  EXPECT_EQ(summary.Status, 0);
  EXPECT_NE(summary.Out.find("format: project"), std::string::npos);
  EXPECT_NE(summary.Out.find("Name=one.jpg"), std::string::npos);

  Write(Dir.File("junk"), {1, 2, 3});
  const TRun junk = RunTool("inspect " + Dir.File("junk"));
  EXPECT_EQ(junk.Status, 1);
  EXPECT_NE(junk.Out.find("not a project"), std::string::npos);
  // Enough is left to recognise a project, so the fault shows up only while reading, with another
  // message than for junk.
  Write(Dir.File("cut.pzp"), Bytes(Stream.begin(), Stream.end() - 10));
  const TRun cut = RunTool("inspect " + Dir.File("cut.pzp"));
  EXPECT_EQ(cut.Status, 1);
  EXPECT_NE(cut.Out.find("Stream read error"), std::string::npos);
  // A missing argument is a usage error with status 2, against 1 for a file that cannot be
  // handled.
  EXPECT_EQ(RunTool("inspect").Status, 2);
}

TEST_F(InspectTool, ResaveWritesTheProjectAgain) {
  // The same executable layout without an extra block: 10 filler bytes, so the project's offset is
  // 10.
  Write(Dir.File("game"), TPayload().Raw(Bytes(10, 1)).Raw(Stream).U32(uint32_t(Stream.size())).U32(10).U32(250577));
  const TRun run = RunTool("resave " + Dir.File("game") + " " + Dir.File("out.pzp") + " --templates " +
                           Dir.File("all.pzkt"));
  ASSERT_EQ(run.Status, 0) << run.Out;
  TJigsawProject2 back(nullptr);
  Load(back, ReadFileBytes(Dir.File("out.pzp")));
  ASSERT_EQ(back.Pictures.size(), 1u);
  // Equal bytes show that the picture was copied and not compressed again, which would lose
  // quality.
  EXPECT_EQ(back.Pictures[0]->Data.Bytes(), Project.Pictures[0]->Data.Bytes());
  EXPECT_EQ(back.StartActions().ScriptCount(), 1);
  EXPECT_EQ(RunTool("resave " + Dir.File("missing") + " " + Dir.File("x")).Status, 1);
}

} // namespace
