// The built-in defaults of a project that says nothing else, and a photo played in a
// project of the defaults or of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "shared/pieces/JigsawFixtures.h"
#include "uDefaultProject.h"
#include "uJigsawProject.h"
#include "uPzJpegCodec.h"
#include "uPzPhoto.h"
#include "uPzPngCodec.h"
#include "uPzStreams.h"
#include "uPzTemplateBlock.h"
#include "uScriptAction.h"

namespace {

using Bytes = std::vector<uint8_t>;

/// Every command of the menu tree with its caption, depth first.
void Commands(const TOwnedList<TMenuExRec> &menu, std::vector<int32_t> &out) {
  // Walks one level of the tree and recurses, so a parent's command comes before those of its
  // children. A record whose script ID is zero or below adds nothing, but its children are still
  // visited: a menu title with ID -1 is skipped while the commands under it are collected.
  for (const auto &rec : menu) {
    if (rec->Script->ID() > 0)
      out.push_back(rec->Script->ID());
    Commands(rec->Children, out);
  }
}

// Finds the picture that can be played. The result is null when the project has none, so callers
// assert on it first, and it points into the project, which keeps ownership.
const TBMPData *OnlyPlayable(const TJigsawProject2 &project) {
  const TBMPData *found = nullptr;
  for (const auto &picture : project.Pictures)
    if (IsPlayableID(picture->ID)) {
      // A second match is reported as a failure without ending the search, so the last playable
      // picture is the one returned.
      EXPECT_EQ(found, nullptr) << "more than one playable picture";
      found = picture.get();
    }
  return found;
}

} // namespace

TEST(DefaultProject, TheStandardMenusHoldEveryGameCommand) {
  const TOwnedList<TMenuExRec> menu = StandardMenu();
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0]->Caption, "&File");
  EXPECT_EQ(menu[1]->Caption, "&Game");
  EXPECT_EQ(menu[2]->Caption, "&Help");
  std::vector<int32_t> commands;
  Commands(menu, commands);
  // New game, open, save, difficulty, exit; one piece, solve, preview, guide, edge
  // pieces, sound, pause; best times, About.
  std::vector<int32_t> expected = {15, 1, 2, 23, 3, 10, 7, 6, 27, 28, 8, 24, 12, 5};
  // The vectors are compared element by element, so the order of the menus matters, and a command
  // listed twice or left out fails as well.
  EXPECT_EQ(commands, expected);
  std::set<uint32_t> ids;
  for (const auto &top : menu) {
    EXPECT_EQ(top->MenuKind, kMenuKindMain);
    EXPECT_EQ(top->Script->ID(), -1) << "a menu title runs nothing";
    ids.insert(top->ID);
    for (const auto &child : top->Children) {
      EXPECT_EQ(child->ParentID, top->ID);
      EXPECT_EQ(child->MenuKind, kMenuKindMain);
      ids.insert(child->ID);
    }
  }
  // The set drops duplicates. Its size equals the three titles plus their direct children only
  // when no two of these records share an ID.
  EXPECT_EQ(ids.size(), 3 + menu[0]->Children.size() + menu[1]->Children.size() + menu[2]->Children.size());
  EXPECT_FALSE(ids.contains(0));
}

TEST(DefaultProject, TheWallpaperIsAFeltThatTilesWithoutSeams) {
  TBitmap32 felt;
  LoadJpeg(DefaultWallpaperJpeg(), felt);
  ASSERT_EQ(felt.Width(), 256);
  ASSERT_EQ(felt.Height(), 256);
  // Green, and no hard line where one tile meets the next: the step across the seam is
  // like the steps inside.
  long seam = 0, inside = 0, green = 0;
  // The distance between two colours is the sum of the differences in green (bits 8 to 15) and red
  // (bits 16 to 23). Blue is left out.
  const auto diff = [](TColor32 a, TColor32 b) {
    return std::abs(int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF)) + std::abs(int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF));
  };
  for (int y = 0; y < 256; ++y) {
    // Each pass adds one step across the vertical seam and one across the horizontal one, and the
    // next line does the same for the middle of the tile. Both sums hold 512 steps, so they can be
    // compared without averaging.
    seam += diff(felt.Pixel(255, y), felt.Pixel(0, y)) + diff(felt.Pixel(y, 255), felt.Pixel(y, 0));
    inside += diff(felt.Pixel(127, y), felt.Pixel(128, y)) + diff(felt.Pixel(y, 127), felt.Pixel(y, 128));
    const TColor32 c = felt.Pixel(y, y);
    // The diagonal is the sample: a pixel counts as green when its green exceeds its red by more
    // than 20, and the 256 samples must all pass.
    green += (c >> 8 & 0xFF) > (c >> 16 & 0xFF) + 20 ? 1 : 0;
  }
  EXPECT_LT(seam, inside * 2);
  EXPECT_EQ(green, 256);
}

