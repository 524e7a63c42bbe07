#pragma once

// The record types a project holds in its lists. Every list owns its entries; streams and
// scripts inside a record belong to the record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uPzBitmap32.h"
#include "uPzColors.h"
#include "uPzStreams.h"
#include "uScriptAction.h"

/// An owned, ordered list; entries keep their address while the list grows.
template <class T> using TOwnedList = std::vector<std::unique_ptr<T>>;

/// A picture, wallpaper or sound file with its ID and source file name.
struct TDataRec {
  uint32_t ID = 0;
  std::string Name;
  TMemoryStream Data;
  uint32_t ExtraSize = 0;
};
/// A picture (ID 1..65535) or wallpaper (non-zero ID, low 16 bits zero); Data is a JPEG.
struct TBMPData : TDataRec {};
/// A sound file.
struct TWaveData : TDataRec {};

/// Which sound plays for one game event; only the first ID is used.
struct TSoundEventRec {
  int32_t Slot = 0;
  std::vector<uint32_t> SoundIDs;
  uint32_t ExtraSize = 0;
};

/// A stored game layout: Cols x Rows piece records of 40 bytes, row by row.
struct TSavedLayout {
  int32_t Cols = 0;
  int32_t Rows = 0;
  TMemoryStream Pieces;
  uint32_t ExtraSize = 0;
};

/// The stored layout of one picture marked FixedLayout.
struct TPieceLayoutRec {
  uint32_t PictureID = 0;
  int32_t Cols = 0;
  int32_t Rows = 0;
  TMemoryStream Pieces;
  uint32_t ExtraSize = 0;
};

/// The piece-count range of one picture.
struct TPictureLevelRec {
  uint32_t PictureID = 0;
  int32_t MinPieces = 0;
  int32_t MaxPieces = 0;
  uint8_t FixedLayout = 0;
  uint32_t ExtraSize = 0;
};

/// How a wallpaper is fitted to the client area: Style 1 centred, 2 tiled, 3 stretched.
struct TWallpaperRec {
  uint32_t PictureID = 0;
  int32_t Style = 0;
  int32_t Value2 = 0;
  uint32_t ExtraSize = 0;
};

/// Edge numbers of one piece: template number + 1, 0 for a straight edge.
struct TPieceEdgeDesc {
  uint8_t Left = 0;
  uint8_t Top = 0;
  uint8_t Right = 0;
  uint8_t Bottom = 0;
  friend bool operator==(const TPieceEdgeDesc &, const TPieceEdgeDesc &) = default;
};

/// The stored edges of one picture's pieces, row by row.
struct TPieceEdgesRec {
  uint32_t PictureID = 0;
  std::vector<TPieceEdgeDesc> Edges;
};

/// A skin the player can choose: its picture (which also shapes the window), its buttons
/// and its playing area.
struct TSkinRec {
  uint32_t ID = 0;
  uint16_t WindowStyle = 0;
  TMemoryStream Bitmap;
  /// A value carried over from the legacy skin record; no bytes follow it.
  uint32_t ExtraSize = 0;
  std::vector<uint32_t> ButtonIDs;
  int32_t AreaLeft = 0;
  int32_t AreaTop = 0;
  int32_t AreaWidth = 0;
  int32_t AreaHeight = 0;
  int32_t AreaExtra = 0;
  uint32_t Reserved = 0;
};

/// An image button on skins; each image holds Width x Height 32-bit pixels.
struct TSkinButtonRec {
  uint32_t ID = 0;
  int32_t Left = 0;
  int32_t Top = 0;
  TMemoryStream ImageNormal;
  TMemoryStream ImageUp;
  TMemoryStream ImageExtra; ///< carried, never shown
  TMemoryStream ImageDown;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Command = 0; ///< command number the button runs
  uint32_t Reserved = 0;
};

/// Font style bits of a skin label.
inline constexpr uint8_t kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8;

struct TSkinLabelFont {
  TColor Color = 0;
  std::string Name;
  int32_t Height = 0;
  int32_t Size = 0;
  uint8_t Style = 0;
};

/// A text area of a skin.
struct TSkinLabelRec {
  uint32_t ID = 0;
  uint32_t SkinID = 0;
  TMemoryStream Data;
  TSkinLabelFont Font;
  uint8_t Transparent = 0; ///< draw over the window background instead of filling
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Left = 0;
  int32_t Top = 0;
  TColor Color = 0;
  uint8_t Spare = 0;
};

/// The script a skin button runs.
struct TButtonScriptRec {
  uint32_t ID = 0;
  uint32_t ButtonID = 0;
  std::unique_ptr<TScriptItem> Script = std::make_unique<TScriptItem>(nullptr);
  uint32_t Reserved = 0;
};

/// A flat menu record of older projects; kept, not used.
struct TMenuRec {
  std::string Name;
  std::string Caption;
  uint8_t Flag = 0;
  uint32_t ExtraSize = 0;
};

/// Menu kinds of TMenuExRec.
inline constexpr uint8_t kMenuKindMain = 0, kMenuKindPopup = 1;

/// A node of the menu tree. Caption "-" is a separator; Script's ID is the command run on
/// click, -1 for none.
struct TMenuExRec {
  uint32_t ID = 0;
  uint32_t ParentID = 0;
  uint8_t MenuKind = kMenuKindMain;
  std::string Name; ///< shown when Caption is empty
  std::string Caption;
  uint8_t Visible = 1;
  std::unique_ptr<TScriptItem> Script = std::make_unique<TScriptItem>(nullptr);
  TOwnedList<TMenuExRec> Children;
  uint32_t Reserved = 0;
};

struct TApplicationTitle {
  std::string Title;
  uint32_t ExtraSize = 0;
};

/// Name entry for the high-score table by an HTML page.
struct TCustomHighscoreEntryDlg {
  uint8_t UseHtmlPage = 0;
  uint8_t ShowTable = 0; ///< show the table after the entry
  std::string Template;  ///< HTML template of the entry page
  int32_t Width = 0;
  int32_t Height = 0;
};

/// The playing area for window styles 15, 20 and 49.
struct TPlayArea {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  uint32_t ExtraSize = 0;
};

/// The thumbnail of the first playable picture, kept ahead of the compressed body.
struct TProjectPreview {
  int32_t Cols = 0;
  int32_t Rows = 0;
  TMemoryStream BitmapData; ///< the BMP file image as stored
  TBitmap32 Bitmap;         ///< BitmapData decoded; empty when it does not decode
  uint32_t ExtraSize = 0;
};

/// Settings handed to the sprite generator.
struct TGeneratorSettings {
  uint8_t PieceSizeFactor = 4; ///< cells of 15 x factor pixels
  uint8_t SpareSetting = 7;    ///< carried through, unused
  uint8_t EdgeColorFlag = 0;
  TColor EdgeColor = 0;
};
