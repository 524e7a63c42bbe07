// The animated image: layouts of its picture and frame stepping.
#include <gtest/gtest.h>

#include "GUITestHelpers.h"
#include "uPzGUIAnimatedImage.h"
#include "uPzGUIWorkspace.h"

namespace {

// The layouts are expected to show exactly this colour wherever the picture leaves the control
// uncovered.
constexpr TColor32 kGrey = 0xFF7F7F7Fu;

// Encodes a pixel's own position in its colour, so a probe tells which source pixel landed there:
// At(7, 5) is (140, 100, 99). Coordinates up to 12 fit a byte (20 * 12 = 240); from 13 on the
// values wrap and stop being unique.
TColor32 At(int x, int y) { return Color32(uint8_t(20 * x), uint8_t(20 * y), 99); }

TBitmap32 Coordinates(int w, int h) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, At(x, y));
  return b;
}

class AnimatedImage : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    FRoot.reset(NewGUI<TPzGUIWorkspace>(nullptr));
    Fresh();
  }
  // Replaces the image with a new one of 6 x 4 pixels that has no frames, so a loop can start each
  // case from the same state.
  void Fresh() {
    if (FImage)
      FImage->Free();
    FImage = NewGUI<TPzGUIAnimatedImage>(FRoot.get());
    FImage->SetSize(6, 4);
  }
  // The root goes first and the pointer is then just cleared: calling Free() on the image after
  // the root is gone is not part of the teardown.
  void TearDown() override {
    FRoot.reset();
    FImage = nullptr;
    TEngineTest::TearDown();
  }
  // The picture size of the list follows the frame added last, so frames of different sizes would
  // leave the last one's size in force. The returned reference lets a test set the interval or
  // offset afterwards.
  TPzCustomBitmapItem &AddFrame(const TBitmap32 &picture) {
    auto &item = *static_cast<TPzCustomBitmapItem *>(FImage->Frames().Items().Add());
    item.SetBitmap(picture);
    FImage->Frames().SetPictureSize(picture.Width(), picture.Height());
    return item;
  }
  TPzGUIPtr<TPzGUIWorkspace> FRoot;
  TPzGUIAnimatedImage *FImage = nullptr;
};