// A preview size stands for tenths of the picture, and the cut-overs fall where the longest side
// would pass 256: 853 x 0.3 is 255.9 but 854 x 0.3 is 256.2, so size 2 takes over, until 1281 x
// 0.2 is 256.2 again. Size 1 is the smallest, so 6000 still gives 600.
TEST(DefaultProject, ThePreviewOfAnyPictureStaysSmall) {
  const struct {
    int Longest;
    uint8_t Size;
  } cases[] = {{0, 3}, {300, 3}, {853, 3}, {854, 2}, {1280, 2}, {1281, 1}, {2048, 1}, {6000, 1}};
  for (const auto &c : cases)
    EXPECT_EQ(PreviewSizeFor(c.Longest), c.Size) << c.Longest;
}

TEST(DefaultProject, APhotoPlaysWithTheDefaults) {
  const Bytes jpeg = SaveJpeg(jigsaw_test::RampPicture(300, 200), 90);
  const std::unique_ptr<TJigsawProject2> project = NewPhotoProject(jpeg, "Beach");
  const TBMPData *photo = OnlyPlayable(*project);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->Name, "Beach");
  EXPECT_EQ(photo->Data.Bytes(), jpeg) << "a JPEG that needs no change keeps its bytes";
  ASSERT_EQ(project->WallpaperCount(), 1);
  // WallpaperIndex counts in Pictures, where playable pictures and wallpapers lie together, and
  // not in Wallpapers.
  const TBMPData &wallpaper = *project->Pictures.at(size_t(project->WallpaperIndex));
  EXPECT_TRUE(IsWallpaperID(wallpaper.ID));
  ASSERT_EQ(project->Wallpapers.size(), 1u);
  EXPECT_EQ(project->Wallpapers[0]->Style, 2) << "tiled";
  EXPECT_TRUE(project->PictureLevels.empty()) << "one range for every picture, the player's";
  EXPECT_EQ(project->MinPieces, kDefaultMinPieces);
  EXPECT_EQ(project->MaxPieces, kDefaultMaxPieces);
  EXPECT_EQ(project->PreviewSize, 3);
  EXPECT_EQ(project->Menu.size(), 3u);
  TPzPresets presets;
  TPzPieceTemplates templates;
  // Rewinds the stream so that the template block is read from its first byte.
  project->PieceTemplates.SetPosition(0);
  ReadTemplateBlock(project->PieceTemplates, presets, templates);
  EXPECT_FALSE(templates.empty());
}

// Both inputs must be encoded again, one for its size and one for its format. The wide picture
// shrinks by kPhotoMaxSide / (2 x kPhotoMaxSide + 100), a little under a half, which takes its
// height from 300 to about 146.
TEST(DefaultProject, ALargeOrConvertedPhotoIsStoredAnewNoLargerThanTheLimit) {
  TBitmap32 wide(kPhotoMaxSide * 2 + 100, 300);
  wide.Clear(0xFF204060);
  const struct {
    const char *Name;
    Bytes File;
    int Width, Height;
    uint8_t Preview;
  } cases[] = {{"a large JPEG", SaveJpeg(wide, 80), kPhotoMaxSide, 146, 1},
               {"a PNG", [] {
                  TBitmap32 small(40, 30);
                  small.Clear(0xFF00FF00);
                  // The PNG bytes are made by way of a temporary file, which is removed once it
                  // has been read back.
                  SavePng(small, "/tmp/pw_default_project.png");
                  Bytes b = ReadFileBytes("/tmp/pw_default_project.png");
                  std::remove("/tmp/pw_default_project.png");
                  return b;
                }(), 40, 30, 3}};
  for (const auto &c : cases) {
    const std::unique_ptr<TJigsawProject2> project = NewPhotoProject(c.File, "Photo");
    const TBMPData *photo = OnlyPlayable(*project);
    ASSERT_NE(photo, nullptr) << c.Name;
    EXPECT_NE(photo->Data.Bytes(), c.File) << c.Name;
    TBitmap32 stored;
    // Decoding the stored bytes as a JPEG also shows that the PNG was converted and not merely
    // copied in.
    LoadJpeg(photo->Data.Bytes(), stored);
    EXPECT_EQ(stored.Width(), c.Width) << c.Name;
    // One pixel of slack allows for the rounding of the scaled height.
    EXPECT_NEAR(stored.Height(), c.Height, 1) << c.Name;
    EXPECT_EQ(project->PreviewSize, c.Preview) << c.Name;
  }
}

