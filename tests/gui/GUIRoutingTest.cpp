// Mouse and key routing through the game-GUI tree.
#include <gtest/gtest.h>

#include <string>

#include "uPzGUIControl.h"
#include "uPzGUIImage.h"
#include "uPzGUIInput.h"

namespace {

std::string gLog;

// Joins the entries with semicolons, so that one event reaching several handlers reads as an
// ordered list.
void Note(const std::string &text) {
  if (!gLog.empty())
    gLog += "; ";
  gLog += text;
}

/// Logs its own mouse and key handlers and its hover changes under its Name.
class TProbe : public TPzGUIControl {
public:
  using TPzGUIControl::TPzGUIControl;
  // The entry is the name, the kind, the point in the control's own coordinates and, unless it is
  // 0, the button. In "b1 0 3,3 b1" the first b1 is the control and the last is button 1.
  void MouseEvent(TPoint p, uint8_t kind, uint8_t button, uint8_t) override {
    Note(Name() + " " + std::to_string(kind) + " " + std::to_string(p.X) + "," +
         std::to_string(p.Y) + (button ? " b" + std::to_string(button) : ""));
  }
  void KeyEvent(uint16_t key, uint8_t kind, uint8_t) override {
    Note(Name() + " key " + std::to_string(key) + "/" + std::to_string(kind));
  }
  // The base call has to stay: it keeps the mouse-inside state by which entering and leaving the
  // area are routed.
  void MouseEnter() override {
    TPzGUIControl::MouseEnter();
    Note(Name() + " enter");
  }
  void MouseLeave() override {
    TPzGUIControl::MouseLeave();
    Note(Name() + " leave");
  }
};

// Probes are the default type; only the image names another one.
template <class T = TProbe> T *Add(TPzGUIControl *parent, const char *name, TRect r) {
  T *c = NewGUI<T>(parent);
  c->SetName(name);
  c->SetPosition({r.Left, r.Top});
  c->SetSize(r.Width(), r.Height());
  return c;
}

/// root 400 x 300 with, top to bottom: a (10,10)-(60,50); b (100,10)-(150,50) holding b1
/// at (5,5)-(15,15) of b; an image over everything holding a probe.
class GUIRouting : public ::testing::Test {
protected:
  void SetUp() override {
    gLog.clear();
    // The order of creation fixes the indexes the tests use: a is 0, b is 1 and the image is 2.
    FRoot.reset(Add(nullptr, "root", {0, 0, 400, 300}));
    A = Add(FRoot.get(), "a", {10, 10, 60, 50});
    B = Add(FRoot.get(), "b", {100, 10, 150, 50});
    B1 = Add(B, "b1", {5, 5, 15, 15});
    Image = Add<TPzGUIImage>(FRoot.get(), "image", {0, 0, 400, 300});
    Add(Image, "underImage", {0, 0, 400, 300});
  }
  // Clears the log first, so the result holds the entries of this one event.
  std::string Send(uint8_t kind, int x, int y, uint8_t button = 0) {
    gLog.clear();
    Root().DispatchMouse({x, y}, kind, button, 0);
    return gLog;
  }
  TProbe &Root() { return *FRoot; }
  TPzGUIPtr<TProbe> FRoot;
  TProbe *A = nullptr, *B = nullptr, *B1 = nullptr;
  TPzGUIImage *Image = nullptr;
};

TEST_F(GUIRouting, PressReleaseAndMoveFollowTheRules) {
  // The steps share one tree, and each starts from the active child the previous one left. Points
  // are converted level by level: (108, 18) less b's (100, 10) and b1's (5, 5) gives (3, 3).
  struct TStep {
    const char *what;
    uint8_t kind, button;
    int x, y;
    std::string log;
    int activeAfter;
  } steps[] = {
      {"the active child (a, index 0) gets a move over b, in its own coordinates",
       kGUIMouseMove, 0, 120, 20, "a 2 110,10", 0},
      {"a press on b's child goes down the tree and activates b", kGUIMouseDown, 1, 108, 18,
       "b1 0 3,3 b1", 1},
      {"the release over a goes to a by hit test, not to the pressed b", kGUIMouseUp, 1, 20, 20,
       "a 1 10,10 b1", 1},
      {"moves now go to b, whose active child b1 gets them", kGUIMouseMove, 1, 300, 200,
       "b1 2 195,185 b1", 1},
      {"a press on empty space deactivates and reaches the root itself", kGUIMouseDown, 1, 300,
       200, "root 0 300,200 b1", -1},
      {"without an active child a move goes by hit test and starts hovering", kGUIMouseMove, 0,
       30, 30, "a enter; a 2 20,20", -1},
      {"a move over nothing ends the hover", kGUIMouseMove, 0, 300, 200,
       "a leave; root 2 300,200", -1},
      {"the right and bottom edges still hit (Left + Width, Top + Height)", kGUIMouseDown, 1, 60,
       50, "a 0 50,40 b1", 0},
      {"one pixel beyond them does not", kGUIMouseDown, 1, 61, 51, "root 0 61,51 b1", -1},
  };
  for (const TStep &s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(Send(s.kind, s.x, s.y, s.button), s.log);
    EXPECT_EQ(Root().ActiveIndex(), s.activeAfter);
  }
}

TEST_F(GUIRouting, DisabledControlsDropEverythingForTheirSubtree) {
  // A press is hit tested, so it passes over the disabled b, together with b1, and lands on the
  // root.
  B->SetEnabled(false);
  EXPECT_EQ(Send(kGUIMouseDown, 108, 18, 1), "root 0 108,18 b1") << "b is skipped";
  // A move goes to the active child without a hit test. If that child is disabled the move is lost
  // and does not fall back to the root.
  Root().SetActiveIndex(1);
  EXPECT_EQ(Send(kGUIMouseMove, 108, 18, 1), "") << "a disabled active child drops its moves";
  Root().SetEnabled(false);
  EXPECT_EQ(Send(kGUIMouseDown, 20, 20, 1), "");
  EXPECT_EQ(Send(kGUIMouseEntered, -1, -1), "");
}

TEST_F(GUIRouting, AHiddenActiveChildHandsOverToTheFirstVisibleEnabledOne) {
  A->SetVisible(false);
  Root().SetActiveIndex(0); // a hidden child made active behind the tree's back
  // The index pointed at the hidden a; the move hands it to b, whose active child b1 gets the
  // point as 300 - 105 and 200 - 15.
  EXPECT_EQ(Send(kGUIMouseMove, 300, 200), "b1 2 195,185");
  EXPECT_EQ(Root().ActiveIndex(), 1);
  B->SetVisible(false);
  EXPECT_EQ(Root().ActiveIndex(), 2) << "then the image, visible and enabled";
  Image->SetVisible(false);
  EXPECT_EQ(Root().ActiveIndex(), -1);
  EXPECT_EQ(Send(kGUIMouseMove, 300, 200), "root 2 300,200");
}

TEST_F(GUIRouting, ImagesAreSkippedWithTheirSubtree) {
  // Without an active child the press is hit tested. (380, 280) lies outside a and b, so only the
  // image and its probe cover it.
  Root().SetActiveIndex(-1);
  EXPECT_EQ(Send(kGUIMouseDown, 380, 280, 1), "root 0 380,280 b1")
      << "the image and the probe under it are not asked";
}

TEST_F(GUIRouting, EnteringAndLeavingTheAreaGoToTheFirstChildByMouseInside) {
  EXPECT_EQ(Send(kGUIMouseEntered, -1, -1), "a 5 -1,-1") << "unconverted point";
  // Marks a as holding the mouse, as real hovering would. That logs an entry of its own, so the
  // log is cleared.
  A->MouseEnter();
  gLog.clear();
  // Entering picks the first child that does not have the mouse inside; leaving picks the first
  // one that does, and the root if there is none.
  EXPECT_EQ(Send(kGUIMouseEntered, -1, -1), "b 5 -1,-1") << "a is already inside";
  EXPECT_EQ(Send(kGUIMouseLeft, -1, -1), "a 6 -1,-1");
  A->MouseLeave();
  EXPECT_EQ(Send(kGUIMouseLeft, -1, -1), "root 6 -1,-1") << "nobody inside";
}

TEST_F(GUIRouting, KeysGoOneLevelDownToTheActiveChildOnly) {
  std::string fired;
  // Set on the root only, so it fires when a key ends there and stays silent when a child takes
  // it.
  Root().OnKey = [&](TObject *, uint16_t key, uint8_t kind, uint8_t) {
    fired = std::to_string(key) + "/" + std::to_string(kind);
  };
  B->SetEnabled(false);
  Root().SetActiveIndex(1);
  gLog.clear();
  Root().DispatchKey(27, kGUIKeyPressed, 0);
  EXPECT_EQ(gLog, "b key 27/0") << "neither Enabled nor b's own active child matter";
  EXPECT_EQ(fired, "");
  Root().SetActiveIndex(-1);
  gLog.clear();
  Root().DispatchKey('x', kGUICharTyped, 0);
  EXPECT_EQ(gLog, "root key 120/2");
  EXPECT_EQ(fired, "120/2");
}

TEST_F(GUIRouting, AHoverChildThatIsFreedIsForgotten) {
  Root().SetActiveIndex(-1);
  // With no active child, this move makes a the hover child.
  Send(kGUIMouseMove, 30, 30);
  ASSERT_EQ(Root().HoverChild(), A);
  // Child 0 is a, so the pointer A must not be used after this line.
  Root().GetChild(0)->Free();
  EXPECT_EQ(Root().HoverChild(), nullptr);
  // Keeps the next move on the hit-test way, where a hover child would be told to leave. A
  // remembered pointer to the freed control would be used there.
  Root().SetActiveIndex(-1);
  EXPECT_EQ(Send(kGUIMouseMove, 300, 200), "root 2 300,200") << "no leave for a freed child";
}

} // namespace
