/*
 * Checks how a style number, a skin and the screen turn into a window layout. WindowLayoutKind
 * sorts the style first; framed and full-screen windows then get their layout from
 * FramedOrFullScreenLayout, skinned ones from SkinnedLayout. The results are plain values compared
 * field by field, and no window is opened.
 */
#include <gtest/gtest.h>

#include "uPzWindowLayout.h"

namespace {

const TRect kScreen{0, 0, 1280, 1024};
// Differs from the screen at the top and bottom, so the bounds show which of the two a layout
// used.
const TRect kWorkArea{0, 28, 1280, 1000};

// Only 19 is skinned and only 49 and 50 are full screen among the styles tried; their direct
// neighbours guard the edges of those choices.
TEST(WindowLayout, StylesChooseFramedFullScreenOrSkinned) {
  struct Case {
    uint16_t style;
    TWindowLayoutKind kind;
  } cases[] = {{0, TWindowLayoutKind::wlFramed},      {15, TWindowLayoutKind::wlFramed},
               {18, TWindowLayoutKind::wlFramed},     {19, TWindowLayoutKind::wlSkinned},
               {20, TWindowLayoutKind::wlFramed},     {48, TWindowLayoutKind::wlFramed},
               {49, TWindowLayoutKind::wlFullScreen}, {50, TWindowLayoutKind::wlFullScreen},
               {51, TWindowLayoutKind::wlFramed},     {65535, TWindowLayoutKind::wlFramed}};
  for (const Case &c : cases)
    EXPECT_EQ(WindowLayoutKind(c.style), c.kind) << c.style;

  const TWindowLayout framed = FramedOrFullScreenLayout(0, kWorkArea, kScreen);
  EXPECT_EQ(framed.Bounds, kWorkArea);
  EXPECT_TRUE(framed.Border);
  EXPECT_TRUE(framed.StatusBarVisible);
  EXPECT_FALSE(framed.ClockItem);
  EXPECT_EQ(framed.SurfaceAlign, TAlign::alClient);
  EXPECT_EQ(framed.BannerSkinID, 0u);

  for (uint16_t style : {49, 50}) {
    const TWindowLayout full = FramedOrFullScreenLayout(style, kWorkArea, kScreen);
    EXPECT_EQ(full.Kind, TWindowLayoutKind::wlFullScreen);
    EXPECT_EQ(full.Bounds, kScreen);
    EXPECT_FALSE(full.Border);
    EXPECT_FALSE(full.StatusBarVisible);
    EXPECT_TRUE(full.ClockItem);
    EXPECT_EQ(full.SurfaceAlign, TAlign::alClient);
  }
}

TEST(WindowLayout, SkinnedWindowTakesThePictureSizeCentredAndTheSkinsPlayingArea) {
  TSkinLayoutInfo skin{77, Bounds(20, 56, 350, 250)};
  const TWindowLayout layout = SkinnedLayout(skin, TBitmap32(520, 380), kScreen);
  EXPECT_EQ(layout.Kind, TWindowLayoutKind::wlSkinned);
  // Centred as (1280 - 520) / 2 = 380 and (1024 - 380) / 2 = 322. The same formula gives (1280 -
  // 1300) / 2 = -10 for the oversized picture at the end.
  EXPECT_EQ(layout.Bounds, Bounds(380, 322, 520, 380));
  EXPECT_FALSE(layout.Border);
  EXPECT_FALSE(layout.StatusBarVisible);
  EXPECT_TRUE(layout.MenuItemsHidden);
  EXPECT_EQ(layout.BannerSkinID, 77u);
  EXPECT_EQ(layout.SurfaceAlign, TAlign::alNone);
  EXPECT_EQ(layout.SurfaceBounds, Bounds(20, 56, 350, 250));

  // Without a playing area the surface keeps filling; without a picture the window
  // keeps its size.
  skin.PlayingArea.reset();
  const TWindowLayout noArea = SkinnedLayout(skin, TBitmap32(), kScreen);
  EXPECT_EQ(noArea.SurfaceAlign, TAlign::alClient);
  // Empty bounds are the sign that the layout has no size to impose.
  EXPECT_TRUE(noArea.Bounds.IsEmpty());
  // A picture larger than the screen is centred too (its corner off screen).
  EXPECT_EQ(SkinnedLayout(skin, TBitmap32(1300, 1000), kScreen).Bounds.Left, -10);
}

} // namespace
