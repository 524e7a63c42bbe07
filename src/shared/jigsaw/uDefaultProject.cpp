/*
 * Builds a project from code when nothing else supplies its content. NewDefaultProject assembles
 * menu, wallpaper, difficulty and piece templates; NewPhotoProject then puts a photo in through
 * UsePhoto and derives the preview size from the size UsePhoto returns. UsePhoto also works on an
 * existing project, where it swaps the playable picture and drops the saved layout. The wallpaper
 * is computed from pixel positions with no random source, so its pixels repeat on each run.
 */
#include "uDefaultProject.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "uExtJigsawImages.h"
#include "uJigsawProject.h"
#include "uPzAnsi.h"
#include "uPzExif.h"
#include "uPzJpegCodec.h"
#include "uPzPhoto.h"
#include "uPzPictureFormat.h"
#include "uPzStreams.h"
#include "uPzTemplateBlock.h"
#include "uPzTemplateGenerator.h"
#include "uScriptAction.h"

namespace {

/// The game's command numbers the standard menus use.
enum : int32_t {
  kOpenGame = 1,
  kSaveGame = 2,
  kExit = 3,
  kAbout = 5,
  kPreview = 6,
  kSolve = 7,
  kSound = 8,
  kPlaceOnePiece = 10,
  kBestTimes = 12,
  kNewGame = 15,
  kDifficulty = 23,
  kPause = 24,
  kGuide = 27,
  kEdgePiecesOnly = 28,
  kNoCommand = -1,
};

constexpr int32_t kTiled = 2;
constexpr int kWallpaperSide = 256;

struct TItem {
  const char *Caption;
  int32_t Command;
};

std::unique_ptr<TMenuExRec> MenuItem(const std::string &caption, int32_t command,
                                     std::unordered_set<uint32_t> &used, uint32_t parent) {
  auto rec = std::make_unique<TMenuExRec>();
  // The ID is recorded at once so that the next call sees it as taken; one set must therefore
  // serve the whole menu.
  rec->ID = NewMenuID(used);
  used.insert(rec->ID);
  rec->ParentID = parent;
  rec->Name = rec->Caption = caption;
  rec->Script->SetID(command);
  return rec;
}

/// A hash of a pixel's position: the felt's fibres, the same on every run.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

/// Smooth noise with a period of the wallpaper's side, from a grid of cells.
double Blotches(int x, int y, int cell, uint32_t seed) {
  // The cell size must divide 256. Corners wrap modulo the cell count, which closes the seam: at x
  // = 255 with cell 64, cx is 3 and its right neighbour is (3 + 1) % 4 = 0, the first column.
  const int cells = kWallpaperSide / cell;
  const int cx = x / cell, cy = y / cell;
  const double fx = double(x % cell) / cell, fy = double(y % cell) / cell;
  const auto corner = [&](int i, int j) { return double(Hash(uint32_t((cx + i) % cells), uint32_t((cy + j) % cells), seed) & 0xFFFF) / 65535.0; };
  // The slope is 0 at both ends, so neighbouring cells meet without a crease.
  const auto ease = [](double t) { return t * t * (3 - 2 * t); };
  const double sx = ease(fx), sy = ease(fy);
  const double top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx;
  const double bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx;
  return top + (bottom - top) * sy; // 0 to 1
}

} // namespace

TOwnedList<TMenuExRec> StandardMenu() {
  static const std::vector<std::pair<const char *, std::vector<TItem>>> kMenus = {
      {"&File",
       {{"&New game", kNewGame},
        {"-", kNoCommand},
        {"&Open saved game...", kOpenGame},
        {"&Save game...", kSaveGame},
        {"-", kNoCommand},
        {"Change &difficulty...", kDifficulty},
        {"-", kNoCommand},
        {"E&xit", kExit}}},
      {"&Game",
       {{"&Place one piece", kPlaceOnePiece},
        {"&Solve", kSolve},
        {"-", kNoCommand},
        {"P&review", kPreview},
        {"&Guide", kGuide},
        {"&Edge pieces only", kEdgePiecesOnly},
        {"-", kNoCommand},
        {"S&ound", kSound},
        {"P&ause", kPause}}},
      {"&Help", {{"&Best times", kBestTimes}, {"-", kNoCommand}, {"&About", kAbout}}},
  };
  TOwnedList<TMenuExRec> menu;
  std::unordered_set<uint32_t> used;
  for (const auto &[caption, items] : kMenus) {
    auto top = MenuItem(caption, kNoCommand, used, 0);
    // top needs its ID before its children are made, since they take it as ParentID; top itself
    // has parent 0.
    for (const TItem &item : items)
      top->Children.push_back(MenuItem(item.Caption, item.Command, used, top->ID));
    menu.push_back(std::move(top));
  }
  return menu;
}

