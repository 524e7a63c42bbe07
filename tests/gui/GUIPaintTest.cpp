// Painting the game-GUI tree into the engine's buffer.
#include <gtest/gtest.h>

#include <string>

#include "GUITestHelpers.h"
#include "uPzBlend.h"
#include "uPzGUIImage.h"
#include "uPzGUIWorkspace.h"

namespace {

// Painting order as text: a control's name for Paint, and the name with a plus sign for its
// overlay.
std::string gLog;

class TPainter : public TPzGUIControl {
public:
  using TPzGUIControl::TPzGUIControl;
  void Paint() override { gLog += Name() + " "; }
  void PaintOverlay(TPoint) override { gLog += Name() + "+ "; }
};

// Takes a rectangle in the parent's coordinates and splits it into position and size.
template <class T> T *Add(TPzGUIControl *parent, const char *name, TRect r) {
  T *c = NewGUI<T>(parent);
  c->SetName(name);
  c->SetPosition({r.Left, r.Top});
  c->SetSize(r.Width(), r.Height());
  return c;
}

class GUIPaint : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    gLog.clear();
    FRoot.reset(Add<TPainter>(nullptr, "root", {0, 0, 320, 240}));
  }
  void TearDown() override {
    // Frees the tree while the engine it paints into is still there.
    FRoot.reset();
    TEngineTest::TearDown();
  }
  TPzGUIPtr<TPainter> FRoot;
};

TEST_F(GUIPaint, TheTreeIsPaintedBottomFirstInOneBracketSkippingHiddenSubtrees) {
  TPainter *a = Add<TPainter>(FRoot.get(), "a", {0, 0, 10, 10});
  Add<TPainter>(a, "a1", {0, 0, 5, 5});
  Add<TPainter>(a, "a2", {0, 0, 5, 5});
  TPainter *b = Add<TPainter>(FRoot.get(), "b", {0, 0, 10, 10});
  Add<TPainter>(b, "b1", {0, 0, 5, 5});
  TPainter *c = Add<TPainter>(FRoot.get(), "c", {0, 0, 10, 10});
  b->SetVisible(false);
  // Building and hiding may have painted already; only the repaint below is to be compared.
  gLog.clear();
  PaintBox().Invalidations = 0;
  // Asking the deepest control repaints everything from the root. Siblings go from the last index
  // to the first, so child 0 ends up on top, and each overlay follows its own control before the
  // children. b1 is missing because its parent b is hidden.
  static_cast<TPainter *>(a->GetChild(1))->Invalidate();
  EXPECT_EQ(gLog, "root root+ c c+ a a+ a2 a2+ a1 a1+ ");
  EXPECT_EQ(PaintBox().Invalidations, 1) << "one refresh for the whole tree";
  // Zero means that every update begun on the engine was also ended.
  EXPECT_EQ(Engine().UpdateCount(), 0);
  c->SetVisible(false); // hiding repaints too
  EXPECT_EQ(PaintBox().Invalidations, 2);
}

TEST_F(GUIPaint, RepaintsAskedForInABatchArePaintedOnceWhenTheOutermostCloses) {
  TPainter *a = Add<TPainter>(FRoot.get(), "a", {0, 0, 10, 10});
  TPainter *b = Add<TPainter>(FRoot.get(), "b", {0, 0, 10, 10});
  // Counts the passes over the tree by the root's Paint entry. The overlay entry has a plus sign
  // before the space, so it does not match.
  const auto paints = [] {
    size_t n = 0;
    for (size_t at = gLog.find("root "); at != std::string::npos; at = gLog.find("root ", at + 1))
      ++n;
    return n;
  };
  gLog.clear();
  PaintBox().Invalidations = 0;
  // The batches nest: the first EndPaintBatch only closes the inner one.
  FRoot->BeginPaintBatch();
  FRoot->BeginPaintBatch();
  // Three requests are made inside the batch. The one painting uses the state at its end, so a,
  // hidden and shown again, is in the log.
  a->SetVisible(false);
  b->Invalidate();
  a->SetVisible(true);
  FRoot->EndPaintBatch();
  EXPECT_EQ(gLog, "") << "nothing while a batch is open";
  FRoot->EndPaintBatch();
  EXPECT_EQ(paints(), 1u);
  EXPECT_EQ(gLog, "root root+ b b+ a a+ ");
  EXPECT_EQ(PaintBox().Invalidations, 1);
  // A batch in which nothing asked for a repaint paints nothing; after it, each repaint
  // paints at once again.
  gLog.clear();
  FRoot->BeginPaintBatch();
  FRoot->EndPaintBatch();
  FRoot->EndPaintBatch(); // one too many changes nothing
  EXPECT_EQ(gLog, "");
  // Two separate passes also prove that the surplus EndPaintBatch did not leave the nesting count
  // below zero.
  b->Invalidate();
  a->Invalidate();
  EXPECT_EQ(paints(), 2u);
}

TEST_F(GUIPaint, ABracketClosesEvenWhenAControlFailsToPaint) {
  struct TFailing : TPzGUIControl {
    using TPzGUIControl::TPzGUIControl;
    void Paint() override { throw std::runtime_error("broken"); }
  };
  Add<TFailing>(FRoot.get(), "bad", {0, 0, 5, 5});
  // The exception reaches the caller, but the engine's update must be ended on the way out;
  // otherwise the count would stay at 1 for later painting.
  EXPECT_THROW(FRoot->Invalidate(), std::runtime_error);
  EXPECT_EQ(Engine().UpdateCount(), 0);
}