TEST_F(AnimatedImage, EachLayoutPlacesThePicture) {
  struct TProbe {
    int x, y;
    TColor32 color;
  };
  // Centring puts a 4 x 2 picture at ((6 - 4) / 2, (4 - 2) / 2) = (1, 1), so control pixel (4, 2)
  // shows At(3, 1). The 10 x 8 picture starts at (-2, -2), so (0, 0) shows At(2, 2). Tiling 4 x 3
  // wraps (5, 3) to (5 % 4, 3 % 3) = (1, 0).
  struct TCase {
    const char *name;
    uint8_t mode;
    int picW, picH;
    std::vector<TProbe> probes;
  } cases[] = {
      {"top-left on grey", kLayoutTopLeft, 4, 2, {{0, 0, At(0, 0)}, {3, 1, At(3, 1)}, {4, 0, kGrey}, {0, 2, kGrey}}},
      {"centred on grey", kLayoutCentred, 4, 2, {{0, 0, kGrey}, {1, 1, At(0, 0)}, {4, 2, At(3, 1)}, {5, 3, kGrey}}},
      {"centred, larger: cut on all sides", kLayoutCentred, 10, 8,
       {{0, 0, At(2, 2)}, {5, 3, At(7, 5)}}},
      {"tiled", kLayoutTiled, 4, 3, {{0, 0, At(0, 0)}, {4, 0, At(0, 0)}, {5, 3, At(1, 0)}, {3, 2, At(3, 2)}}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    FImage->SetMode(c.mode);
    AddFrame(Coordinates(c.picW, c.picH));
    // Moved off the buffer's origin, so the buffer check below also proves that the control's
    // position is added.
    FImage->MoveTo(100, 50);
    FImage->Invalidate();
    EXPECT_EQ(FImage->Tick(), 1);
    for (const TProbe &p : c.probes) {
      EXPECT_EQ(FImage->Bitmap()->Pixel(p.x, p.y), p.color) << p.x << "," << p.y;
      EXPECT_EQ(Buffer().Pixel(100 + p.x, 50 + p.y), p.color) << "shown in the buffer";
    }
  }
}

TEST_F(AnimatedImage, StretchedFillsTheControlAndBufferedKeepsTheResult) {
  FImage->SetMode(kLayoutStretched);
  AddFrame(Solid(3, 3, clBlue32));
  FImage->Buffered = true;
  FImage->UpdateBuffer();
  EXPECT_EQ(FImage->Tick(), 1) << "the first frame was taken for the buffer";
  EXPECT_EQ(FImage->FrameBitmap().Resampler, TResamplerKind::rkLanczos);
  // The 3 x 3 frame must cover the whole control: 6 * 4 = 24 blue pixels.
  EXPECT_EQ(CountColor(*FImage->ScaledBitmap(), clBlue32, {0, 0, 6, 4}), 24);
}

TEST_F(AnimatedImage, NothingIsComposedWithoutFramesOrWhileDisabled) {
  FImage->Invalidate();
  EXPECT_EQ(FImage->Tick(), 0);
  AddFrame(Solid(2, 2, clRed32));
  FImage->SetEnabled(false);
  // Stepping a disabled image has no effect even though a frame is now present; the tick stays 0
  // until it is enabled again.
  FImage->NextFrame();
  EXPECT_EQ(FImage->Tick(), 0);
  FImage->SetEnabled(true);
  FImage->NextFrame();
  FImage->NextFrame();
  EXPECT_EQ(FImage->Tick(), 1) << "one frame holds the tick at 1";
  EXPECT_EQ(FImage->CurrentFrame(), FImage->Frames().Item(0));
}

TEST_F(AnimatedImage, SeveralFramesStepByTheirIntervals) {
  AddFrame(Solid(2, 2, clRed32)).Interval = 1;
  TPzCustomBitmapItem &second = AddFrame(Solid(2, 2, clGreen32));
  second.Interval = 2;
  second.FrameLeft = 1; // drawn over what is there
  AddFrame(Solid(2, 2, clBlue32)).Interval = 0; // counts as one call
  // Red holds for one call, green for two and blue for one, then the cycle starts over: 0, 1, 1,
  // 2, 0, 1.
  const int expected[] = {0, 1, 1, 2, 0, 1};
  for (int step = 0; step < 6; ++step) {
    SCOPED_TRACE(step);
    FImage->NextFrame();
    EXPECT_EQ(FImage->CurrentFrame(), FImage->Frames().Item(expected[step]));
  }
  // The last step draws green from column 1 on over the red of the step before, so column 0 still
  // shows red.
  const TBitmap32 &frame = FImage->FrameBitmap();
  EXPECT_EQ(frame.Pixel(0, 0), clRed32) << "the red frame again at step 5";
  EXPECT_EQ(frame.Pixel(1, 1), clGreen32) << "the green frame just drawn at (1, 0)";
}

} // namespace

namespace {

TEST_F(AnimatedImage, TheLayoutIsRedoneWhenModeSizeOrBitmapChange) {
  AddFrame(Coordinates(4, 2));
  FImage->Invalidate();
  EXPECT_EQ(FImage->Bitmap()->Pixel(0, 0), At(0, 0));
  // Drawing into the bitmap from outside must count as a change; otherwise the next Invalidate()
  // would keep the red.
  FImage->Bitmap()->Clear(clRed32);
  FImage->Invalidate();
  EXPECT_EQ(FImage->Bitmap()->Pixel(0, 0), At(0, 0)) << "a changed bitmap is laid out again";
  FImage->SetMode(kLayoutCentred);
  FImage->Invalidate();
  EXPECT_EQ(FImage->Bitmap()->Pixel(1, 1), At(0, 0));
  // At width 8 the picture moves to ((8 - 4) / 2, 1) = (2, 1), and the new right edge is grey.
  FImage->SetSize(8, 4);
  FImage->Invalidate();
  EXPECT_EQ(FImage->Bitmap()->Pixel(2, 1), At(0, 0));
  EXPECT_EQ(FImage->Bitmap()->Pixel(7, 3), kGrey);
}

} // namespace
