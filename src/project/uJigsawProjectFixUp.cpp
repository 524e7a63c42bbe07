// The fix-up after reading a project, and the level rule.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "uJigsawProject.h"
#include "uJigsawProjectLayout.h"
#include "uProjectIDs.h"
#include "uPzJpegCodec.h"
#include "uSprCreator2.h"

// Picks the sizing factor from a picture's piece range. When either bound is below 2 the pair is a
// code: 0 and 50 give 4.0, a minimum above 100 such as 150 with 0 gives 2.0, and others such as 0
// and 24 give PieceSizeFactor, as does a missing record. A real range such as 20 to 40 goes to
// FindScale.
float TJigsawProject2::LevelFactor(const TPictureLevelRec *level, int width, int height,
                                   int areaWidth, int areaHeight) const {
  const float fallback = float(GeneratorSettings.PieceSizeFactor);
  if (!level)
    return fallback;
  const int32_t m = level->MinPieces, M = level->MaxPieces;
  if (m < 2 || M < 2) {
    if (m == 0 && M == 50)
      return 4.0f;
    if (m > 100)
      return 2.0f;
    return fallback;
  }
  return FindScale(m, M, width, height, areaWidth, areaHeight).Scale;
}

TSize TJigsawProject2::LevelArea() const {
  switch (WindowStyle) {
  case 15:
  case 20:
  case 49:
    return {PlayArea.Width, PlayArea.Height};
  case 19:
    // CurrentSkin can lie outside the list, for instance when there are no skins; the area is then
    // zero by zero.
    if (CurrentSkin >= 0 && CurrentSkin < int(Skins.size()))
      return {Skins[size_t(CurrentSkin)]->AreaWidth, Skins[size_t(CurrentSkin)]->AreaHeight};
    return {};
  default:
    return {};
  }
}

// The wallpaper and edge steps compare FWallpaperCount and FPictureCount with list sizes, so
// UpdatePictureCounts must have run since Pictures was last filled.
void TJigsawProject2::FixUp() {
  FixLegacySkin();
  FixWallpaperRecords();
  FixPieceEdges();
  FixButtonScripts();
  FixMenuIDs();
  FixSoundFormats();
}

// Turns the project-wide skin fields into one skin record, and only when the project has no skins.
// The bitmap bytes are copied, so the old fields keep their content.
void TJigsawProject2::FixLegacySkin() {
  if (LegacySkinBitmap.Bytes().empty() || !Skins.empty())
    return;
  auto skin = std::make_unique<TSkinRec>();
  skin->ID = DrawNewID([this](uint32_t id) { return id != 0 && !FindSkin(id); });
  skin->WindowStyle = WindowStyle;
  skin->Bitmap.Bytes() = LegacySkinBitmap.Bytes();
  skin->ExtraSize = LegacySkinExtraSize;
  skin->AreaLeft = PlayArea.Left;
  skin->AreaTop = PlayArea.Top;
  skin->AreaWidth = PlayArea.Width;
  skin->AreaHeight = PlayArea.Height;
  skin->AreaExtra = int32_t(PlayArea.ExtraSize);
  for (const auto &button : SkinButtons)
    skin->ButtonIDs.push_back(button->ID);
  Skins.insert(Skins.begin(), std::move(skin));
}

void TJigsawProject2::FixWallpaperRecords() {
  if (FWallpaperCount == int(Wallpapers.size()))
    return;
  for (const auto &picture : Pictures)
    if (IsWallpaperID(picture->ID)) {
      auto rec = std::make_unique<TWallpaperRec>();
      rec->PictureID = picture->ID;
      rec->Style = DefaultWallpaperStyle;
      rec->Value2 = DefaultWallpaperValue2;
      Wallpapers.push_back(std::move(rec));
    }
}

