#pragma once

// Where the main window and its playing surface go for a window style: the framed window
// over the desktop's work area, the borderless full-screen window, or the window shaped
// and sized by a skin picture.

#include <cstdint>
#include <optional>

#include "uPzBitmap32.h"
#include "uPzGeometry.h"
#include "uPzHostServices.h"

enum class TWindowLayoutKind { wlFramed, wlFullScreen, wlSkinned };

/// The layout a window style asks for: 19 skinned, 49 and 50 full screen, any other
/// framed.
TWindowLayoutKind WindowLayoutKind(uint16_t windowStyle);

/// The geometry of one layout. Sizes of the framed window's client area depend on the
/// window system's frame: the surface then fills the client area, whatever its size.
struct TWindowLayout {
  TWindowLayoutKind Kind = TWindowLayoutKind::wlFramed;
  /// The window's outer bounds (framed), or its client bounds (borderless); empty for a
  /// skinned window whose skin has no picture: it keeps its size.
  TRect Bounds;
  bool Border = true;
  bool StatusBarVisible = true;
  /// The full-screen styles add a menu-bar item that shows the time in style 49.
  bool ClockItem = false;
  /// The skinned window hides every menu-bar item.
  bool MenuItemsHidden = false;
  /// The skin whose banner containers are shown; 0 outside skinned windows.
  uint32_t BannerSkinID = 0;
  /// How the playing surface sits in the window background; with alNone it takes
  /// SurfaceBounds.
  TAlign SurfaceAlign = TAlign::alClient;
  TRect SurfaceBounds;
};

/// The layout of a framed or full-screen style: the framed window covers the work area,
/// the full-screen one the screen (centred on it, so from its corner).
TWindowLayout FramedOrFullScreenLayout(uint16_t windowStyle, const TRect &workArea, const TRect &screen);

/// What the skinned layout takes of a skin.
struct TSkinLayoutInfo {
  uint32_t ID = 0;
  /// The skin's playing area; none when the skin gives no area.
  std::optional<TRect> PlayingArea;
};

/// The skinned layout for a skin and its decoded picture: the window takes the
/// picture's size, centred on the screen; the surface takes the skin's playing area
/// when it has one, and otherwise keeps its alignment (alClient here).
TWindowLayout SkinnedLayout(const TSkinLayoutInfo &skin, const TBitmap32 &picture, const TRect &screen);
