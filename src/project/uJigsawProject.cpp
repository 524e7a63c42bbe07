/*
 * Builds the in-memory puzzle project and keeps its linked records in step. The constructor makes
 * the owned managers, the sound slots and a default menu, after which AddPicture gives each new
 * picture a level or wallpaper record and a place in the counts. Merging extra pictures removes
 * the old playable ones with their records and then adds through the same method. New IDs are
 * drawn at random and rejected while in use. Copies to another project or the clipboard travel as
 * a project stream, so they carry what SaveToStream writes.
 */
#include "uJigsawProject.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "uExtJigsawImages.h"
#include "uProjectIDs.h"
#include "uPzBmpCodec.h"
#include "uPzClipboard.h"
#include "uPzHostServices.h"
#include "uPzJpegCodec.h"
#include "uPzProjectReflection.h"
#include "uPzRandom.h"
#include "uPzThemeBitmap.h"

namespace {

std::string Lower(std::string_view text) {
  std::string s(text);
  // The cast matters: std::tolower is undefined for negative values, which a plain char above 127
  // may be.
  for (char &c : s)
    c = char(std::tolower(uint8_t(c)));
  return s;
}

constexpr int kSoundSlots = 10;
constexpr int32_t kExitCommand = 3;

} // namespace

// ---- TPzCustomProject ----

const TPzClassInfo &TPzCustomProject::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzCustomProject, TPzComponent>("TPzCustomProject");
  return info;
}

std::string TPzCustomProject::Translate(std::string_view key) const {
  const std::string wanted = Lower(key);
  std::string result(key);
  // The loop runs to the end so that a later line overrides an earlier one. With "Start=Go"
  // followed by "start=", the key "Start" gives "Start" again, because the last match is empty.
  // Only the first '=' splits a line, so "a=b=c" has the value "b=c".
  for (const std::string &line : TextTable.Lines()) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos || Lower(std::string_view(line).substr(0, eq)) != wanted)
      continue;
    const std::string value = line.substr(eq + 1);
    result = value.empty() ? std::string(key) : value;
  }
  return result;
}

// ---- TPzCustomJigsawProject ----

const TPzClassInfo &TPzCustomJigsawProject::StaticClassInfo() {
  using P = TPzCustomJigsawProject;
  static const TPzClassInfo info = PzClassInfo<P, TPzCustomProject>(
      "TPzCustomJigsawProject", {PzObject<&P::Splash2>("Splash2"), PzObject<&P::About2>("About2"),
                                 PzObject<&P::Icon2>("Icon2"), PzObject<&P::Language>("Language")});
  return info;
}

// The XML is built in a separate stream and moved in afterwards, so a failure while writing leaves
// the old ReflectionData intact.
void TPzCustomJigsawProject::StoreReflection() {
  TPzProjectReflection reflection;
  TMemoryStream xml;
  reflection.SaveToStream(xml, *this);
  ReflectionData.Bytes() = std::move(xml.Bytes());
  ReflectionData.SetPosition(0);
}

void TPzCustomJigsawProject::RestoreReflection() {
  // Without stored XML the properties keep their present values.
  if (ReflectionData.Bytes().empty())
    return;
  ReflectionData.SetPosition(0);
  try {
    TPzProjectReflection reflection;
    reflection.LoadFromStream(ReflectionData, *this);
  } catch (const Exception &) {
    // Damaged XML, compressed content or names are damaged project data.
    throw EReadError();
  }
  ReflectionData.SetPosition(0);
}

void TPzCustomJigsawProject::LoadSkinBitmaps(TPzThemeBitmapCollection &bitmaps) {
  if (SkinBitmaps.Bytes().empty()) {
    bitmaps.Clear();
    return;
  }
  // The stream is a member that can be read again, so it is rewound before the read, wherever it
  // stood, and again afterwards.
  SkinBitmaps.SetPosition(0);
  bitmaps.LoadFromProjectStream(SkinBitmaps);
  SkinBitmaps.SetPosition(0);
}

// ---- TJigsawProject2 ----

const TPzClassInfo &TJigsawProject2::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TJigsawProject2, TPzCustomJigsawProject>("TJigsawProject2");
  return info;
}

