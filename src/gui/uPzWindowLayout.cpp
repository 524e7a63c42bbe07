/*
 * Works out window and surface placement as plain values, without touching a window; the style
 * picks the kind, and each builder changes only what differs from the defaults of TWindowLayout.
 */
#include "uPzWindowLayout.h"

TWindowLayoutKind WindowLayoutKind(uint16_t windowStyle) {
  switch (windowStyle) {
  case 19:
    return TWindowLayoutKind::wlSkinned;
  case 49:
  case 50:
    return TWindowLayoutKind::wlFullScreen;
  default:
    return TWindowLayoutKind::wlFramed;
  }
}

TWindowLayout FramedOrFullScreenLayout(uint16_t windowStyle, const TRect &workArea, const TRect &screen) {
  TWindowLayout layout;
  layout.SurfaceAlign = TAlign::alClient;
  if (WindowLayoutKind(windowStyle) == TWindowLayoutKind::wlFullScreen) {
    layout.Kind = TWindowLayoutKind::wlFullScreen;
    layout.Bounds = screen;
    layout.Border = false;
    layout.StatusBarVisible = false;
    layout.ClockItem = true;
  } else {
    // Style 19 also ends here if passed in; its layout comes from SkinnedLayout.
    layout.Kind = TWindowLayoutKind::wlFramed;
    layout.Bounds = workArea;
  }
  return layout;
}

TWindowLayout SkinnedLayout(const TSkinLayoutInfo &skin, const TBitmap32 &picture, const TRect &screen) {
  TWindowLayout layout;
  layout.Kind = TWindowLayoutKind::wlSkinned;
  layout.Border = false;
  layout.StatusBarVisible = false;
  layout.MenuItemsHidden = true;
  layout.BannerSkinID = skin.ID;
  if (!picture.Empty()) {
    // A picture 800 wide on a screen from 0 to 1920 starts at 560; one wider than the screen
    // starts left of it.
    const int left = screen.Left + (screen.Width() - picture.Width()) / 2;
    const int top = screen.Top + (screen.Height() - picture.Height()) / 2;
    layout.Bounds = Bounds(left, top, picture.Width(), picture.Height());
  }
  // Without an area, SurfaceAlign keeps its default and SurfaceBounds goes unused.
  if (skin.PlayingArea) {
    layout.SurfaceAlign = TAlign::alNone;
    layout.SurfaceBounds = *skin.PlayingArea;
  }
  return layout;
}
