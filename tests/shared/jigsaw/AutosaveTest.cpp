// The autosave file of a puzzle: its name, its writes and removals in order through the
// worker, setting a damaged one aside, and the count of seconds between saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "uLoadSave.h"
#include "uPzAutosave.h"

namespace fs = std::filesystem;

namespace {

// Each test works in its own folder, named after the process and the test, so parallel runs do not
// disturb each other. It is removed before and after the test.
class AutosaveTest : public testing::Test {
protected:
  fs::path Dir;
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("pw_autosave_" + std::to_string(::getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  // Two levels below Dir, and not created by SetUp, so a save has to make the missing folders
  // itself.
  std::string Folder() const { return (Dir / "state" / "pieceworks").string(); }

  /// A 3 x 2 game whose pieces lie at places told by seed.
  static TPieces Pieces(int seed) {
    // The seed makes each game recognisable after reading it back: seed 19 puts the piece in row
    // 1, column 2 at X = 1902, Y = 191 with rotation 21 & 3 = 1.
    TPieces pieces(2, std::vector<TPiece>(3));
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) {
        TPiece &p = pieces[size_t(r)][size_t(c)];
        p.X = seed * 100 + c;
        p.Y = seed * 10 + r;
        p.Width = p.Height = 20;
        p.Rotation = uint8_t((seed + c) & 3);
      }
    return pieces;
  }
  static void SaveGame(TPzAutosave &autosave, const TPieces &pieces, int seconds) {
    TJigsawFile game;
    game.Columns = 3;
    game.Rows = 2;
    game.ElapsedTime = seconds;
    game.PictureId = 9;
    game.SetPieces(&pieces);
    autosave.Save(game);
  }
  static TJigsawFile Read(const std::string &fileName) {
    TJigsawFile file;
    file.LoadFromFile(fileName);
    return file;
  }
};

} // namespace

TEST_F(AutosaveTest, ThePuzzlesNameFollowsItsFileItsPlaceAndItsProject) {
  // The two projects differ in their last byte alone, so different names show that the content
  // counts, not just the length.
  const std::vector<uint8_t> project{1, 2, 3, 4}, other{1, 2, 3, 5}, extra{9};
  const std::string name = AutosaveName("/games/Lighthouse.pzp", project);
  // Only the length is compared, the digits being a placeholder: 10 + 1 + 16 + 4 = 31 characters.
  EXPECT_EQ(name.size(), std::string("Lighthouse-0123456789abcdef.jsw").size()) << name;
  EXPECT_EQ(name.rfind("Lighthouse-", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".jsw");
  EXPECT_EQ(AutosaveName("/games/./Lighthouse.pzp", project), name) << "the same file";
  struct TCase {
    const char *What;
    std::string Name;
  };
  const TCase others[] = {
      {"another project in the same file", AutosaveName("/games/Lighthouse.pzp", other)},
      {"the same project in another place", AutosaveName("/other/Lighthouse.pzp", project)},
      {"other extra pictures", AutosaveName("/games/Lighthouse.pzp", project, extra)},
  };
  for (const TCase &k : others)
    EXPECT_NE(k.Name, name) << k.What;
  // A program without an extension keeps its whole file name in front of the dash.
  EXPECT_EQ(AutosaveName("/usr/games/QuellmoraJigsaw", project).rfind("QuellmoraJigsaw-", 0), 0u);
  EXPECT_EQ(AutosaveFolder("/home/ann/.local/state"), "/home/ann/.local/state/pieceworks");
}

TEST_F(AutosaveTest, SavesAndRemovalsReachTheDiskInTheOrderAsked) {
  TPzAutosave autosave(Folder(), "game.jsw");
  EXPECT_EQ(autosave.FileName(), Folder() + "/game.jsw");
  EXPECT_FALSE(autosave.Exists());
  // Many saves at once: the folder is made and the last game is the one on disk.
  std::vector<TPieces> games;
  // All games are built before the first save, so the growing vector moves none of them while
  // saves are pending.
  for (int i = 0; i < 20; ++i)
    games.push_back(Pieces(i));
  for (int i = 0; i < 20; ++i)
    SaveGame(autosave, games[size_t(i)], i);
  // Writing happens in the worker, so the disk may be looked at only after Flush has waited for
  // it.
  autosave.Flush();
  ASSERT_TRUE(autosave.Exists());
  TJigsawFile file = Read(autosave.FileName());
  EXPECT_EQ(file.ElapsedTime, 19);
  ASSERT_EQ(file.Records.size(), 6u);
  // Records run row by row, so index 5 of the 3 x 2 game is row 1, column 2.
  EXPECT_EQ(file.Records[5].X, 1902);
  EXPECT_EQ(file.Records[5].Rotation, (19 + 2) & 3);

  SaveGame(autosave, games[3], 3);
  autosave.Remove();
  autosave.Flush();
  EXPECT_FALSE(autosave.Exists()) << "a removal after a save wins";
  autosave.Remove();
  SaveGame(autosave, games[4], 4);
  autosave.Flush();
  ASSERT_TRUE(autosave.Exists()) << "a save after a removal wins";
  EXPECT_EQ(Read(autosave.FileName()).ElapsedTime, 4);
  // TakeError would also report a failure from any earlier save or removal in this test.
  EXPECT_EQ(autosave.TakeError(), "");
  for (const auto &entry : fs::directory_iterator(Folder()))
    EXPECT_EQ(entry.path().filename(), "game.jsw") << "no temporary file is left behind";
}

TEST_F(AutosaveTest, AFolderThatCannotBeWrittenIsAnErrorNotAFailure) {
  fs::create_directories(Dir);
  // A regular file named state blocks the creation of state/pieceworks even for root, whom missing
  // write permission would not stop. Dir is made first because ofstream creates no folders.
  std::ofstream(Dir / "state") << "a file where the folder should be";
  TPzAutosave autosave(Folder(), "game.jsw");
  const TPieces pieces = Pieces(1);
  SaveGame(autosave, pieces, 1);
  autosave.Flush();
  EXPECT_FALSE(autosave.Exists());
  EXPECT_NE(autosave.TakeError(), "");
  EXPECT_EQ(autosave.TakeError(), "") << "told once";
}

TEST_F(AutosaveTest, ADamagedAutosaveIsSetAsideUnderAFreeName) {
  TPzAutosave autosave(Folder(), "game.jsw");
  EXPECT_EQ(autosave.SetAside(), "") << "nothing to set aside";
  fs::create_directories(Folder());
  // The files set aside in earlier rounds stay, so each round has to find the next free suffix.
  for (const char *expected : {".damaged", ".damaged.1", ".damaged.2"}) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // SetAside moves it.
    std::ofstream(autosave.FileName()) << "not a saved game";
    EXPECT_EQ(autosave.SetAside(), autosave.FileName() + expected);
    EXPECT_FALSE(autosave.Exists());
    EXPECT_TRUE(fs::exists(autosave.FileName() + expected));
  }
}

TEST_F(AutosaveTest, ASaveIsDueAfterThirtySecondsOfPlayCountedFromTheLastSave) {
  TPzAutosave autosave(Folder(), "game.jsw");
  const TPieces pieces = Pieces(1);
  // The second round shows that a due save restarts the count by itself, even though nothing is
  // saved here.
  for (int round = 0; round < 2; ++round) {
    for (int s = 1; s < TPzAutosave::kIntervalSeconds; ++s)
      ASSERT_FALSE(autosave.CountSecond()) << s;
    EXPECT_TRUE(autosave.CountSecond());
  }
  // Nineteen seconds are counted and then dropped by the save. If they were kept, the loop below
  // would come due before its end.
  for (int s = 1; s < 20; ++s)
    autosave.CountSecond();
  // No Flush follows: the count restarts with the call to Save, not when the worker has written
  // the file.
  SaveGame(autosave, pieces, 1); // a pause saved the game in between
  for (int s = 1; s < TPzAutosave::kIntervalSeconds; ++s)
    ASSERT_FALSE(autosave.CountSecond()) << s;
  EXPECT_TRUE(autosave.CountSecond());
}
