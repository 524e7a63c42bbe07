#pragma once

// The in-memory puzzle project: pictures and wallpapers, difficulty ranges, sounds,
// skins, menus, banners, scripted actions, animations and look-and-feel settings.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "uBanners.h"
#include "uJigsawProjectTypes.h"
#include "uPzBGVClass.h"
#include "uPzComponent.h"
#include "uPzStringList.h"
#include "uScriptActionGroup.h"
#include "uSoundIDFormatAssoc.h"

class TExtJigsawImages;
class TPzThemeBitmapCollection;
class TPzJigsawPieceCollection;

/// A project that cannot be built or placed on the clipboard.
class EExecDataError : public Exception {
public:
  using Exception::Exception;
};

inline constexpr const char *sErrorInitializingObject = "Error initializing object.";
inline constexpr const char *sUnableToCopyToClipboard = "Unable to copy data to clipboard";
inline constexpr const char *sInvalidProjectFormat = "Stream data contains invalid project format.";
inline constexpr const char *sErrorWritingHeader = "Error writing header.";
/// The clipboard format of a project stream.
inline constexpr const char *kProjectClipboardFormat = "QuellmoraPRJX";
/// The piece-template library beside the executable, read when a project is written.
inline constexpr const char *kTemplateLibraryName = "all.pzkt";

/// Picture IDs: playable 1..65535; a wallpaper is non-zero with its low 16 bits zero.
inline bool IsPlayableID(uint32_t id) { return id >= 1 && id <= 65535; }
inline bool IsWallpaperID(uint32_t id) { return id != 0 && (id & 0xFFFF) == 0; }

/// Options bits.
inline constexpr uint8_t kOptNoHighScores = 1 << 0;
inline constexpr uint8_t kOptDragModeOff = 1 << 3;
inline constexpr uint8_t kOptShowGuide = 1 << 4;
inline constexpr uint8_t kOptShowPreview = 1 << 5;

/// A project with a table of translations for the game's fixed texts.
class TPzCustomProject : public TPzComponent {
public:
  explicit TPzCustomProject(TComponent *owner) : TPzComponent(owner) {}

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// Lines "key=value".
  TStringList TextTable;
  /// The value of the last line whose key matches (ignoring case); the key itself when
  /// that value is empty or no line matches.
  std::string Translate(std::string_view key) const;
};

/// The settings shared by jigsaw projects; Name, Tag, Splash2, About2, Icon2 and
/// Language are the published properties kept as XML in ReflectionData.
class TPzCustomJigsawProject : public TPzCustomProject {
public:
  explicit TPzCustomJigsawProject(TComponent *owner) : TPzCustomProject(owner) {}

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  uint8_t Options = kOptShowPreview;
  /// The template block of the piece generator: u32 C and C compressed bytes.
  TMemoryStream PieceTemplates;
  TOwnedList<TBMPData> Pictures;
  TColor OutlineColor = clAppWorkSpace;
  uint8_t GuideAlpha = 255;
  uint8_t GuideMode = 2; ///< 1 plain GuideColor, 2 the picture in grey, 3 the picture
  TColor GuideColor = clAppWorkSpace;
  std::string HighScoreFile = "JigsawHighScore.dat";
  /// The skin stream of theme bitmaps (see LoadSkinBitmaps).
  TMemoryStream SkinBitmaps;
  uint8_t ShadeLevel = 0;  ///< 0..7
  uint8_t PreviewSize = 3; ///< tenths of the picture size, 0..7
  /// XML of the published properties.
  TMemoryStream ReflectionData;
  TPzBGVClass Splash2{nullptr};
  TPzBGVClass About2{nullptr};
  TPzBGVClass Icon2{nullptr};
  /// Lines "key=value"; "quit=" gives the quit question.
  TStringList Language;

  /// Rebuilds ReflectionData from the published properties.
  void StoreReflection();
  /// Restores the published properties from ReflectionData; raises EReadError when the
  /// XML cannot be applied.
  void RestoreReflection();
  /// Fills a theme collection from SkinBitmaps; an empty stream empties it.
  void LoadSkinBitmaps(TPzThemeBitmapCollection &bitmaps);
};

