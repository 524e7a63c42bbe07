// The graphic engine at a pixel ratio: logical coordinates drawn into a buffer of device
// pixels.
#include <gtest/gtest.h>

#include <vector>

#include "GUITestHelpers.h"
#include "uPzPixelRatio.h"
#include "uPzScaledPartCache.h"

namespace {

/// Text as blocks whose size follows the font: every character paints a block of
/// Size x Size pixels at (x + Size i, y), and the calls are kept.
class TSizedTextRasterizer : public ITextRasterizer {
public:
  struct TCall {
    int X, Y, Size;
  };
  // Blocks adjoin without gaps, so n characters of size s cover n * s * s pixels, and a test can
  // check the scaled font by counting a colour.
  void RenderText(TBitmap32 &target, int x, int y, std::string_view text, const TFont32 &font,
                  TColor32 color, int) override {
    Calls.push_back({x, y, font.Size});
    for (size_t i = 0; i < text.size(); ++i)
      target.FillRectS(x + font.Size * int(i), y, x + font.Size * int(i + 1), y + font.Size, color);
  }
  TSize TextExtent(std::string_view text, const TFont32 &font) override {
    return {font.Size * int(text.size()), font.Size};
  }
  std::vector<TCall> Calls;
};

class GraphicEngineRatio : public TEngineTest {
protected:
  // The engine is a single object that outlives each test, so a ratio left behind would reach the
  // next one.
  void TearDown() override {
    Engine().SetPixelRatio(1);
    TEngineTest::TearDown();
  }
};

// One whole ratio and two fractional ones, where logical edges can fall between device pixels and
// rounding matters.
constexpr double kRatios[] = {2, 1.5, 1.25};

TEST_F(GraphicEngineRatio, TheBufferHasTheBoxsSizeTimesTheRatioAndSizesStayLogical) {
  for (double ratio : kRatios) {
    SCOPED_TRACE(ratio);
    Engine().SetPixelRatio(ratio);
    EXPECT_EQ(Buffer().Width(), DevicePixels(320, ratio));
    EXPECT_EQ(Buffer().Height(), DevicePixels(240, ratio));
    // Odd sizes give fractional products, such as 101 * 1.5 = 151.5 and 51 * 1.25 = 63.75, so the
    // engine has to round as DevicePixels does.
    Engine().SetSize(101, 51);
    EXPECT_EQ(Buffer().Width(), DevicePixels(101, ratio));
    EXPECT_EQ(Buffer().Height(), DevicePixels(51, ratio));
    EXPECT_EQ(Engine().GetWidth(), 101) << "the box and what the engine tells are logical";
    EXPECT_EQ(Engine().GetHeight(), 51);
    EXPECT_EQ(CountColor(Buffer(), Color32(clAppWorkSpace), Buffer().BoundsRect()),
              Buffer().Width() * Buffer().Height());
    Engine().SetSize(320, 240);
    Engine().SetPixelRatio(1);
  }
  EXPECT_EQ(Buffer().Width(), 320) << "back at ratio 1";
}

TEST_F(GraphicEngineRatio, ABoxLandsOnTheDevicePixelsOfItsLogicalEdgesWithAScaledOutline) {
  const TRect box{10, 7, 31, 20};
  for (double ratio : kRatios) {
    SCOPED_TRACE(ratio);
    Engine().SetPixelRatio(ratio);
    Buffer().Clear(clWhite32);
    Engine().FillBox(box, clRed, 255);
    // At ratio 2 the box {10, 7, 31, 20} becomes {20, 14, 62, 40}, which is 42 * 26 = 1092 pixels.
    const TRect d = DeviceRect(box, ratio);
    // Counting the whole buffer and then d alone gives the same number only if nothing red lies
    // outside d.
    EXPECT_EQ(CountColor(Buffer(), clRed32, Buffer().BoundsRect()), d.Width() * d.Height());
    EXPECT_EQ(CountColor(Buffer(), clRed32, d), d.Width() * d.Height()) << "exactly its device rect";

    // A transparent inside shows the outline alone: as wide as one logical pixel.
    Buffer().Clear(clWhite32);
    Engine().FillBox(box, clRed, 0);
    // The outline's thickness in device pixels. Right is exclusive, so the left edge covers d.Left
    // to d.Left + t - 1 and the right edge d.Right - t to d.Right - 1; the pixels just beside them
    // must be white.
    const int t = DeviceDistance(1, ratio);
    const int midY = (d.Top + d.Bottom) / 2;
    EXPECT_EQ(Buffer().Pixel(d.Left + t - 1, midY), clRed32);
    EXPECT_EQ(Buffer().Pixel(d.Left + t, midY), clWhite32);
    EXPECT_EQ(Buffer().Pixel(d.Right - t, midY), clRed32);
    EXPECT_EQ(Buffer().Pixel(d.Right - t - 1, midY), clWhite32);
    EXPECT_EQ(Buffer().Pixel(d.Left - 1, midY), clWhite32);
    EXPECT_EQ(Buffer().Pixel(d.Right, midY), clWhite32);
  }
}

TEST_F(GraphicEngineRatio, APictureIsEnlargedSmoothlyAndADevicePicturePixelForPixel) {
  // Black and white halves: enlarged by the nearest pixel they would show doubled pixels.
  TBitmap32 halves(2, 1);
  halves.SetPixel(0, 0, clBlack32);
  halves.SetPixel(1, 0, clWhite32);
  // The picture asks for the nearest pixel, so the smooth steps checked below must come from the
  // engine's scaling and not from the picture's own setting.
  ASSERT_EQ(halves.Resampler, TResamplerKind::rkNearest);
  Engine().SetPixelRatio(2);
  Buffer().Clear(clRed32);
  // Two logical pixels in one row fill 4 x 2 device pixels: {5, 5, 7, 6} doubled is {10, 10, 14,
  // 12}.
  Engine().Draw({5, 5, 7, 6}, halves.BoundsRect(), &halves);
  EXPECT_EQ(CountColor(Buffer(), clRed32, {10, 10, 14, 12}), 0) << "the whole device rect";
  EXPECT_EQ(Buffer().Pixel(10, 10), clBlack32);
  EXPECT_EQ(Buffer().Pixel(13, 10), clWhite32);
  // Columns 11 and 12 are the inner two of four. Nearest-pixel scaling would give 0 and 255 there,
  // which the strict comparisons refuse.
  const uint8_t step1 = RedComponent(Buffer().Pixel(11, 10)), step2 = RedComponent(Buffer().Pixel(12, 10));
  EXPECT_GT(step1, 0) << "between the halves the colour steps, no doubled pixel";
  EXPECT_LT(step1, step2);
  EXPECT_LT(step2, 255);

  // A picture made at device pixels keeps every pixel: a one-pixel checker survives.
  for (double ratio : kRatios) {
    SCOPED_TRACE(ratio);
    Engine().SetPixelRatio(ratio);
    const TRect logical{3, 4, 23, 14};
    // The checker takes its size from this rect, not from 20 * ratio, because the edges are
    // scaled: at 1.25, 3 and 23 become 3.75 and 28.75 before they are made whole.
    const TRect d = DeviceRect(logical, ratio);
    TBitmap32 checker(d.Width(), d.Height());
    for (int y = 0; y < checker.Height(); ++y)
      for (int x = 0; x < checker.Width(); ++x)
        checker.SetPixel(x, y, (x + y) % 2 ? clWhite32 : clBlack32);
    Buffer().Clear(clRed32);
    Engine().Draw(logical, checker.BoundsRect(), &checker);
    int same = 0;
    for (int y = 0; y < checker.Height(); ++y)
      for (int x = 0; x < checker.Width(); ++x)
        same += Buffer().Pixel(d.Left + x, d.Top + y) == checker.Pixel(x, y);
    EXPECT_EQ(same, d.Width() * d.Height());
  }
}

TEST_F(GraphicEngineRatio, TextTakesAFontScaledByTheRatioAtItsDevicePlaceAndMeasuresLogically) {
  TSizedTextRasterizer text;
  SetTextRasterizer(&text);
  for (double ratio : {1.0, 2.0, 1.5}) {
    SCOPED_TRACE(ratio);
    Engine().SetPixelRatio(ratio);
    text.Calls.clear();
    Buffer().Clear(clWhite32);
    Engine().TextOut(10, 21, "ab", clBlack);
    ASSERT_EQ(text.Calls.size(), 1u);
    EXPECT_EQ(text.Calls[0].X, DevicePixels(10, ratio));
    EXPECT_EQ(text.Calls[0].Y, DevicePixels(21, ratio));
    EXPECT_EQ(text.Calls[0].Size, DevicePixels(8, ratio));
    EXPECT_EQ(CountColor(Buffer(), clBlack32, Buffer().BoundsRect()),
              2 * DevicePixels(8, ratio) * DevicePixels(8, ratio));
    // The scaled font must not stay in the buffer, because the next pass starts from size 8 again.
    EXPECT_EQ(Buffer().Font.Size, 8) << "the buffer keeps its font";
    // Two characters of logical size 8 give 16 at each ratio; the device width at ratio 2 would be
    // 32.
    EXPECT_EQ(Engine().TextWidth("ab"), 16) << "widths are logical";
  }
}

TEST_F(GraphicEngineRatio, AFrameAndItsShadowScaleByTheRatio) {
  const TColor32 frame = Color32(200, 40, 40);
  AddBoxItem(frame);
  const TRect r{10, 10, 40, 30};
  Engine().SetPixelRatio(2);
  for (int pass = 0; pass < 2; ++pass) { // the second from the scaled parts kept
    SCOPED_TRACE(pass);
    Buffer().Clear(clWhite32);
    Engine().DrawSkinFrame(r, "@box", true);
    EXPECT_EQ(CountColor(Buffer(), frame, {20, 20, 80, 60}), 60 * 40) << "the frame's device rect";
    EXPECT_EQ(CountColor(Buffer(), frame, Buffer().BoundsRect()), 60 * 40);
    EXPECT_LT(RedComponent(Buffer().Pixel(84, 44)), 200) << "a shadow 8 device pixels right";
    // The frame ends at x = 80 and y = 60. A shadow offset of 4 logical pixels is 8 device pixels,
    // so columns from 88 and rows from 68 stay white: 640 - 88 = 552 and 480 - 68 = 412.
    EXPECT_EQ(CountColor(Buffer(), clWhite32, {88, 0, 640, 480}), 552 * 480) << "and no further";
    EXPECT_EQ(CountColor(Buffer(), clWhite32, {0, 68, 640, 480}), 640 * 412);
  }
  Buffer().Clear(clWhite32);
  Engine().DrawSkinPart({1, 2, 5, 4}, "box", 4);
  EXPECT_EQ(CountColor(Buffer(), frame, Buffer().BoundsRect()), 8 * 4) << "a part in its device rect";
  EXPECT_EQ(CountColor(Buffer(), frame, {2, 4, 10, 8}), 8 * 4);
}

TEST_F(GraphicEngineRatio, ALargePictureScaledOnEveryFrameIsScaledOnceWhileItStaysTheSame) {
  TBitmap32 picture(400, 300);
  // The casts wrap at 256, and the mix of x, y and x ^ y makes neighbouring pixels differ, so a
  // wrong source offset or scale shows in the comparison.
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      picture.SetPixel(x, y, Color32(uint8_t(x), uint8_t(y), uint8_t(x ^ y)));
  picture.DrawMode = TDrawMode::dmBlend;
  Engine().SetPixelRatio(2);
  const TRect dest{0, 0, 160, 120}, source{10, 20, 390, 290}; // over the size kept scaled
  // What drawing it scaled every time gives.
  const auto expect = [&] {
    // The lambda captures by reference, so each call scales the picture as it is at that moment,
    // also after its pixels have changed.
    TBitmap32 expected(Buffer().Width(), Buffer().Height());
    expected.Clear(clWhite32);
    DrawSmoothly(expected, DeviceRect(dest, 2), source, picture);
    return expected;
  };
  const auto sameAs = [&](const TBitmap32 &expected) {
    int same = 0;
    for (int y = 0; y < Buffer().Height(); ++y)
      for (int x = 0; x < Buffer().Width(); ++x)
        same += Buffer().Pixel(x, y) == expected.Pixel(x, y);
    return same;
  };
  const int all = Buffer().Width() * Buffer().Height();

  // The counter belongs to the shared engine and may have counted in earlier tests, so the checks
  // use the difference.
  const int before = Engine().ScaledPictures().Scalings();
  for (int frame = 0; frame < 3; ++frame) {
    Buffer().Clear(clWhite32);
    Engine().Draw(dest, source, &picture);
  }
  EXPECT_EQ(Engine().ScaledPictures().Scalings(), before + 1) << "scaled once for three frames";
  EXPECT_EQ(sameAs(expect()), all) << "the same pixels as scaling it every time";

  // Ten pixels inside the source rectangle change in the same bitmap object, with its address and
  // size as before; the kept copy must still be recognised as out of date.
  for (int x = 100; x < 110; ++x)
    picture.SetPixel(x, 150, clRed32);
  Buffer().Clear(clWhite32);
  Engine().Draw(dest, source, &picture);
  EXPECT_EQ(Engine().ScaledPictures().Scalings(), before + 2) << "a changed picture is scaled again";
  EXPECT_EQ(sameAs(expect()), all);
}

TEST(ScaledPartCache, KeepsACopyPerPictureAndRatioAndScalesAChangedPictureAgain) {
  TPzScaledPartCache cache;
  TBitmap32 part = Solid(3, 2, clRed32);
  part.DrawMode = TDrawMode::dmBlend;
  part.MasterAlpha = 77;
  TBitmap32 &first = cache.Scaled(part, 2);
  EXPECT_EQ(first.Width(), 6);
  EXPECT_EQ(first.Height(), 4);
  EXPECT_EQ(CountColor(first, clRed32, first.BoundsRect()), 24);
  EXPECT_EQ(first.DrawMode, TDrawMode::dmBlend);
  EXPECT_EQ(first.MasterAlpha, 77);
  // The equal address shows that the kept copy itself is returned, not a new one with the same
  // pixels.
  EXPECT_EQ(&cache.Scaled(part, 2), &first);
  EXPECT_EQ(cache.Count(), 1u);

  part.Clear(clBlue32);
  TBitmap32 &changed = cache.Scaled(part, 2);
  EXPECT_EQ(CountColor(changed, clBlue32, changed.BoundsRect()), 24) << "new pixels, a new copy";
  EXPECT_EQ(cache.Scaled(part, 1.5).Width(), 5) << "another ratio";
  EXPECT_TRUE(cache.Scaled(TBitmap32(), 2).Empty());
}

} // namespace