// The function try block also covers the base class and the member initializers, so any failure
// during construction surfaces as the one EExecDataError. The members are already destroyed when
// the handler runs, so it must not touch them.
TJigsawProject2::TJigsawProject2(TComponent *owner) try : TPzCustomJigsawProject(owner) {
  FBanners = std::make_unique<TBanners>(nullptr);
  // The manager receives a plain pointer to the banners, so they must exist first and outlive it.
  FBannerContainers = std::make_unique<TBannerContainerManager>(nullptr, FBanners.get());
  FStartActions = std::make_unique<TActionItem>(nullptr);
  FExitActions = std::make_unique<TActionItem>(nullptr);
  FWinActions = std::make_unique<TActionItem>(nullptr);
  ResetSoundEvents();
  BuildDefaultMenu();
} catch (...) {
  throw EExecDataError(sErrorInitializingObject);
}

TJigsawProject2::~TJigsawProject2() {
  // Containers refer to banners: they go first.
  FBannerContainers.reset();
  FBanners.reset();
}

void TJigsawProject2::ResetSoundEvents() {
  SoundEvents.clear();
  for (int slot = 0; slot < kSoundSlots; ++slot) {
    auto rec = std::make_unique<TSoundEventRec>();
    rec->Slot = slot;
    SoundEvents.push_back(std::move(rec));
  }
}

// Makes File with Exit below it, then Help. Each item joins the tree before the next ID is drawn,
// because NewMenuID avoids only the IDs it finds there. File also has to come first because Exit
// stores its ID as ParentID.
void TJigsawProject2::BuildDefaultMenu() {
  auto item = [](const std::string &caption, int32_t command) {
    auto rec = std::make_unique<TMenuExRec>();
    rec->Name = rec->Caption = caption;
    rec->MenuKind = kMenuKindMain;
    rec->Visible = 1;
    rec->Script->SetID(command);
    return rec;
  };
  auto file = item("&File", 0);
  file->ID = NewMenuID(Menu);
  Menu.push_back(std::move(file));
  TMenuExRec &fileItem = *Menu.back();
  auto exit = item("E&xit", kExitCommand);
  exit->ID = NewMenuID(Menu);
  exit->ParentID = fileItem.ID;
  fileItem.Children.push_back(std::move(exit));
  auto help = item("&Help", 0);
  help->ID = NewMenuID(Menu);
  Menu.push_back(std::move(help));
}

namespace {
// Searches the items and, through recursion, their children at every depth.
bool MenuUsesID(const TOwnedList<TMenuExRec> &menu, uint32_t id) {
  for (const auto &rec : menu)
    if (rec->ID == id || MenuUsesID(rec->Children, id))
      return true;
  return false;
}
} // namespace

uint32_t NewMenuID(const TOwnedList<TMenuExRec> &menu) {
  Randomize();
  return DrawNewID([&](uint32_t id) { return id != 0 && !MenuUsesID(menu, id); });
}

// For numbering many items in a row: the caller keeps the set up to date, which saves a walk
// through the tree per draw.
uint32_t NewMenuID(const std::unordered_set<uint32_t> &used) {
  Randomize();
  return DrawNewID([&](uint32_t id) { return id != 0 && !used.contains(id); });
}

void TJigsawProject2::UpdatePictureCounts() {
  FWallpaperCount = FPictureCount = 0;
  for (const auto &p : Pictures) {
    // Each test adds 0 or 1. An ID such as 65537 is neither kind, being above 65535 with a low
    // half of 1, and enters neither count.
    FWallpaperCount += IsWallpaperID(p->ID);
    FPictureCount += IsPlayableID(p->ID);
  }
}

namespace {

constexpr int kPlayableIDs = 65535;
constexpr int kWallpaperIDs = 32767; // k << 16 for k = 1..32767 stays below 2147483647

/// A fresh picture ID of the kind outside used. Drawn uniformly over the kind's range:
/// the same outcome as drawing from 0..2147483646 until a value of the kind comes up,
/// without tens of thousands of rejected draws per ID.
uint32_t DrawPictureID(bool isWallpaper, const std::unordered_set<uint32_t> &used) {
  // Counts just the used IDs that a draw could return. A wallpaper ID above the drawn range must
  // not count, or the range would seem full while IDs are still free.
  int inRange = 0;
  for (uint32_t id : used)
    inRange += isWallpaper ? IsWallpaperID(id) && id < 2147483647u : IsPlayableID(id);
  // Without this test the loop below would never end once each ID of the kind is taken.
  if (inRange >= (isWallpaper ? kWallpaperIDs : kPlayableIDs))
    throw EExecDataError("No free picture ID");
  for (;;) {
    // Adding 1 keeps zero out. A Random result of 4 gives picture ID 5 or wallpaper ID 5 << 16 =
    // 327680.
    const uint32_t id = isWallpaper ? uint32_t(1 + Random(kWallpaperIDs)) << 16
                                    : uint32_t(1 + Random(kPlayableIDs));
    if (!used.contains(id))
      return id;
  }
}

std::unordered_set<uint32_t> PictureIDs(const TOwnedList<TBMPData> &pictures) {
  std::unordered_set<uint32_t> ids;
  for (const auto &p : pictures)
    ids.insert(p->ID);
  return ids;
}

} // namespace