/// The project of a puzzle executable.
class TJigsawProject2 : public TPzCustomJigsawProject {
public:
  /// Builds every field with its default; raises EExecDataError ("Error initializing
  /// object.") on failure.
  explicit TJigsawProject2(TComponent *owner);
  ~TJigsawProject2() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TGeneratorSettings GeneratorSettings;
  TOwnedList<TWaveData> Sounds;
  TOwnedList<TSoundEventRec> SoundEvents;
  TSavedLayout SavedGame;
  TOwnedList<TMenuRec> MenuItems;
  TOwnedList<TMenuExRec> Menu;
  TOwnedList<TPictureLevelRec> PictureLevels;
  TOwnedList<TPieceLayoutRec> PictureLayouts;
  uint8_t PlayOrder = 0; ///< 0 the player chooses, 1 in turn, 2 random
  uint8_t TimeLimitOn = 0;
  int32_t TimeLimit = 0; ///< seconds
  TProjectPreview Preview;
  /// Both -1: each picture's TPictureLevelRec applies.
  int32_t MinPieces = 0;
  int32_t MaxPieces = 0;
  uint8_t RebuildSavedGame = 0;
  uint16_t WindowStyle = 0;
  TMemoryStream LegacySkinBitmap;
  uint32_t LegacySkinExtraSize = 0;
  TOwnedList<TSkinButtonRec> SkinButtons;
  TOwnedList<TSkinRec> Skins;
  TPlayArea PlayArea;
  int32_t DefaultWallpaperStyle = 0;
  int32_t DefaultWallpaperValue2 = 0;
  TApplicationTitle Title{"Quellmora Jigsaw"};
  /// The application icon as an icon file; empty for none.
  TMemoryStream Icon;
  uint8_t SoundOn = 1;
  uint8_t WindowPosition = 4;
  TOwnedList<TWallpaperRec> Wallpapers;
  TOwnedList<TActionGroup> ActionGroups;
  TOwnedList<TPieceEdgesRec> PieceEdges;
  uint8_t UseStoredEdges = 1;
  uint8_t NoRotation = 0;
  uint8_t SpareByte = 0; ///< carried through, unused
  uint8_t OutlineMode = 0;
  TBanners &Banners() const { return *FBanners; }
  TBannerContainerManager &BannerContainers() const { return *FBannerContainers; }
  TSoundIDFormatAssoc SoundFormats;
  TOwnedList<TSkinLabelRec> Labels;
  int32_t WallpaperIndex = 0;
  int32_t SkinIndex = 0;
  TCustomHighscoreEntryDlg HighScoreEntry;
  int32_t CurrentSkin = 0; ///< not stored
  TOwnedList<TButtonScriptRec> ButtonScripts;
  TActionItem &StartActions() const { return *FStartActions; }
  TActionItem &ExitActions() const { return *FExitActions; }
  TActionItem &WinActions() const { return *FWinActions; }

  /// The piece-template library read by SaveToStream; empty for "all.pzkt" in the folder
  /// of the running executable.
  std::string TemplateLibraryFile;

  /// Derived counts, recomputed after each read and by AddPicture.
  int WallpaperCount() const { return FWallpaperCount; }
  int PictureCount() const { return FPictureCount; }
  void UpdatePictureCounts();

  /// Appends a picture or wallpaper with the ID (a fresh one of the kind when 0), an
  /// empty name and stream, and its level or wallpaper record.
  TBMPData *AddPicture(bool isWallpaper, uint32_t id = 0);
  /// A fresh ID of the kind, not used in Pictures. Raises EExecDataError when every ID
  /// of the kind is taken.
  uint32_t NewPictureID(bool isWallpaper) const;
  TPictureLevelRec *FindLevel(uint32_t pictureID) const;
  TSkinRec *FindSkin(uint32_t id) const;
  /// Frees the entries of every list except Pictures, the banners and the containers.
  void ClearLists();
  /// The ten sound slots 0 to 9 without sounds.
  void ResetSoundEvents();

  /// Reads a project stream from its first byte: preview block and compressed body, then
  /// the fix-up. Nothing happens without a stream. Raises Exception
  /// ("Stream data contains invalid project format.") for a wrong format header and
  /// EReadError for short or damaged data; the project keeps what was read before.
  void LoadFromStream(TStream *stream);
  /// Appends the preview block and the compressed body. Rebuilds the preview, the
  /// piece-template subset and, when asked for, the embedded layouts.
  void SaveToStream(TMemoryStream &stream);
  void LoadFromFile(const std::string &fileName);
  /// Merges extra pictures: the playable pictures are replaced by them; nothing happens
  /// for an empty collection.
  void MergeExtraImages(const TExtJigsawImages &images);

  /// From the clipboard (see TPzClipboard), another project or extra pictures.
  void Assign(const TPersistent &source) override;
  /// To the clipboard or another project.
  void AssignTo(TPersistent &dest) const override;

  /// Factor of the scale-based sizing for a picture of width x height in an area.
  float LevelFactor(const TPictureLevelRec *level, int width, int height, int areaWidth,
                    int areaHeight) const;
  /// The playing area the level rule uses for the preview and generated layouts.
  TSize LevelArea() const;
  /// The fix-up steps run after reading.
  void FixUp();
  /// The edge table of every playable picture, when their number differs from the
  /// number of playable pictures (a fix-up step). A writer that stores them spares every
  /// reader from decoding and cutting each picture at load.
  void FixPieceEdges();
  /// The folder of the running executable joined with "all.pzkt", or TemplateLibraryFile.
  std::string TemplateLibraryPath() const;

private:
  void BuildDefaultMenu();
  void FixLegacySkin();
  void FixWallpaperRecords();
  void FixButtonScripts();
  void FixMenuIDs();
  void FixSoundFormats();
  void SelectCurrentWallpaperAndSkin();
  void RebuildPreview();
  void RebuildLayouts(const TPzJigsawPieceCollection &templates);

  std::unique_ptr<TBanners> FBanners;
  std::unique_ptr<TBannerContainerManager> FBannerContainers;
  std::unique_ptr<TActionItem> FStartActions;
  std::unique_ptr<TActionItem> FExitActions;
  std::unique_ptr<TActionItem> FWinActions;
  int FWallpaperCount = 0;
  int FPictureCount = 0;
};

/// A fresh menu item ID, not used anywhere in the tree; reseeds the generator first.
uint32_t NewMenuID(const TOwnedList<TMenuExRec> &menu);
/// A fresh menu item ID outside used; reseeds the generator first.
uint32_t NewMenuID(const std::unordered_set<uint32_t> &used);
