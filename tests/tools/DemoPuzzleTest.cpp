// The demo puzzle the build binds to QuellmoraJigsaw, read back the way the game finds
// it: through the trailer behind the executable and the project reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "uAppendedData.h"
#include "uExtJigsawImages.h"
#include "uJigsawProject.h"
#include "uPzBGVShape.h"
#include "uPzJpegCodec.h"
#include "uScriptActionGroup.h"

namespace {

// Globals of one source file are initialised in the order they are written, so this must stay
// above kDemo, which is built from it.
const std::string kBuildDir = PW_TEST_BUILD_DIR;
const std::string kDemo = kBuildDir + "/QuellmoraJigsaw";

/// The six piece-count ranges of the difficulty dialog, easiest first. A picture's own
/// range is one of them, so that the game plays it at the level the dialog shows.
const std::pair<int32_t, int32_t> kDifficultyRanges[] = {{0, 24},    {25, 50},   {51, 100},
                                                         {101, 150}, {151, 200}, {201, 65535}};

// Both bounds have to match exactly: 25 to 50 gives 1, while 25 to 60 gives -1. A result of -1
// means that the dialog has no such range.
int DifficultyOf(const TPictureLevelRec &level) {
  for (int i = 0; i < 6; ++i)
    if (level.MinPieces == kDifficultyRanges[i].first && level.MaxPieces == kDifficultyRanges[i].second)
      return i;
  return -1;
}

// The size is tested first, so data that is too short gives false and is not read past its end.
// "WAVE" at 8, for example, needs at least 12 bytes.
bool StartsWith(const std::vector<uint8_t> &bytes, size_t at, std::string_view text) {
  return bytes.size() >= at + text.size() && std::equal(text.begin(), text.end(), bytes.begin() + std::ptrdiff_t(at));
}

/// The demo executable is read once for all tests.
class DemoPuzzle : public testing::Test {
protected:
  // Runs once before the first test of the suite. When the demo is not built it leaves Found false
  // and Project null, and SetUp then skips each test.
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kDemo))
      return;
    Found = ReadAppendedProject(kDemo, ProjectBlock, ExtraBlock, &Where);
    if (Found) {
      Project = std::make_unique<TJigsawProject2>(nullptr);
      // Loading starts at the current position of the block, so it is rewound first.
      ProjectBlock.SetPosition(0);
      Project->LoadFromStream(&ProjectBlock);
    }
  }
  // Static members outlive the suite, so the project is freed here and not left until the program
  // ends.
  static void TearDownTestSuite() { Project.reset(); }

  // A demo that is not built skips the test, but one that exists without a project fails it. The
  // ASSERTs also keep the body from running, so the tests can use Project without a null check.
  void SetUp() override {
    if (!std::filesystem::exists(kDemo))
      GTEST_SKIP() << kDemo << " is not built (target pieceworks_demo)";
    ASSERT_TRUE(Found) << "no project is appended to " << kDemo;
    ASSERT_TRUE(Project);
  }

  // The pointers are borrowed from Project and stay valid only while it lives. They keep the order
  // of Pictures, which the test of rising difficulty depends on.
  static std::vector<const TBMPData *> Playable() {
    std::vector<const TBMPData *> out;
    for (const auto &p : Project->Pictures)
      if (IsPlayableID(p->ID))
        out.push_back(p.get());
    return out;
  }

  // The caption is compared with its '&' included, so "&Help" is found and "Help" is not. The
  // result is null when no menu matches.
  static const TMenuExRec *TopMenu(const std::string &caption) {
    for (const auto &m : Project->Menu)
      if (m->Caption == caption)
        return m.get();
    return nullptr;
  }

  // These are static because googletest makes a new fixture object for every test, and the
  // executable is to be read only once.
  static inline bool Found = false;
  static inline TAppendedData Where;
  static inline TMemoryStream ProjectBlock, ExtraBlock;
  static inline std::unique_ptr<TJigsawProject2> Project;
};

