// The graphic engine over a fake paint box: sizing, boxes, text, frames, brackets.
#include <gtest/gtest.h>

#include "GUITestHelpers.h"
#include "uPzBlend.h"

namespace {

class GraphicEngine : public TEngineTest {};

TEST_F(GraphicEngine, SetSizeClearsOnlyWhenTheSizeChanges) {
  const TColor32 workspace = Color32(clAppWorkSpace);
  // Red marks the buffer: it survives an unchanged size and is wiped by a new one. SetUp has
  // already set 320 x 240.
  Buffer().Clear(clRed32);
  Engine().SetSize(320, 240);
  EXPECT_EQ(CountColor(Buffer(), clRed32, Buffer().BoundsRect()), 320 * 240)
      << "the same size leaves the buffer alone";
  Engine().SetSize(200, 100);
  EXPECT_EQ(Buffer().Width(), 200);
  EXPECT_EQ(Engine().GetWidth(), 200);
  EXPECT_EQ(Engine().GetHeight(), 100);
  EXPECT_EQ(Engine().OwnBitmap().Width(), 200);
  EXPECT_EQ(CountColor(Buffer(), workspace, Buffer().BoundsRect()), 200 * 100);
  EXPECT_EQ(Buffer().DrawMode, TDrawMode::dmBlend);
}

TEST_F(GraphicEngine, FillBoxDrawsAnOpaqueOutlineAndAnOpaqueOrBlendedInside) {
  struct TCase {
    uint8_t alpha;
    TColor32 inside;
  } cases[] = {{255, clRed32}, {64, BlendPixel(SetAlpha(clRed32, 64), clWhite32)}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(int(c.alpha));
    Buffer().Clear(clWhite32);
    // The box is 20 x 8 with a one-pixel outline, so the inside is 18 x 6 and 320 * 240 - 160
    // pixels stay white. The outline is opaque at both alphas.
    Engine().FillBox({10, 20, 30, 28}, clRed, c.alpha);
    EXPECT_EQ(CountColor(Buffer(), clRed32, {10, 20, 30, 21}), 20) << "top edge";
    EXPECT_EQ(CountColor(Buffer(), clRed32, {10, 27, 30, 28}), 20) << "bottom edge";
    EXPECT_EQ(CountColor(Buffer(), clRed32, {29, 20, 30, 28}), 8) << "right edge";
    EXPECT_EQ(CountColor(Buffer(), c.inside, {11, 21, 29, 27}), 18 * 6);
    EXPECT_EQ(CountColor(Buffer(), clWhite32, Buffer().BoundsRect()), 320 * 240 - 20 * 8)
        << "right and bottom edges exclusive";
  }
  // Red and white both have a red part of 255, so the mask checks an opaque result with full red
  // and leaves green and blue open.
  EXPECT_EQ(BlendPixel(SetAlpha(clRed32, 64), clWhite32) & 0xFFFF0000u, 0xFFFF0000u)
      << "a light red";
}

TEST_F(GraphicEngine, NestedBracketsRefreshOnceWhenTheOutermostCloses) {
  Engine().BeginUpdate();
  Engine().BeginUpdate();
  // The inner close lowers the count from 2 to 1 and must not refresh. StartEngine zeroed
  // Invalidations, so the numbers checked here come from these brackets.
  Engine().EndUpdate();
  EXPECT_EQ(PaintBox().Invalidations, 0);
  EXPECT_EQ(Buffer().UpdateCount(), 1);
  Engine().EndUpdate();
  EXPECT_EQ(PaintBox().Invalidations, 1);
  EXPECT_EQ(Buffer().UpdateCount(), 0);
  // The count stops at 0. At -1 the next BeginUpdate would bring it to 0 and its bracket would not
  // count as open.
  Engine().EndUpdate();
  EXPECT_EQ(Engine().UpdateCount(), 0) << "an unmatched close is ignored";
  EXPECT_EQ(PaintBox().Invalidations, 1);
}

TEST_F(GraphicEngine, TextAndBackgroundUseHostColoursMadeOpaque) {
  Buffer().Clear(clWhite32);
  // A block starts at (x + 6i + 1, y + 1): from (5, 6) the first character begins at (6, 7) and
  // the second at x = 12.
  Engine().TextOut(5, 6, "ab", clBlue);
  EXPECT_EQ(Buffer().Pixel(6, 7), clBlue32);
  EXPECT_EQ(Buffer().Pixel(12, 7), clBlue32) << "second character";
  EXPECT_EQ(Engine().TextWidth("abc"), 18);
  Engine().SetBackgroundColor(clAppWorkSpace);
  EXPECT_EQ(PaintBox().BrushColor, clAppWorkSpace);
  EXPECT_EQ(CountColor(Buffer(), Color32(clBtnFace), Buffer().BoundsRect()), 320 * 240)
      << "the buffer is filled with the button face, whatever the brush";
}

TEST_F(GraphicEngine, WithoutAPaintBoxOnlyMeasuringWorks) {
  EXPECT_EQ(Engine().Control(), Engine().PaintBox());
  // The calls that follow must return quietly without a paint box. SetSize has no effect, so the
  // width reads 0, while TextWidth still gets 2 * 6 = 12 from the rasterizer. TearDown calls
  // FreeControl once more.
  Engine().FreeControl();
  EXPECT_EQ(Engine().Control(), nullptr);
  EXPECT_EQ(Engine().GetBuffer(), nullptr);
  const TBitmap32 picture = Solid(4, 4, clRed32);
  Engine().Draw({0, 0, 4, 4}, {0, 0, 4, 4}, &picture);
  Engine().FillBox({0, 0, 4, 4}, clRed, 255);
  Engine().DrawSkinFrame({0, 0, 40, 40}, "window", true);
  Engine().TextOut(0, 0, "x", clBlack);
  Engine().BeginUpdate();
  Engine().EndUpdate();
  Engine().SetSize(10, 10);
  EXPECT_EQ(Engine().GetWidth(), 0);
  EXPECT_EQ(Engine().TextWidth("ab"), 12);

  HostServices().CreatePaintBox = nullptr;
  EXPECT_THROW(Engine().CreateControl(nullptr), Exception);
}

TEST_F(GraphicEngine, DrawDrawsTheSourceRectangleScaledWithTheBitmapsSettings) {
  Buffer().Clear(clWhite32);
  TBitmap32 picture = Solid(2, 2, clBlue32);
  // The source {1, 1, 2, 2} selects just this red pixel; enlarged to 4 x 4 it gives 16 red pixels.
  // Ignoring the source offset would bring in blue.
  picture.SetPixel(1, 1, clRed32);
  Engine().Draw({0, 0, 4, 4}, {1, 1, 2, 2}, &picture);
  EXPECT_EQ(CountColor(Buffer(), clRed32, {0, 0, 4, 4}), 16);
  picture.DrawMode = TDrawMode::dmBlend;
  picture.MasterAlpha = 128;
  Engine().Draw({10, 0, 12, 2}, {0, 0, 2, 2}, &picture);
  EXPECT_TRUE(ColorNear(Buffer().Pixel(10, 0), BlendPixel(clBlue32, clWhite32, 128)));
  // A null picture has to be accepted without a crash.
  Engine().Draw({0, 0, 4, 4}, {0, 0, 2, 2}, nullptr);
}

TEST_F(GraphicEngine, AFrameWithShadowCastsASoftShadowFourPixelsRightAndDown) {
  const TColor32 frame = Color32(200, 40, 40);
  AddBoxItem(frame);
  const TRect r{10, 10, 40, 30};
  for (bool shadow : {false, true}) {
    SCOPED_TRACE(shadow);
    Buffer().Clear(clWhite32);
    Engine().DrawSkinFrame(r, "@box", shadow);
    EXPECT_EQ(CountColor(Buffer(), frame, r), 30 * 20) << "the frame itself";
    const int shaded = Buffer().BoundsRect().Width() * Buffer().BoundsRect().Height() -
                       CountColor(Buffer(), clWhite32, Buffer().BoundsRect()) - 30 * 20;
    if (!shadow) {
      EXPECT_EQ(shaded, 0);
      continue;
    }
    // The shadow is the frame moved by 4 both ways. Its visible part is 4 * 20 on the right plus 4
    // * 30 below, less the 4 * 4 corner counted twice: 184, with 20 more taken off as a margin.
    EXPECT_GT(shaded, 4 * 20 + 4 * 30 - 16 - 20) << "a band right and below";
    EXPECT_EQ(CountColor(Buffer(), clWhite32, {44, 0, 320, 240}), 276 * 240)
        << "nothing beyond 4 pixels right";
    EXPECT_EQ(CountColor(Buffer(), clWhite32, {0, 34, 320, 240}), 320 * 206)
        << "nothing beyond 4 pixels down";
    for (int y = 10; y < 13; ++y) // softening smears only a trace above the shadow
      for (int x = 42; x < 44; ++x)
        EXPECT_GE(BlueComponent(Buffer().Pixel(x, y)), 0xF0) << x << "," << y;
    const TColor32 mid = Buffer().Pixel(42, 22);
    EXPECT_LT(RedComponent(mid), 200);
    // The frame is 200, 40, 40, so equal red and blue show that the shadow takes no colour from
    // it.
    EXPECT_EQ(RedComponent(mid), BlueComponent(mid)) << "a grey shadow";
  }
}

TEST(DropShadow, BlackBecomesTransparentAndSoftensLikeTheShadow) {
  TBitmap32 frame = Solid(6, 6, clWhite32);
  // One black pixel in a white frame acts as a hole, so the shadow colour is expected in its
  // place.
  frame.SetPixel(2, 2, clBlack32);
  TBitmap32 shadowed;
  MakeDropShadow(frame, shadowed);
  EXPECT_EQ(shadowed.Width(), 10);
  EXPECT_EQ(shadowed.Height(), 10);
  EXPECT_EQ(shadowed.DrawMode, TDrawMode::dmBlend);
  EXPECT_EQ(shadowed.Pixel(2, 2) & 0x00FFFFFFu, 0x606060u) << "black is no frame pixel";
  EXPECT_EQ(shadowed.Pixel(0, 0), clWhite32);
  // (9, 9) is shadow (alpha 127 before softening); its neighbours inside the picture
  // were softened first.
  EXPECT_EQ(shadowed.Pixel(9, 9) & 0x00FFFFFFu, 0x606060u);
  EXPECT_GT(AlphaComponent(shadowed.Pixel(9, 9)), 0);
  EXPECT_LT(AlphaComponent(shadowed.Pixel(9, 9)), 127);
  // The shadow begins 4 rows down, so column 9 of row 0 has neither frame nor shadow.
  EXPECT_EQ(AlphaComponent(shadowed.Pixel(9, 0)), 0) << "above the shadow";
}

} // namespace