std::vector<uint8_t> DefaultWallpaperJpeg() {
  // A deep green table felt: slow blotches of shade, a faint twill and single fibres.
  TBitmap32 felt(kWallpaperSide, kWallpaperSide);
  for (int y = 0; y < kWallpaperSide; ++y)
    for (int x = 0; x < kWallpaperSide; ++x) {
      // The two noises add at most 7 and 3 either way, so shade stays within -10 and 10. With
      // twill (-3 to 2) and fibre (-4 to 4) a channel moves by -17 to 16, and base 38 stays at 21
      // or more.
      const double shade = (Blotches(x, y, 64, 1) - 0.5) * 14 + (Blotches(x, y, 16, 2) - 0.5) * 6;
      const int twill = (x + y) % 4 == 0 ? -3 : (x + y) % 4 == 2 ? 2 : 0;
      const int fibre = int(Hash(uint32_t(x), uint32_t(y), 3) % 9) - 4;
      const auto channel = [&](int base) {
        return uint8_t(std::clamp(int(base + shade + twill + fibre), 0, 255));
      };
      felt.SetPixel(x, y, Color32(channel(38), channel(84), channel(62)));
    }
  return SaveJpeg(felt, 92);
}

void AddDefaultWallpaper(TJigsawProject2 &project) {
  TBMPData *wallpaper = project.AddPicture(true);
  wallpaper->Name = "Felt";
  wallpaper->Data.Bytes() = DefaultWallpaperJpeg();
  // Relies on AddPicture(true) having appended to both Wallpapers and Pictures; WallpaperIndex
  // below counts in Pictures.
  project.Wallpapers.back()->Style = kTiled;
  project.WallpaperIndex = int32_t(project.Pictures.size() - 1);
  project.UpdatePictureCounts();
}

void UsePlayersDifficulty(TJigsawProject2 &project) {
  project.PictureLevels.clear();
  project.MinPieces = kDefaultMinPieces;
  project.MaxPieces = kDefaultMaxPieces;
}

uint8_t PreviewSizeFor(int longestSide) {
  if (longestSide <= 0)
    return 3;
  // Integer division rounds down: a side of 1000 gives 2560 / 1000 = 2, while 400 gives 6, cut to
  // 3. Sides above 2560 give 0, raised to 1.
  return uint8_t(std::clamp(kDefaultPreviewSide * 10 / longestSide, 1, 3));
}

std::unique_ptr<TJigsawProject2> NewDefaultProject() {
  auto project = std::make_unique<TJigsawProject2>(nullptr);
  project->Menu = StandardMenu();
  AddDefaultWallpaper(*project);
  UsePlayersDifficulty(*project);
  std::vector<uint8_t> block;
  try {
    block = ReadFileBytes(project->TemplateLibraryPath());
    TMemoryStream check(block);
    TPzPresets presets;
    TPzPieceTemplates templates;
    // Parsed only as a test: the file's bytes are what is stored, and an error or an empty
    // template list leads to the generated library.
    ReadTemplateBlock(check, presets, templates);
    if (templates.empty())
      block.clear();
  } catch (const std::exception &) {
    block.clear(); // missing or damaged: made below
  }
  if (block.empty()) {
    TPzPresets presets;
    TPzPieceTemplates templates;
    GenerateTemplateLibrary(1, presets, templates);
    TMemoryStream made;
    WriteTemplateBlock(made, presets, templates);
    block = made.Bytes();
  }
  project->PieceTemplates.Bytes() = std::move(block);
  // Leaves the stream at its start for the next reader.
  project->PieceTemplates.SetPosition(0);
  return project;
}

TSize UsePhoto(TJigsawProject2 &project, std::span<const uint8_t> file, const std::string &name) {
  // Decoding comes before any change to the project, so a file that fails here leaves it as it
  // was.
  const TBitmap32 photo = LoadPhoto(file, kPhotoMaxSide);
  // A JPEG that stands upright and is smaller than the limit was played as it is stored:
  // it keeps its bytes. Any other photo is stored anew.
  const bool asStored = DetectPictureFormat(file) == TPictureFormat::pfJpeg && JpegOrientation(file) == 1 &&
                        std::max(photo.Width(), photo.Height()) < kPhotoMaxSide;
  // A longer side equal to the limit may come from shrinking, so such a JPEG is encoded anew too.
  std::vector<uint8_t> jpeg = asStored ? std::vector<uint8_t>(file.begin(), file.end()) : SaveJpeg(photo, 90);
  // Judged before the merge, on the project as it came. A range of 200 to 300 is kept; existing
  // levels or a MinPieces of -1 lead to the default 51 to 100.
  const bool ownRange = project.PictureLevels.empty() && project.MinPieces >= 0 &&
                        project.MaxPieces >= project.MinPieces;
  TExtJigsawImages images;
  images.Add()->Stream.Bytes() = std::move(jpeg);
  project.MergeExtraImages(images);
  for (const auto &picture : project.Pictures)
    if (IsPlayableID(picture->ID))
      picture->Name = name;
  // A saved layout was made for the project's own pictures.
  project.SavedGame.Cols = project.SavedGame.Rows = 0;
  project.SavedGame.Pieces.Bytes().clear();
  if (ownRange)
    project.PictureLevels.clear();
  else
    UsePlayersDifficulty(project);
  return {photo.Width(), photo.Height()};
}

std::unique_ptr<TJigsawProject2> NewPhotoProject(std::span<const uint8_t> file, const std::string &name) {
  std::unique_ptr<TJigsawProject2> project = NewDefaultProject();
  const TSize size = UsePhoto(*project, file, name);
  project->PreviewSize = PreviewSizeFor(std::max(size.cx, size.cy));
  return project;
}

std::string PhotoName(const std::string &fileName) {
  // Only the last extension goes: "holiday.old.jpg" becomes "holiday.old".
  return Utf8ToAnsi(std::filesystem::path(fileName).stem().string());
}