TEST_F(GUIPaint, DrawStatesFollowEnabledAndTheMouse) {
  TPainter *a = Add<TPainter>(FRoot.get(), "a", {0, 0, 10, 10});
  EXPECT_EQ(a->GetDrawState(), 0);
  a->MouseEnter();
  EXPECT_EQ(a->GetDrawState(), 1);
  // The mouse is still inside, so this shows that disabled takes precedence over hovered.
  a->SetEnabled(false);
  EXPECT_EQ(a->GetDrawState(), 4);
}

TEST_F(GUIPaint, ScreenRectanglesNestAndVisibleRectanglesStayInTheParent) {
  TPainter *form = Add<TPainter>(FRoot.get(), "form", {30, 40, 130, 100});
  // The child's corner is added to the form's: 30 + 5 = 35 and 40 + 6 = 46. The visible rectangle
  // stays in the form's own coordinates.
  TPainter *child = Add<TPainter>(form, "child", {5, 6, 25, 16});
  EXPECT_EQ(child->GetScreenRect(), (TRect{35, 46, 55, 56}));
  EXPECT_EQ(child->GetVisibleRect(), (TRect{5, 6, 25, 16}));
  // The form is 100 x 60, so -10..120 is cut to 0..100 and 50..70 to 50..60.
  TPainter *wide = Add<TPainter>(form, "wide", {-10, 50, 120, 70});
  EXPECT_EQ(wide->GetVisibleRect(), (TRect{0, 50, 100, 60}));
  EXPECT_EQ(FRoot->GetVisibleRect(), FRoot->GetBoundsRect()) << "the root has no parent";
}

/// Every pixel tells where it came from.
TBitmap32 Coordinates(int w, int h) {
  // Steps of 10 fit a byte up to 25 pixels, and the fixed blue of 200 keeps each pixel different
  // from the white background.
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, Color32(uint8_t(10 * x), uint8_t(10 * y), 200));
  return b;
}

TEST_F(GUIPaint, ImagesShowTheirPictureCroppedOrStretched) {
  // The image covers 4 x 3 pixels, from (10, 5) up to but not including (14, 8).
  TPzGUIImage *image = Add<TPzGUIImage>(FRoot.get(), "image", {10, 5, 14, 8});
  EXPECT_EQ(image->Bitmap()->Width(), 4) << "the bitmap follows the size";
  image->Bitmap()->Assign(Coordinates(8, 8));
  image->Bitmap()->DrawMode = TDrawMode::dmBlend;
  Buffer().Clear(clWhite32);
  image->Invalidate();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Buffer().Pixel(10 + x, 5 + y), Coordinates(8, 8).Pixel(x, y));
  // Exactly 12 pixels may differ from white: the rest of the 8 x 8 picture must not spill over.
  EXPECT_EQ(CountColor(Buffer(), clWhite32, Buffer().BoundsRect()), 320 * 240 - 12)
      << "cropped to 4 x 3";

  image->Stretch = true;
  image->Bitmap()->Assign(Coordinates(2, 2));
  image->Bitmap()->DrawMode = TDrawMode::dmBlend;
  image->Bitmap()->Resampler = TResamplerKind::rkLinear;
  Buffer().Clear(clWhite32);
  image->Invalidate();
  EXPECT_EQ(CountColor(Buffer(), clWhite32, Buffer().BoundsRect()), 320 * 240 - 12);
  // The corners of the stretched picture are exactly the source's corners; the pixels between them
  // are interpolated and not checked here.
  EXPECT_EQ(Buffer().Pixel(10, 5), Coordinates(2, 2).Pixel(0, 0));
  EXPECT_EQ(Buffer().Pixel(13, 7), Coordinates(2, 2).Pixel(1, 1));
  // A copy of the directly stretched result, kept to compare with the buffered way.
  TBitmap32 direct = Buffer();

  image->Buffered = true;
  // Prepares the scaled picture, 4 wide like the control, which is then drawn in place of
  // stretching on each paint. The two ways may round differently, hence the comparison with a
  // tolerance.
  image->UpdateBuffer();
  EXPECT_EQ(image->ScaledBitmap()->Width(), 4);
  Buffer().Clear(clWhite32);
  image->Invalidate();
  for (int y = 5; y < 8; ++y)
    for (int x = 10; x < 14; ++x)
      EXPECT_TRUE(ColorNear(Buffer().Pixel(x, y), direct.Pixel(x, y))) << x << "," << y;

  // Alpha 128 applies to the whole image, on top of the picture's own colours, over the white
  // background.
  image->Buffered = false;
  image->SetAlpha(128);
  Buffer().Clear(clWhite32);
  image->Invalidate();
  EXPECT_TRUE(ColorNear(Buffer().Pixel(10, 5), BlendPixel(Coordinates(2, 2).Pixel(0, 0), clWhite32, 128)));
}

TEST_F(GUIPaint, TheWorkspaceRefreshesFromItsOwnPositionAndStartsDisabled) {
  TPzGUIPtr<TPzGUIWorkspace> workspace(NewGUI<TPzGUIWorkspace>(nullptr));
  EXPECT_FALSE(workspace->Enabled());
  workspace->SetPosition({7, 9});
  // Being disabled does not keep the workspace from painting. Its position becomes the origin for
  // the tree, as it has no parent to be placed in.
  workspace->Refresh();
  EXPECT_EQ(workspace->PaintOrigin(), (TPoint{7, 9}));
  EXPECT_EQ(PaintBox().Invalidations, 1);
}

} // namespace