TEST_F(DemoPuzzle, TheGameCarriesThePackedProjectBehindItsOwnImage) {
  TExtJigsawImages extra;
  ExtraBlock.SetPosition(0);
  // Without an extra block nothing is loaded and the count stays 0, so the check below covers both
  // an absent and an empty block.
  if (Where.ExtraPresent)
    extra.LoadFromBlock(ExtraBlock);
  EXPECT_EQ(extra.Count(), 0) << "the demo plays its own pictures, none bound as extra";
  const std::vector<uint8_t> file = ReadFileBytes(kDemo);
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the E
  // would become part of the \x7F escape.
  EXPECT_TRUE(StartsWith(file, 0, "\x7F" "ELF")) << "the executable part is the game, a Linux program";
  EXPECT_GT(Where.ProjectOffset, 4096u);
  // Widening to 64 bits before adding keeps the sum from wrapping. The 12 bytes are the project
  // trailer; an extra block with its own 8-byte trailer may follow and is taken off the file size.
  // With offset 5000 and size 300 the remaining file must be 5312 bytes long.
  EXPECT_EQ(uint64_t(Where.ProjectOffset) + Where.ProjectSize + 12, file.size() - (Where.ExtraPresent ? Where.ExtraSize + 8 : 0))
      << "the project and its trailer follow the game directly";
  const std::string packed = kBuildDir + "/demo/demo.pzprj";
  ASSERT_TRUE(std::filesystem::exists(packed));
  // Written as a plain truth test, so a failure prints the message and not both files byte by
  // byte.
  EXPECT_TRUE(ProjectBlock.Bytes() == ReadFileBytes(packed)) << "the packed project is bound byte for byte";
  EXPECT_TRUE(std::filesystem::exists(kBuildDir + "/all.pzkt")) << "the game writes puzzles with all.pzkt beside it";

  EXPECT_FALSE(Project->Title.Title.empty());
  // A newly made project supplies the default title, so the test holds no copy of that text.
  EXPECT_NE(Project->Title.Title, TJigsawProject2(nullptr).Title.Title) << "the demo names itself";
  EXPECT_EQ(Project->PlayOrder, 1) << "in turn: the start page offers the choice";
  EXPECT_EQ(Project->WindowStyle, 15) << "a framed window that shows the menu bar and the status bar";
}

TEST_F(DemoPuzzle, NinePicturesAtMost1280PixelsEachWithItsOwnRangeFromEasyToHard) {
  const std::vector<const TBMPData *> pictures = Playable();
  ASSERT_EQ(pictures.size(), 9u);
  EXPECT_EQ(Project->PictureCount(), 9);
  // The value -1 in both project-wide bounds leaves the range to each picture's level record,
  // which the loop below checks.
  EXPECT_EQ(Project->MinPieces, -1) << "each picture's own range applies";
  EXPECT_EQ(Project->MaxPieces, -1);

  std::vector<int> levels;
  for (const TBMPData *p : pictures) {
    SCOPED_TRACE(p->Name);
    TBitmap32 bmp;
    LoadJpeg(p->Data.Bytes(), bmp);
    // Every source photograph is larger, so each was shrunk to exactly the limit.
    EXPECT_EQ(std::max(bmp.Width(), bmp.Height()), 1280);
    // The longer side is already fixed at 1280, so this limits how narrow a picture may be: 1280 x
    // 960 passes, 1280 x 500 does not.
    EXPECT_GE(std::min(bmp.Width(), bmp.Height()), 600);
    // The level record is found by picture ID and not by position, and null means that the picture
    // has none.
    const TPictureLevelRec *level = Project->FindLevel(p->ID);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->PictureID, p->ID);
    // Levels are collected in picture order and used twice after the loop, for the rising order
    // and for the coverage of all six ranges.
    levels.push_back(DifficultyOf(*level));
    EXPECT_NE(levels.back(), -1) << level->MinPieces << "-" << level->MaxPieces
                                 << " is not a range of the difficulty dialog";
  }
  // Equal neighbours count as sorted, as they must: nine pictures share six levels.
  EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end())) << "the pictures go from easy to hard";
  for (int level = 0; level < 6; ++level)
    EXPECT_NE(std::find(levels.begin(), levels.end(), level), levels.end()) << "no picture at level " << level;
  EXPECT_EQ(Project->PieceEdges.size(), 9u) << "edges are stored, so loading cuts no picture";
}

TEST_F(DemoPuzzle, TheCorkWallpaperIsTiledAndInUse) {
  ASSERT_EQ(Project->WallpaperCount(), 1);
  // The index is signed and counts through all of Pictures, not just the wallpapers. It is checked
  // for a negative value before the cast, which would turn -1 into a huge number.
  ASSERT_GE(Project->WallpaperIndex, 0);
  ASSERT_LT(size_t(Project->WallpaperIndex), Project->Pictures.size());
  const TBMPData &cork = *Project->Pictures[size_t(Project->WallpaperIndex)];
  EXPECT_TRUE(IsWallpaperID(cork.ID));
  ASSERT_EQ(Project->Wallpapers.size(), 1u);
  // The style record and the picture are separate objects joined by this ID.
  EXPECT_EQ(Project->Wallpapers[0]->PictureID, cork.ID);
  EXPECT_EQ(Project->Wallpapers[0]->Style, 2) << "tiled";
  TBitmap32 bmp;
  LoadJpeg(cork.Data.Bytes(), bmp);
  // The limit is 1280 pixels, so a picture of 512 is stored as it is and not enlarged.
  EXPECT_EQ(bmp.Width(), 512) << "a texture smaller than the limit keeps its size";
  EXPECT_EQ(bmp.Height(), 512);
}

