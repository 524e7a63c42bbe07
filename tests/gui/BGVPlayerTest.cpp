/*
 * Plays small animation classes into a bitmap and compares the pixels, then checks the JPEG holder
 * for the splash picture. A test adds shapes and patterns, places shapes at depths by ID and ends
 * each frame with a show-frame item; Played() runs the result through a fresh player and returns
 * it as text, one letter per pixel. Placements stay in the depth table from frame to frame, and
 * frames are drawn over one another without clearing. Further tests cover alpha, resizing of the
 * target and the change notifications between class, player and target.
 */
#include <gtest/gtest.h>

#include "../platform/BitmapTestHelpers.h"
#include "BGVTestHelpers.h"
#include "uPzBGVPlayer.h"
#include "usplashscreen.h"

namespace {

constexpr TColor32 R = clRed32, B = clBlue32, G = clGreen32, W = clWhite32;
// A value of 0 is a pixel nothing was drawn on, shown as a dot.
const std::map<TColor32, char> kLegend = {{0, '.'}, {R, 'R'}, {B, 'B'}, {G, 'G'}, {W, 'W'}};

// Target and player are new on each call, so nothing drawn by an earlier call can show through.
// The player is declared after the target it points to and is therefore destroyed before it.
std::string Played(TPzBGVClass &cls) {
  TBitmap32 target;
  TPzBGVPlayer player(&target);
  player.SetClass(&cls);
  player.Play();
  return Picture(target, kLegend);
}

TPzBGVClass *Sized(TPzBGVClass &cls, int w, int h) {
  cls.SetWidth(w);
  cls.SetHeight(h);
  return &cls;
}

TEST(BGVPlayer, DepthOrderAndTheLaterPlacementAtADepth) {
  struct Case {
    const char *name;
    std::vector<std::pair<uint8_t, int32_t>> places;
    const char *expected;
  };
  // Shape 1 covers pixels 0 to 2 and shape 2 pixels 1 to 3, in both directions, so the overlap
  // shows which is on top. With both at depth 5 shape 1 disappears entirely, even where shape 2
  // does not cover it.
  const Case cases[] = {
      {"later placement wins", {{5, 1}, {5, 2}}, "....\n.BBB\n.BBB\n.BBB\n"},
      {"higher depth on top", {{9, 1}, {3, 2}}, "RRR.\nRRRB\nRRRB\n.BBB\n"},
      {"lower depth below", {{3, 1}, {9, 2}}, "RRR.\nRBBB\nRBBB\n.BBB\n"},
  };
  for (const Case &c : cases) {
    TPzBGVClass cls(nullptr);
    Sized(cls, 4, 4);
    AddRect(cls, 1, 0, 0, 3, 3, R);
    AddRect(cls, 2, 1, 1, 4, 4, B);
    for (auto [depth, id] : c.places)
      AddPlace(cls, depth, id);
    AddShowFrame(cls);
    EXPECT_EQ(Played(cls), c.expected) << c.name;
  }
}

TEST(BGVPlayer, FramesDrawOverEachOtherAndAnEarlyFrameDrawsNothing) {
  TPzBGVClass cls(nullptr);
  Sized(cls, 3, 2);
  AddRect(cls, 1, 0, 0, 2, 2, R);
  AddRect(cls, 2, 1, 0, 3, 1, G);
  AddRect(cls, 2, 2, 1, 3, 2, B); // the last shape with an ID is the one drawn
  AddShowFrame(cls);               // nothing placed yet
  EXPECT_EQ(Played(cls), "...\n...\n");
  AddPlace(cls, 0, 1);
  AddShowFrame(cls);
  // In the second frame shape 2 adds just pixel (2, 1); the red square there is left from the
  // frame before, not drawn again.
  AddPlace(cls, 0, 2); // replaces shape 1 at depth 0; frame 1 stays underneath
  AddPlace(cls, 1, 77); // no such shape: nothing
  AddShowFrame(cls);
  EXPECT_EQ(Played(cls), "RR.\nRRB\n");
}

TEST(BGVPlayer, ColourFillsTakeTheShapesAlpha) {
  TPzBGVClass cls(nullptr);
  Sized(cls, 2, 1);
  AddRect(cls, 1, 0, 0, 2, 1, W);
  // The colour's own alpha is 0, so the shape's 0x80 must be what counts: white under black at
  // 128/255 leaves 127, or 0x7F.
  AddRect(cls, 2, 1, 0, 2, 1, 0x00000000, -1, 0x80); // black at half strength
  AddPlace(cls, 0, 1);
  AddPlace(cls, 1, 2);
  AddShowFrame(cls);
  TBitmap32 target;
  TPzBGVPlayer player(&target);
  player.SetClass(&cls);
  player.Play();
  EXPECT_EQ(target.Pixel(0, 0), W);
  EXPECT_TRUE(ColorNear(target.Pixel(1, 0), 0xFF7F7F7F));
}

TEST(BGVPlayer, PatternFillsTileFromTheOriginWithTheShapesAlpha) {
  TPzBGVClass cls(nullptr);
  Sized(cls, 5, 3);
  // The pattern's rows are red, green and blue, white. Because tiling starts at the target's
  // origin and not at the shape, the shape's first column, x = 1, shows green.
  AddBitmap(cls, 7, 2, 2, {R, G, B, W});
  AddRect(cls, 1, 1, 0, 5, 3, 0, 7);               // pattern 7, opaque
  AddRect(cls, 2, 0, 0, 1, 3, 0, 8);               // pattern 8 does not exist
  AddRect(cls, 3, 0, 2, 5, 3, 0, 7, 0x80);         // pattern at half strength
  AddPlace(cls, 0, 1);
  AddPlace(cls, 1, 2);
  AddShowFrame(cls);
  // The first column stays empty: a fill whose pattern is missing draws nothing and does not fall
  // back to a colour.
  EXPECT_EQ(Played(cls), ".GRGR\n.WBWB\n.GRGR\n");

  AddPlace(cls, 2, 3);
  AddShowFrame(cls);
  TBitmap32 target;
  TPzBGVPlayer player(&target);
  player.SetClass(&cls);
  player.Play();
  // Row 2 is pattern row 0 over itself; the uncovered pixel takes half-transparent red.
  EXPECT_EQ(target.Pixel(1, 2), G);
  EXPECT_EQ(target.Pixel(2, 2), R);
  // Column 0 of row 2 wraps to the pattern's red pixel, and 0x80 becomes its alpha since nothing
  // lies beneath.
  EXPECT_TRUE(ColorNear(target.Pixel(0, 2), 0x80FF0000)) << std::hex << target.Pixel(0, 2);
}

TEST(BGVPlayer, TargetSizeClassChangesAndNotifications) {
  TBitmap32 target(9, 9);
  TPzBGVPlayer player(&target);
  player.Play();
  EXPECT_TRUE(target.Empty()) << "no class: 0 x 0";

  TPzBGVClass cls(nullptr);
  Sized(cls, 3, 2);
  AddRect(cls, 1, 0, 0, 3, 2, R);
  AddPlace(cls, 0, 1);
  AddShowFrame(cls);
  AddShowFrame(cls);
  int changes = 0;
  target.OnChange = [&](TBitmap32 &) { ++changes; };
  player.SetClass(&cls);
  cls.Changed(); // the class's change plays it
  EXPECT_EQ(target.Width(), 3);
  EXPECT_EQ(target.Pixel(2, 1), R);
  // Depth 0 holds the ID of the placed shape; -1 marks a depth with nothing on it.
  EXPECT_EQ(player.DepthTable()[0], 1);
  EXPECT_EQ(player.DepthTable()[1], -1);
  // Playing has already raised the counter, so it starts again from 0 to measure a single frame.
  changes = 0;
  player.RenderFrame();
  EXPECT_EQ(changes, 1) << "a frame reports one change";

  // Two players now listen to the same class. Destroying one must remove just its own
  // notification.
  auto other = std::make_unique<TPzBGVPlayer>(&target);
  other->SetClass(&cls);
  other.reset();
  EXPECT_NO_THROW(cls.Changed()) << "a gone player is not called";
}

TEST(Splash, HoldsJpegBytes) {
  TSplash splash;
  EXPECT_TRUE(splash.Empty());
  TBitmap32 bmp;
  // With no data the call reports failure through its result instead of throwing.
  EXPECT_FALSE(splash.AssignToBitmap(bmp));
  TBitmap32 picture(8, 4);
  picture.Clear(clWhite32);
  splash.AssignBitmap(picture);
  ASSERT_FALSE(splash.Empty());
  // FF D8 is the marker that opens a JPEG stream.
  EXPECT_EQ(splash.Data().Bytes()[0], 0xFF);
  EXPECT_EQ(splash.Data().Bytes()[1], 0xD8);
  ASSERT_TRUE(splash.AssignToBitmap(bmp));
  EXPECT_EQ(bmp.Width(), 8);
  // JPEG is lossy, so the colour is compared with a tolerance of 2.
  EXPECT_TRUE(ColorNear(bmp.Pixel(3, 2), clWhite32, 2));

  TSplash copy;
  // Taking over finished JPEG bytes must keep them unchanged; encoding them again could alter
  // them.
  copy.AssignJpeg(splash.Data().Bytes());
  EXPECT_EQ(copy.Data().Bytes(), splash.Data().Bytes());
}

} // namespace