uint32_t TJigsawProject2::NewPictureID(bool isWallpaper) const {
  return DrawPictureID(isWallpaper, PictureIDs(Pictures));
}

// A non-zero ID is used as given. The flag, not the ID, decides which record is made and which
// count grows. The returned pointer stays owned by Pictures.
TBMPData *TJigsawProject2::AddPicture(bool isWallpaper, uint32_t id) {
  if (id == 0)
    id = NewPictureID(isWallpaper);
  auto picture = std::make_unique<TBMPData>();
  picture->ID = id;
  Pictures.push_back(std::move(picture));
  if (isWallpaper) {
    auto rec = std::make_unique<TWallpaperRec>();
    rec->PictureID = id;
    rec->Style = DefaultWallpaperStyle;
    rec->Value2 = DefaultWallpaperValue2;
    Wallpapers.push_back(std::move(rec));
    ++FWallpaperCount;
  } else {
    auto rec = std::make_unique<TPictureLevelRec>();
    rec->PictureID = id;
    // LevelFactor treats the pair 0 and 50 as a code for the factor 4.0, not as a range of piece
    // counts.
    rec->MinPieces = 0;
    rec->MaxPieces = 50;
    PictureLevels.push_back(std::move(rec));
    ++FPictureCount;
  }
  return Pictures.back().get();
}

// Gives the first record with the ID, or null. The list keeps ownership, so the pointer must not
// be kept past ClearLists.
TPictureLevelRec *TJigsawProject2::FindLevel(uint32_t pictureID) const {
  for (const auto &rec : PictureLevels)
    if (rec->PictureID == pictureID)
      return rec.get();
  return nullptr;
}

TSkinRec *TJigsawProject2::FindSkin(uint32_t id) const {
  for (const auto &rec : Skins)
    if (rec->ID == id)
      return rec.get();
  return nullptr;
}

void TJigsawProject2::ClearLists() {
  Sounds.clear();
  SoundEvents.clear();
  MenuItems.clear();
  Menu.clear();
  PictureLevels.clear();
  PictureLayouts.clear();
  SkinButtons.clear();
  Skins.clear();
  Wallpapers.clear();
  ActionGroups.clear();
  PieceEdges.clear();
  Labels.clear();
  ButtonScripts.clear();
  // The containers refer to banners, so they are emptied first, in the same order as in the
  // destructor.
  FBannerContainers->Clear();
  FBanners->Clear();
}

void TJigsawProject2::LoadFromFile(const std::string &fileName) {
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(&file);
}