void TJigsawProject2::FixPieceEdges() {
  // Only the numbers are compared. Three playable pictures with two tables have all three rebuilt,
  // while three with three are left alone.
  if (FPictureCount == 0 || FPictureCount == int(PieceEdges.size()))
    return;
  PieceEdges.clear();
  TPzPresets presets;
  TPzPieceTemplates templates;
  try {
    PieceTemplates.SetPosition(0);
    ReadTemplateBlock(PieceTemplates, presets, templates);
  } catch (const EReadError &) {
    // Also drops templates that were read before the block broke off.
    templates.clear(); // no usable templates: every table stays empty
  }
  PieceTemplates.SetPosition(0);
  std::unordered_map<uint32_t, const TPictureLevelRec *> levels;
  for (const auto &level : PictureLevels)
    levels.emplace(level->PictureID, level.get()); // the first record of an ID counts
  for (const auto &picture : Pictures) {
    if (!IsPlayableID(picture->ID))
      continue;
    const auto level = levels.find(picture->ID);
    auto rec = std::make_unique<TPieceEdgesRec>();
    rec->PictureID = picture->ID;
    // A picture that does not decode, or templates that cannot cut it, leave its table
    // empty rather than the whole project unreadable.
    try {
      TBitmap32 bitmap;
      LoadJpeg(picture->Data.Bytes(), bitmap);
      const TSize area{bitmap.Width(), bitmap.Height()};
      // The picture's own size stands in for the playing area too, so the factor does not depend
      // on the window style or skin.
      const float factor = LevelFactor(level == levels.end() ? nullptr : level->second, area.cx, area.cy, area.cx, area.cy);
      rec->Edges = ScaleGridEdges(bitmap, factor, area, templates);
    } catch (const EInvalidGraphic &) {
      rec->Edges.clear();
    } catch (const EPieceGeneratorError &) {
      rec->Edges.clear();
    }
    // Added even when empty, so that the number of tables equals the number of playable pictures
    // and this step does not run again for that project.
    PieceEdges.push_back(std::move(rec));
  }
}

// Gives each skin button a script that carries the button's command. The set keeps the new script
// IDs distinct, since the records made so far are not searched.
void TJigsawProject2::FixButtonScripts() {
  if (SkinButtons.empty() || !ButtonScripts.empty())
    return;
  std::unordered_set<uint32_t> used;
  for (const auto &button : SkinButtons) {
    auto rec = std::make_unique<TButtonScriptRec>();
    rec->ID = DrawNewID([&used](uint32_t id) { return id != 0 && !used.contains(id); });
    used.insert(rec->ID);
    rec->ButtonID = button->ID;
    rec->Script->SetID(button->Command);
    ButtonScripts.push_back(std::move(rec));
  }
}

namespace {
// Gathers the IDs of the whole tree before any is given out, so a new ID cannot clash with one
// deeper down. A collected zero does no harm, as draws refuse it anyway.
void CollectMenuIDs(const TOwnedList<TMenuExRec> &level, std::unordered_set<uint32_t> &ids) {
  for (const auto &rec : level) {
    ids.insert(rec->ID);
    CollectMenuIDs(rec->Children, ids);
  }
}

void GiveMenuIDs(TOwnedList<TMenuExRec> &level, uint32_t parentID, std::unordered_set<uint32_t> &used) {
  for (auto &rec : level) {
    if (rec->ID == 0) {
      // Assigned before the descent, so the children receive their parent's final ID.
      rec->ID = NewMenuID(used);
      used.insert(rec->ID);
      rec->ParentID = parentID;
    }
    GiveMenuIDs(rec->Children, rec->ID, used);
  }
}
} // namespace

void TJigsawProject2::FixMenuIDs() {
  std::unordered_set<uint32_t> used;
  CollectMenuIDs(Menu, used);
  GiveMenuIDs(Menu, 0, used);
}

void TJigsawProject2::FixSoundFormats() {
  if (SoundFormats.Count() != 0)
    return;
  // An ID up to 255 gets format 1, and one with bits only in its second byte gets format 2. So 7
  // gives 1 and 768 gives 2, while 769 uses both bytes and gets no entry.
  for (const auto &sound : Sounds) {
    if (sound->ID <= 255)
      SoundFormats.Add(sound->ID, 1);
    else if ((sound->ID & ~uint32_t(0xFF00)) == 0)
      SoundFormats.Add(sound->ID, 2);
  }
}
