#pragma once

// The parts of a skinned window that need no toolkit: which skin a window style shows,
// the window's shape from the skin picture, the image buttons of the skin and the clock
// areas with their saved backgrounds.

#include <cstdint>
#include <memory>
#include <vector>

#include "uJigsawProjectTypes.h"
#include "uPzBitmap32.h"
#include "uPzGeometry.h"
#include "uPzWindowLayout.h"

class TJigsawProject2;
class TScriptItem;

/// A rectangle of a record's place and size. Sizes from a file may be anything: the
/// edges are worked out wide and clamped, and a negative size gives an empty rectangle.
TRect RecordBounds(int32_t left, int32_t top, int32_t width, int32_t height);

/// The window style of the shaped, skinned window.
inline constexpr uint16_t kSkinnedWindowStyle = 19;

/// The skin record a skinned window shows for a skin index: the first record when the
/// index is outside the list; null when the list is empty or the record is not of the
/// skinned style.
const TSkinRec *SkinForIndex(const TJigsawProject2 &project, int32_t index);

/// The skin's ID and its playing area (none unless both its width and height are set),
/// as the skinned window layout takes them.
TSkinLayoutInfo SkinLayoutInfo(const TSkinRec &skin);

/// Decodes the skin's picture (a BMP); an empty picture when the skin has none. Raises
/// EInvalidGraphic for a picture that does not decode.
TBitmap32 DecodeSkinPicture(const TSkinRec &skin);

/// One horizontal run of pixels of one row: [Left, Right) on row Y.
struct TRowRun {
  int Y = 0;
  int Left = 0;
  int Right = 0;
  friend bool operator==(const TRowRun &, const TRowRun &) = default;
};

/// The window shape of a skin picture: the runs of pixels that are not black (red, green
/// and blue all 0; alpha does not count), rows top to bottom, runs left to right.
std::vector<TRowRun> NonBlackRuns(const TBitmap32 &picture);

/// Commands a skin button runs by calling the main window directly instead of through
/// the command dispatcher: open a saved game (1), select the skin (9), play a picture
/// (14), new game (15) and change the difficulty (23).
bool IsDirectSkinCommand(int32_t command);

/// A picture of a skin button from its raw block of width x height 32-bit pixels, copied
/// unchanged. A block too short for the size (or a size that is not positive) gives an
/// empty picture.
TBitmap32 SkinButtonPicture(const TMemoryStream &block, int32_t width, int32_t height);

/// What an image button of a skin is made of.
struct TSkinButtonItem {
  uint32_t ButtonID = 0;
  int32_t Command = 0;
  TRect Bounds;
  TBitmap32 Normal;
  TBitmap32 Hover;
  TBitmap32 Pressed;
  /// A copy of the button's script whose ID is the button's Command; null when the
  /// project holds no script for the button.
  std::unique_ptr<TScriptItem> Script;
};

/// The image buttons of a skin: for every button of the project's list whose ID the skin
/// lists, in the project's order, once for every time the skin lists it.
std::vector<TSkinButtonItem> SkinButtonItems(const TJigsawProject2 &project, const TSkinRec &skin);

/// A clock area of a skin.
struct TTimerDisplay {
  uint32_t ID = 0;
  /// The area as the skin gives it; the time is centred in it.
  TRect Area;
  /// The background the clock is drawn on, redrawn before each new time: the part of the
  /// area that lies on the window background, at Place.
  TRect Place;
  TBitmap32 Bitmap;
  TSkinLabelFont Font;
  /// The fill colour with a system colour resolved.
  TColor Color = 0;
  bool Transparent = false;
};

/// The clock areas of a skin (the project's labels of that skin ID). A transparent area
/// keeps a copy of the background under it, another is filled with its colour.
std::vector<TTimerDisplay> CreateTimerDisplays(const TJigsawProject2 &project, const TSkinRec &skin,
                                               const TBitmap32 &background);