TEST_F(DemoPuzzle, MusicOnSlotZeroAndAnEffectOnEverySlotThatPlays) {
  // Events name their sounds by ID, so the sounds are indexed by ID first.
  std::map<uint32_t, const TWaveData *> sounds;
  for (const auto &s : Project->Sounds)
    sounds[s->ID] = s.get();
  ASSERT_EQ(Project->SoundEvents.size(), 10u);
  std::vector<uint32_t> used;
  for (const auto &event : Project->SoundEvents) {
    SCOPED_TRACE("slot " + std::to_string(event->Slot));
    // Slots 1, 2 and 4 are silent. That leaves 7 of the 10 slots, the number expected at the end.
    const bool plays = event->Slot != 1 && event->Slot != 2 && event->Slot != 4;
    if (!plays) {
      // A silent slot still has its event; only the list of sounds is empty.
      EXPECT_TRUE(event->SoundIDs.empty());
      continue;
    }
    ASSERT_FALSE(event->SoundIDs.empty());
    const uint32_t id = event->SoundIDs.front();
    // This must come before the subscript below, which would add a null entry for an unknown ID
    // and then be dereferenced.
    ASSERT_TRUE(sounds.contains(id));
    const std::vector<uint8_t> &data = sounds[id]->Data.Bytes();
    if (event->Slot == 0) {
      // The format recorded in the project and the first bytes of the data are checked separately,
      // since either could be wrong alone.
      EXPECT_EQ(Project->SoundFormats.FormatOf(id), 2) << "MIDI";
      EXPECT_TRUE(StartsWith(data, 0, "MThd"));
    } else {
      EXPECT_EQ(Project->SoundFormats.FormatOf(id), 1) << "WAV";
      // Bytes 4 to 7 of a RIFF file hold its length, so the two marks are tested apart and not as
      // one text.
      EXPECT_TRUE(StartsWith(data, 0, "RIFF") && StartsWith(data, 8, "WAVE"));
    }
    used.push_back(id);
  }
  // std::unique finds only equal neighbours, so the IDs are sorted first. It returns the end when
  // nothing repeats and never shrinks the vector, so size() still counts every sounding slot.
  std::sort(used.begin(), used.end());
  EXPECT_EQ(std::unique(used.begin(), used.end()), used.end()) << "every event has a sound of its own";
  EXPECT_EQ(used.size(), 7u);
  EXPECT_TRUE(Project->SoundOn);
}

TEST_F(DemoPuzzle, MenuBarOfFileGameAndHelpWithTheirCommands) {
  // The top caption is given with its '&', the item captions without, because the loop strips it
  // from items only.
  struct TExpected {
    std::string Caption;
    std::vector<std::pair<std::string, int32_t>> Items; // caption without '&', command
  };
  const std::vector<TExpected> expected = {
      {"&File",
       {{"New game", 15},
        {"Choose picture...", 13},
        {"Open game...", 1},
        {"Save game...", 2},
        {"Change difficulty...", 23},
        {"Exit", 3}}},
      {"&Game",
       {{"Place one piece", 10},
        {"Solve", 7},
        {"Preview", 6},
        {"Guide", 27},
        {"Edge pieces only", 28},
        {"Sound", 8},
        {"Pause", 24}}},
      {"&Help", {{"How to play", 4}, {"Best times", 13}, {"About", 5}}}};
  // An ASSERT, because the loop indexes Menu by the positions of the expected list.
  ASSERT_EQ(Project->Menu.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const TMenuExRec &top = *Project->Menu[i];
    SCOPED_TRACE(expected[i].Caption);
    EXPECT_EQ(top.Caption, expected[i].Caption);
    EXPECT_EQ(top.MenuKind, kMenuKindMain);
    // A parent of 0 marks a top-level menu; its children carry the menu's own ID instead.
    EXPECT_EQ(top.ParentID, 0u);
    EXPECT_EQ(top.Script->ID(), -1) << "opening a menu runs no command";
    std::vector<std::pair<std::string, int32_t>> items;
    for (const auto &child : top.Children) {
      EXPECT_EQ(child->ParentID, top.ID);
      EXPECT_EQ(child->MenuKind, kMenuKindMain);
      EXPECT_TRUE(child->Children.empty());
      // Separators have no command to compare, so they are left out of the collected items.
      if (child->Caption == "-")
        continue;
      EXPECT_TRUE(child->Visible);
      std::string caption = child->Caption;
      // The '&' only marks the access key and may stand anywhere: "E&xit" is compared as "Exit".
      std::erase(caption, '&');
      items.emplace_back(caption, child->Script->ID());
    }
    // Comparing whole lists checks captions, commands and order at once, and also catches an item
    // too many.
    EXPECT_EQ(items, expected[i].Items);
  }
  // Separators count here: three commands and one separator make 4.
  EXPECT_EQ(TopMenu("&Help")->Children.size(), 4u);
}

