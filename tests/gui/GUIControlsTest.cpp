// The standard controls: buttons, windows, labels, shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUITestHelpers.h"
#include "uPzBlend.h"
#include "uPzGUIApplicationIntf.h"
#include "uPzGUIButton.h"
#include "uPzGUIForm.h"
#include "uPzGUIInput.h"
#include "uPzGUILabel.h"
#include "uPzGUIShapeControl.h"
#include "uPzGUIWorkspace.h"

namespace {

// Keeps each message as a row of msg, wParam and lParam, so that a test can compare the whole list
// at once.
class TApp : public IPzGUIApplication {
public:
  void SendAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) override {
    Messages.push_back({int32_t(msg), wParam, lParam});
  }
  void StopSounds() override {}
  std::vector<std::vector<int32_t>> Messages;
};

constexpr TColor32 kGrey = 0xFF7F7F7Fu;

class GUIControls : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    FRoot.reset(NewGUI<TPzGUIWorkspace>(nullptr));
    FRoot->SetSize(320, 240);
    // A workspace starts disabled, and a disabled root drops all mouse input.
    FRoot->SetEnabled(true);
  }
  void TearDown() override {
    // The tree goes before the engine it paints into, the reverse of the order in SetUp.
    FRoot.reset();
    TEngineTest::TearDown();
  }
  /// A grey box under everything, so that painting covers the buffer.
  TPzGUIShapeControl *AddBackground() {
    // Later children are painted first and so lie lower. Call this after adding the controls that
    // should stay visible on top of the box.
    auto *shape = NewGUI<TPzGUIShapeControl>(FRoot.get());
    shape->SetSize(320, 240);
    shape->BackgroundColor = kGrey;
    return shape;
  }
  // Sends the event in root coordinates, as the engine's window would see it; the tree finds the
  // receiver.
  void Mouse(uint8_t kind, int x, int y, uint8_t button = kGUIButtonLeft) {
    FRoot->DispatchMouse({x, y}, kind, button, 0);
  }
  TPzGUIPtr<TPzGUIWorkspace> FRoot;
};

TEST_F(GUIControls, AButtonClicksOnThePressRoutedToIt) {
  auto *button = NewGUI<TPzGUIButton>(FRoot.get());
  button->MoveTo(10, 10);
  EXPECT_EQ(button->Width(), 64);
  EXPECT_EQ(button->Height(), 28);
  EXPECT_EQ(button->GetSkinName(), "@button");
  int clicks = 0;
  button->OnClick = [&](TObject *sender) {
    EXPECT_EQ(sender, button);
    ++clicks;
  };
  // The click comes with the press, without waiting for the release. (20, 20) lies inside the 64 x
  // 28 button at (10, 10).
  Mouse(kGUIMouseDown, 20, 20);
  EXPECT_EQ(clicks, 1);
  Mouse(kGUIMouseUp, 20, 20);
  Mouse(kGUIMouseDown, 200, 200);
  Mouse(kGUIMouseUp, 20, 20);
  EXPECT_EQ(clicks, 1) << "neither releases nor presses elsewhere click";
}

TEST_F(GUIControls, AButtonMayFreeItsOwnWindowFromItsClick) {
  // Built with the address sanitizer, this shows a button touching itself after its
  // handler freed it.
  auto *form = NewGUI<TPzGUIForm>(FRoot.get());
  form->SetSize(200, 120);
  auto *ok = NewGUI<TPzGUIButton>(form);
  ok->MoveTo(50, 70);
  bool freed = false;
  // The handler frees the window, and with it the button that holds the handler, and then reads
  // its own captured string. The string has 64 characters so that its text lives on the heap,
  // where a read after freeing is detected. The button therefore has to keep the callable alive
  // until it returns.
  ok->OnClick = [&, captured = std::string(64, 'x')](TObject *) {
    FRoot->Clear();
    freed = captured.size() == 64;
  };
  Mouse(kGUIMouseDown, 60, 80);
  EXPECT_TRUE(freed);
  EXPECT_EQ(FRoot->ChildCount(), 0);
}