std::string TJigsawProject2::TemplateLibraryPath() const {
  if (!TemplateLibraryFile.empty())
    return TemplateLibraryFile;
  TPosixShell fallback;
  // The fallback shell serves when the host has installed none.
  IShell &shell = HostServices().Shell ? *HostServices().Shell : fallback;
  std::string exe = shell.OwnExecutablePath();
  const size_t slash = exe.rfind('/');
  // The slash is kept: "/opt/game/play" gives "/opt/game/all.pzkt". A path without a slash gives
  // the bare library name.
  return (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + kTemplateLibraryName;
}

void TJigsawProject2::MergeExtraImages(const TExtJigsawImages &images) {
  if (images.Count() == 0)
    return;
  // WallpaperIndex is a position in Pictures, which the removals shift, so the record's address is
  // remembered and looked up again afterwards. With IDs 5, 65536, 7 and 131072 and index 3, the
  // wallpaper 131072 ends at index 1.
  const TBMPData *selected = WallpaperIndex >= 0 && WallpaperIndex < int(Pictures.size())
                                 ? Pictures[size_t(WallpaperIndex)].get()
                                 : nullptr;
  // The playable pictures go, with the records kept for them, so that a new picture that
  // reuses an ID does not find a stale range, layout or edge table.
  std::vector<uint32_t> removed;
  // Runs backwards so that an erase moves only entries already visited. The selected pointer is
  // dropped before its record is freed.
  for (size_t i = Pictures.size(); i-- > 0;)
    if (Pictures[i]->ID <= 65535) {
      if (Pictures[i].get() == selected)
        selected = nullptr;
      removed.push_back(Pictures[i]->ID);
      Pictures.erase(Pictures.begin() + std::ptrdiff_t(i));
    }
  const auto wasRemoved = [&](uint32_t id) { return std::ranges::find(removed, id) != removed.end(); };
  std::erase_if(PictureLevels, [&](const auto &r) { return wasRemoved(r->PictureID); });
  std::erase_if(PictureLayouts, [&](const auto &r) { return wasRemoved(r->PictureID); });
  std::erase_if(PieceEdges, [&](const auto &r) { return wasRemoved(r->PictureID); });
  for (size_t i = Pictures.size(); i-- > 0;)
    if (Pictures[i].get() == selected) {
      WallpaperIndex = int32_t(i);
      break;
    }
  // AddPicture only increments the counts, so they have to be exact before the additions start.
  UpdatePictureCounts();

  // One set serves the whole merge and grows with each picture, instead of being rebuilt per ID as
  // in NewPictureID.
  std::unordered_set<uint32_t> used = PictureIDs(Pictures);
  for (int i = 0; i < images.Count(); ++i) {
    const TExtJigsawImage &image = *images.Items(i);
    std::vector<uint8_t> jpeg;
    // Project pictures are decoded as JPEG, so a BMP is converted here. JPEG bytes are stored as
    // they come, without a trial decode.
    if (image.ImgFormat == TImageFormat::ifBMP) {
      TBitmap32 picture;
      try {
        LoadBmp(image.Stream.Bytes(), picture);
        jpeg = SaveJpeg(picture);
      } catch (const EInvalidGraphic &) {
        continue; // a picture that cannot be converted is left out
      }
    } else {
      jpeg = image.Stream.Bytes();
    }
    const bool isWallpaper = image.ImgType == TExtJigsawImageType::itWallpaper;
    const uint32_t id = image.ImageID != 0 ? image.ImageID : DrawPictureID(isWallpaper, used);
    used.insert(id);
    TBMPData *picture = AddPicture(isWallpaper, id);
    // Numbered by position in the collection, so a picture left out leaves a gap: Image#0, then
    // Image#2.
    picture->Name = "Image#" + std::to_string(i);
    if (!isWallpaper) {
      // The range record AddPicture has just made for the picture.
      PictureLevels.back()->MinPieces = 0;
      PictureLevels.back()->MaxPieces = 24;
    }
    picture->Data.Bytes() = std::move(jpeg);
    picture->Data.SetPosition(0);
  }
}

void TJigsawProject2::Assign(const TPersistent &source) {
  if (const auto *clipboard = dynamic_cast<const TPzClipboard *>(&source)) {
    IClipboard *host = clipboard->Host();
    // A clipboard without a host or without this format falls through to the inherited Assign.
    if (host && host->HasFormat(kProjectClipboardFormat)) {
      TMemoryStream stream(host->GetData(kProjectClipboardFormat));
      LoadFromStream(&stream);
      return;
    }
  } else if (const auto *other = dynamic_cast<const TJigsawProject2 *>(&source)) {
    // The source does the work: it writes itself to a stream that this project then loads.
    other->AssignTo(*this);
    return;
  } else if (dynamic_cast<const TExtJigsawImages *>(&source)) {
    source.AssignTo(*this);
    return;
  }
  TPzCustomJigsawProject::Assign(source);
}

void TJigsawProject2::AssignTo(TPersistent &dest) const {
  if (auto *clipboard = dynamic_cast<TPzClipboard *>(&dest)) {
    TMemoryStream stream;
    // SaveToStream is not const because it rebuilds derived parts such as the preview, so copying
    // a project can change those parts of the source.
    const_cast<TJigsawProject2 *>(this)->SaveToStream(stream);
    IClipboard *host = clipboard->Host();
    if (!host || !host->SetData(kProjectClipboardFormat, stream.Bytes()))
      throw EExecDataError(sUnableToCopyToClipboard);
    return;
  }
  if (auto *project = dynamic_cast<TJigsawProject2 *>(&dest)) {
    // Returns early because a project would otherwise be reloaded over itself.
    if (project == this)
      return;
    TMemoryStream stream;
    const_cast<TJigsawProject2 *>(this)->SaveToStream(stream);
    project->LoadFromStream(&stream);
    return;
  }
  TPzCustomJigsawProject::AssignTo(dest);
}