/// The text of a script's one text parameter.
std::string PageOf(const TScriptItem &script) {
  if (script.ID() != 13 || script.Parameter().Count() != 1 || script.Parameter().Items(0).Type != kScriptParamText)
    return {};
  const auto &data = script.Parameter().Items(0).Data;
  return {data.begin(), data.end()};
}

std::string FileText(const std::string &path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

TEST_F(DemoPuzzle, ItsPagesLieBesideItAndEveryPageActionFindsOne) {
  // The game resolves the pages of an appended project against its own folder.
  const TActionItem &start = Project->StartActions();
  // Checked before Scripts(0) is used, and it also rules out a second start action.
  ASSERT_EQ(start.ScriptCount(), 1);
  const std::string request = PageOf(*start.Scripts(0));
  // The request is the page's path followed by two numbers after commas. The file read below is
  // the part before the first comma.
  ASSERT_EQ(request, "quellmora-pages/start.html,640,320");
  const std::string startPage = FileText(kBuildDir + "/quellmora-pages/start.html");
  // The closing quote belongs to the match, so that a longer number starting with the same digit
  // cannot pass for it.
  for (int n = 0; n < 9; ++n) // playable pictures count from 0
    EXPECT_NE(startPage.find("href=\"ACT_PLAY_" + std::to_string(n) + "\""), std::string::npos) << "picture " << n;
  EXPECT_NE(startPage.find("name=\"ACT_CLOSE\""), std::string::npos) << "a close button";

  std::vector<std::string> menuPages;
  for (const auto &top : Project->Menu)
    for (const auto &item : top->Children)
      if (!PageOf(*item->Script).empty())
        menuPages.push_back(PageOf(*item->Script));
  // The order follows the walk through the menus: "Choose picture..." under File comes first and
  // reopens the start page, then "Best times" under Help.
  EXPECT_EQ(menuPages, (std::vector<std::string>{"quellmora-pages/start.html,640,320", "quellmora-pages/scores.html,420,420"}));
  const std::string scores = FileText(kBuildDir + "/quellmora-pages/scores.html");
  for (int n = 0; n < 10; ++n)
    EXPECT_NE(scores.find("HIGHSCORE_TIME_" + std::to_string(n)), std::string::npos) << "row " << n;

  EXPECT_EQ(Project->HighScoreEntry.UseHtmlPage, 1);
  EXPECT_EQ(Project->HighScoreEntry.Template, "quellmora-pages/entry.html");
  // Unlike the page requests, the template is a bare path, so it can be joined to the folder
  // unchanged.
  const std::string entry = FileText(kBuildDir + "/" + Project->HighScoreEntry.Template);
  EXPECT_NE(entry.find("name=\"ACT_NEW_HIGHSCORE_ENTRY\""), std::string::npos);
  EXPECT_NE(entry.find("name=\"HIGHSCORE_ENTRY_NAME\""), std::string::npos);
  for (const char *file : {"style.css", "piece.svg"})
    EXPECT_TRUE(std::filesystem::exists(kBuildDir + "/quellmora-pages/" + file)) << file;
}

TEST_F(DemoPuzzle, SplashAndAboutAnimationsOfShapesAndABitmap) {
  // Both animations must meet the same rules; only their widths differ and are checked after the
  // loop.
  for (const TPzBGVClass *animation : {&Project->Splash2, &Project->About2}) {
    int bitmaps = 0, shapes = 0, filled = 0, frames = 0;
    for (int i = 0; i < animation->Items().Count(); ++i) {
      const TPzBGVBaseItem *item = animation->Items().Tags(i);
      // A comparison adds 1 when true and 0 when false, so these lines count the items of each
      // type.
      bitmaps += item->GetTypeID() == 2;
      frames += item->GetTypeID() == 1;
      // The cast gives null for an item that is no shape, so shapes are counted by class and not
      // by type number.
      if (const auto *shape = dynamic_cast<const TPzBGVShape *>(item)) {
        ++shapes;
        // A FillID of -1 means a plain colour; another value names the bitmap that fills the
        // shape.
        filled += shape->FillID() != -1;
      }
    }
    EXPECT_EQ(bitmaps, 1);
    EXPECT_GE(shapes, 4);
    EXPECT_EQ(filled, 1) << "the ground is the bitmap, the pieces are coloured";
    EXPECT_GE(frames, 1);
    EXPECT_GT(animation->Width(), 0);
  }
  EXPECT_EQ(Project->Splash2.Width(), 400);
  EXPECT_EQ(Project->About2.Width(), 320);
}

} // namespace