TEST_F(GUIControls, AButtonPaintsItsSkinCellAndACentredBlackCaption) {
  // A skin of four 2 x 2 cells side by side, each in one plain colour, so that counting a colour
  // on the button tells which cell was drawn.
  TPzThemeBitmapItem &cells = *GamesSkin().Bitmaps().Add();
  cells.SkinName = "cells";
  cells.SplitType = kSplitGrid13;
  cells.Width = cells.Height = 2;
  TBitmap32 pic(8, 2);
  const TColor32 looks[] = {clRed32, clGreen32, clBlue32, clWhite32};
  for (int i = 0; i < 4; ++i)
    pic.FillRect(2 * i, 0, 2 * i + 2, 2, looks[i]);
  cells.SetBitmap(pic);

  auto *button = NewGUI<TPzGUIButton>(FRoot.get());
  AddBackground(); // below the button
  button->MoveTo(10, 10);
  button->SkinName = "cells";
  button->SetCaption("OK");
  const TRect face{10, 10, 74, 38};
  // Each of the two characters covers 32 pixels, so 1792 - 64 = 1728 pixels keep the cell's
  // colour.
  EXPECT_EQ(CountColor(Buffer(), clRed32, face), 64 * 28 - 2 * 32) << "cell 0, minus the text";
  // The two characters are 12 pixels wide together, which leaves 26 on either side: the text
  // begins at x = 36, and the pixel looked at is (38, 18).
  EXPECT_EQ(Buffer().Pixel((64 - 12) / 2 + 10 + 1 + 1, 10 + 7 + 1), clBlack32)
      << "the caption is centred, 7 pixels down";
  // An active child receives moves without any hover change. With none active, moves go by hit
  // test, which is what makes the button hot.
  FRoot->SetActiveIndex(-1);
  Mouse(kGUIMouseMove, 20, 20, kGUIButtonNone);
  EXPECT_EQ(button->VisualState, 1);
  // The state number is not the cell number: VisualState 1 shows the third cell.
  EXPECT_EQ(CountColor(Buffer(), clBlue32, face), 64 * 28 - 2 * 32) << "hot: cell 2";
  Mouse(kGUIMouseMove, 200, 200, kGUIButtonNone);
  EXPECT_EQ(button->VisualState, 0);
  EXPECT_EQ(CountColor(Buffer(), clRed32, face), 64 * 28 - 2 * 32) << "normal again";
}

TEST_F(GUIControls, AWindowHasItsCloseButtonInTheTopRightCornerAndHidesWithIt) {
  auto *form = NewGUI<TPzGUIForm>(FRoot.get());
  EXPECT_EQ(form->Width(), 300);
  EXPECT_EQ(form->Height(), 210);
  EXPECT_EQ(form->GetSkinName(), "window");
  TPzGUIButton *close = form->CloseButton();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->Left(), 273);
  EXPECT_EQ(close->Top(), 4);
  EXPECT_EQ(close->Width(), 19);
  EXPECT_EQ(close->Caption(), "");
  EXPECT_EQ(close->SkinName, "window_buttons");
  // The close button keeps its left edge 27 pixels from the window's right side: 300 - 27 = 273
  // before, 250 - 27 = 223 after.
  form->SetSize(250, 125);
  EXPECT_EQ(close->Left(), 223);

  form->MoveTo(20, 30);
  // The point is (262, 53). Left + Width and Top + Height still count as inside, so this press
  // closes the window.
  Mouse(kGUIMouseDown, 20 + 223 + 19, 30 + 4 + 19); // its right and bottom edge
  EXPECT_FALSE(form->Visible());
  form->Show();
  EXPECT_TRUE(form->Visible());
  // The window is the root's active child again once shown.
  EXPECT_EQ(FRoot->ActiveIndex(), 0);
}