TEST(DefaultProject, APhotoInAProjectOfItsOwnKeepsTheLookAndTakesThePlayersDifficulty) {
  TJigsawProject2 project(nullptr);
  for (int i = 0; i < 2; ++i)
    project.AddPicture(false)->Data.Bytes() = SaveJpeg(jigsaw_test::RampPicture(60, 40));
  TBMPData *wall = project.AddPicture(true);
  wall->Data.Bytes() = SaveJpeg(jigsaw_test::RampPicture(20, 20));
  // The two playable pictures take indexes 0 and 1, so the wallpaper is at 2.
  project.WallpaperIndex = 2;
  project.UpdatePictureCounts();
  project.MinPieces = project.MaxPieces = -1; // ranges per picture
  project.SavedGame.Cols = project.SavedGame.Rows = 3;
  project.PreviewSize = 5;
  // The wallpaper is remembered by its ID because its index can move when UsePhoto takes out the
  // two pictures before it.
  const uint32_t wallID = wall->ID;

  const TSize size = UsePhoto(project, SaveJpeg(jigsaw_test::RampPicture(90, 60)), "Mine");
  EXPECT_EQ(size.cx, 90);
  EXPECT_EQ(project.PictureCount(), 1);
  ASSERT_NE(OnlyPlayable(project), nullptr);
  EXPECT_EQ(OnlyPlayable(project)->Name, "Mine");
  EXPECT_EQ(project.Pictures.at(size_t(project.WallpaperIndex))->ID, wallID) << "the wallpaper stays in use";
  EXPECT_EQ(project.SavedGame.Cols, 0) << "the saved layout was of other pictures";
  EXPECT_TRUE(project.PictureLevels.empty());
  EXPECT_EQ(project.MinPieces, kDefaultMinPieces);
  EXPECT_EQ(project.PreviewSize, 5) << "the project's own look";

  // A project with one range for all its pictures keeps it.
  project.MinPieces = 101;
  // Unlike the -1 pair above, 101 to 150 is a real range, so UsePhoto must not replace it with the
  // defaults.
  project.MaxPieces = 150;
  UsePhoto(project, SaveJpeg(jigsaw_test::RampPicture(90, 60)), "Again");
  EXPECT_EQ(project.MinPieces, 101);
  EXPECT_EQ(project.MaxPieces, 150);

  // A file that does not decode leaves the project as it was.
  Bytes broken = SaveJpeg(jigsaw_test::RampPicture(90, 60));
  // A third of the file is too little to decode. The exception has to come before the project is
  // touched, so the picture named Again is still there afterwards.
  broken.resize(broken.size() / 3);
  EXPECT_THROW(UsePhoto(project, broken, "Broken"), EInvalidGraphic);
  EXPECT_EQ(OnlyPlayable(project)->Name, "Again");
}

TEST(DefaultProject, APhotoIsNamedAfterItsFile) {
  // The folders and the extension go, while the space inside the name stays.
  EXPECT_EQ(PhotoName("/home/me/Pictures/Beach day.jpeg"), "Beach day");
  // The two UTF-8 bytes C3 A9 become the single byte E9.
  EXPECT_EQ(PhotoName("caf\xC3\xA9.png"), "caf\xE9") << "stored texts are in the 8-bit code page";
}