TEST_F(GUIControls, AWindowFollowsTheDragAndShowsItsShadowMeanwhile) {
  auto *form = NewGUI<TPzGUIForm>(FRoot.get());
  AddBackground();
  // Looked at with the window at (10, 10), where its shadow band lies in the buffer.
  const auto shadowed = [&] { return Buffer().Pixel(form->Left() + 300 + 2, form->Top() + 100) != kGrey; };
  // From here the pixel looked at is (312, 110), inside the 320 x 240 buffer. With the window at
  // (50, 60) it would be x = 352, outside.
  form->MoveTo(10, 10);
  FRoot->Invalidate();
  EXPECT_FALSE(shadowed());
  form->MoveTo(50, 60);

  // The drag keeps the grip point under the mouse. The press at (100, 70) grips the window 50
  // right of and 10 below its corner, so a move to (5, 230) puts the corner at (-45, 220).
  struct TStep {
    const char *what;
    uint8_t kind;
    int x, y;
    TPoint formAt;
    bool dragging;
    int repaints;
  } steps[] = {
      {"press on the title", kGUIMouseDown, 100, 70, {50, 60}, true, 0},
      {"a move at the press position does nothing", kGUIMouseMove, 100, 70, {50, 60}, true, 0},
      {"a move of one pixel drags and repaints", kGUIMouseMove, 101, 70, {51, 60}, true, 1},
      {"far outside the window it still follows", kGUIMouseMove, 5, 230, {-45, 220}, true, 1},
      {"the release ends the drag", kGUIMouseUp, 5, 230, {-45, 220}, false, 1},
  };
  for (const TStep &s : steps) {
    SCOPED_TRACE(s.what);
    PaintBox().Invalidations = 0;
    Mouse(s.kind, s.x, s.y);
    EXPECT_EQ((TPoint{form->Left(), form->Top()}), s.formAt);
    EXPECT_EQ(form->Dragging(), s.dragging);
    EXPECT_EQ(PaintBox().Invalidations, s.repaints);
    // Moves the window to where its shadow can be seen and then back, because the next step goes
    // on from the position this one reached. The release also repaints, but the drag is over by
    // then, so it is left out.
    if (s.repaints && s.kind == kGUIMouseMove) {
      form->MoveTo(10, 10);
      FRoot->Invalidate();
      EXPECT_TRUE(shadowed()) << "drawn with its drop shadow";
      form->MoveTo(s.formAt.X, s.formAt.Y);
    }
  }
  form->MoveTo(10, 10);
  FRoot->Invalidate();
  EXPECT_FALSE(shadowed());
}

TEST_F(GUIControls, EscapeOnTheActiveWindowAsksToCloseTheMainWindow) {
  TApp app;
  auto *form = NewGUI<TPzGUIForm>(FRoot.get());
  form->SetApplication(&app);
  // Both the key and the kind have to match: neither Escape as a typed character nor another key
  // being pressed sends anything.
  FRoot->DispatchKey(27, kGUICharTyped, 0);
  FRoot->DispatchKey('A', kGUIKeyPressed, 0);
  EXPECT_TRUE(app.Messages.empty());
  FRoot->DispatchKey(27, kGUIKeyPressed, 0);
  EXPECT_EQ(app.Messages, (std::vector<std::vector<int32_t>>{{1024, 16, 0}}));
  // This also drops the address of app, a local that is gone before TearDown frees the window.
  form->SetApplication(nullptr);
  FRoot->DispatchKey(27, kGUIKeyPressed, 0); // no application: nothing happens
}

TEST_F(GUIControls, LabelsAndShapesDrawWhereTheyAre) {
  auto *shape = NewGUI<TPzGUIShapeControl>(FRoot.get());
  shape->MoveTo(100, 100);
  shape->SetSize(10, 6);
  auto *label = NewGUI<TPzGUILabel>(FRoot.get());
  label->MoveTo(5, 8);
  // No Invalidate follows the clearing, so the changes below must bring about the painting
  // themselves.
  Buffer().Clear(clWhite32);

  shape->BackgroundColor = kGrey;
  label->SetCaption("ab");
  EXPECT_EQ(Buffer().Pixel(6, 9), clBlack32) << "label text at its top-left corner";
  EXPECT_EQ(CountColor(Buffer(), kGrey, {100, 100, 110, 106}), 60)
      << "an opaque grey box with an outline in the same grey";

  shape->BackgroundColor = SetAlpha(clRed32, 64);
  Buffer().Clear(clWhite32);
  shape->Invalidate();
  // The outline is drawn opaque even though the fill is translucent: of the 10 x 6 box, 28 edge
  // pixels are pure red and the inner 8 x 4 are blended.
  EXPECT_EQ(CountColor(Buffer(), clRed32, {100, 100, 110, 106}), 2 * 10 + 2 * 4);
  EXPECT_EQ(Buffer().Pixel(105, 103), BlendPixel(SetAlpha(clRed32, 64), clWhite32));
  // 76800 pixels less 60 for the box and 64 for the text: nothing else may have been painted.
  EXPECT_EQ(CountColor(Buffer(), clWhite32, Buffer().BoundsRect()), 320 * 240 - 60 - 2 * 32)
      << "the box and the label's two characters";
}

} // namespace
