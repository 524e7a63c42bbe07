// The game-GUI tree: ownership, construction and destruction order, active-child upkeep.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "uPzAppControlLayer.h"
#include "uPzGUIControl.h"

namespace {

// Shared by the probes and the layer item, so that the order of hooks across several objects can
// be compared as one list.
std::vector<std::string> gLog;

/// A control that logs its hooks under its Name.
class TProbe : public TPzGUIControl {
public:
  using TPzGUIControl::TPzGUIControl;
  // -2 means that InitObject has not run; -1 is what a control without a parent gets.
  int IndexAtInit = -2;
  void InitObject() override {
    TPzGUIControl::InitObject();
    IndexAtInit = Parent() ? Parent()->IndexOfChild(this) : -1;
  }
  void ChildAdded(int index, TPzGUIObject *child) override {
    gLog.push_back(Name() + ".added " + std::to_string(index));
    TPzGUIControl::ChildAdded(index, child);
  }
  void ChildRemoved(int index, TPzGUIObject *child) override {
    gLog.push_back(Name() + ".removed " + std::to_string(index));
    TPzGUIControl::ChildRemoved(index, child);
  }
  // Logs before calling the base. A child's entry ahead of its parent's therefore means that the
  // child was gone before the parent's DoneObject began, not that it was freed within it.
  void DoneObject() override {
    gLog.push_back(Name() + ".done");
    TPzGUIControl::DoneObject();
  }
  // Replaces the base behaviour, so activation leaves a log entry and nothing more.
  void DoActivate() override { gLog.push_back(Name() + ".activate"); }
};

// The name is set after construction. Hooks that run on the new probe itself during NewGUI would
// log an empty name; the parent's hooks already have theirs.
TProbe *Probe(TPzGUIObject *parent, const std::string &name) {
  TProbe *p = NewGUI<TProbe>(parent);
  p->SetName(name);
  return p;
}

class GUIObject : public ::testing::Test {
protected:
  void SetUp() override {
    // Freeing the previous test's root writes to the log after that test's checks, so each test
    // starts by emptying it.
    gLog.clear();
    FRoot.reset(Probe(nullptr, "root"));
  }
  TProbe &Root() { return *FRoot; }
  TPzGUIPtr<TProbe> FRoot;
};

TEST_F(GUIObject, AChildIsListedAndAnnouncedBeforeItsInitObjectRuns) {
  TProbe *a = Probe(&Root(), "a");
  TProbe *b = Probe(&Root(), "b");
  EXPECT_EQ(a->IndexAtInit, 0);
  EXPECT_EQ(b->IndexAtInit, 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"root.added 0", "root.added 1"}));
  // AddChild returns the index the child already has.
  EXPECT_EQ(Root().AddChild(b), 1) << "a listed child is not added twice";
  EXPECT_EQ(Root().ChildCount(), 2);
  EXPECT_EQ(Root().GetChild(-1), nullptr);
  EXPECT_EQ(Root().GetChild(2), nullptr);
  // An index out of range is ignored when deleting and gives null when reading.
  Root().DeleteChild(5);
  EXPECT_EQ(Root().ChildCount(), 2);
}

TEST_F(GUIObject, NewControlStartsAsInitialisedWithTheFirstChildActive) {
  EXPECT_TRUE(Root().Visible());
  EXPECT_TRUE(Root().Enabled());
  EXPECT_EQ(Root().Caption(), "TPzGUIControl") << "the class name of a class without info";
  EXPECT_EQ(Root().MouseOptions, 3);
  // The index is 0 even before there is a child, so an active index does not prove that a child
  // exists.
  EXPECT_EQ(Root().ActiveIndex(), 0);
  Probe(&Root(), "a");
  Probe(&Root(), "b");
  EXPECT_EQ(Root().ActiveIndex(), 0) << "ChildAdded leaves an active index alone";
  // With -1 there is no active child, which is the one state in which adding a child changes the
  // index.
  Root().SetActiveIndex(-1);
  Probe(&Root(), "c");
  EXPECT_EQ(Root().ActiveIndex(), 2) << "a child added while none is active becomes active";
}

TEST_F(GUIObject, MovingChildrenKeepsTheActiveChild) {
  // Only moving the active child changes the index: c, active at 2, goes to the front and the
  // index becomes 0. When another child is moved the number stays, whichever child it then names:
  // with c moved to the front of a, b, c, index 1 holds a.
  struct TCase {
    const char *name;
    bool toFront;
    int move, activeBefore;
    std::string order;
    int activeAfter;
  } cases[] = {
      {"front, the active one", true, 2, 2, "cab", 0},
      {"front, another one", true, 2, 1, "cab", 1},
      {"back, the active one", false, 0, 0, "bca", 2},
      {"back, another one", false, 0, 1, "bca", 1},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh a, b, c, since the moves reorder the list.
    Root().ClearChildren();
    for (const char *n : {"a", "b", "c"})
      Probe(&Root(), n);
    Root().SetActiveIndex(c.activeBefore);
    if (c.toFront)
      Root().MoveChildToFront(c.move);
    else
      Root().MoveChildToBack(c.move);
    std::string order;
    for (int i = 0; i < Root().ChildCount(); ++i)
      order += Root().GetChild(i)->Name();
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(Root().ActiveIndex(), c.activeAfter);
  }
}

TEST_F(GUIObject, ClearChildrenFreesWithoutChildRemovedButFreeingDirectlyRemoves) {
  TProbe *a = Probe(&Root(), "a");
  Probe(a, "a1");
  Probe(&Root(), "b");
  gLog.clear();
  // Index 1 is b. Its DoneObject runs first, and the parent hears of the removal afterwards.
  Root().GetChild(1)->Free();
  EXPECT_EQ(gLog, (std::vector<std::string>{"b.done", "root.removed 1"}));
  gLog.clear();
  Root().ClearChildren();
  EXPECT_EQ(gLog, (std::vector<std::string>{"a1.done", "a.done"}))
      << "children before their parent's DoneObject; no ChildRemoved at the root, nor at a "
         "parent that is itself going";
  EXPECT_EQ(Root().ChildCount(), 0);
}

TEST_F(GUIObject, RemovingOrHidingTheActiveChildActivatesTheFirstVisibleEnabledOne) {
  TProbe *a = Probe(&Root(), "a");
  TProbe *b = Probe(&Root(), "b");
  TProbe *c = Probe(&Root(), "c");
  // b is disabled before the active child a is hidden, so that the search for a new active child
  // has to pass over b.
  b->SetEnabled(false);
  a->SetVisible(false);
  EXPECT_EQ(Root().ActiveIndex(), 2) << "b is disabled, so c";
  c->SetVisible(false);
  EXPECT_EQ(Root().ActiveIndex(), -1);
  a->SetVisible(true);
  EXPECT_EQ(Root().ActiveIndex(), 0) << "showing a child of a parent without one activates it";
  // The index can be set to a hidden child. Here that makes c active once more, so that freeing it
  // starts a new search, which finds a.
  Root().SetActiveIndex(2);
  c->Free();
  EXPECT_EQ(Root().ActiveIndex(), 0);
  Root().SetActiveIndex(0);
  b->Free(); // index 1, not the active one
  EXPECT_EQ(Root().ActiveIndex(), 0) << "other indexes are not adjusted";
}

TEST_F(GUIObject, SetActiveIndexActivatesTheChildOrTheControlItself) {
  Probe(&Root(), "a");
  Probe(&Root(), "b");
  gLog.clear();
  Root().SetActiveIndex(1);
  // With -1 the control itself is activated in place of a child.
  Root().SetActiveIndex(-1);
  static_cast<TProbe *>(Root().GetChild(1))->SetFocus();
  EXPECT_EQ(gLog, (std::vector<std::string>{"b.activate", "root.activate"}))
      << "SetFocus sets the index without DoActivate";
  EXPECT_EQ(Root().ActiveIndex(), 1);
  EXPECT_FALSE(static_cast<TProbe *>(Root().GetChild(1))->IsFocused())
      << "nothing is focused under a parentless root";
}

TEST_F(GUIObject, PublishedSizeGoesThroughSetSize) {
  const TPzPropInfo *width = TPzGUIControl::StaticClassInfo().FindProp("Width");
  const TPzPropInfo *caption = TPzGUIControl::StaticClassInfo().FindProp("caption");
  ASSERT_TRUE(width && caption && TPzGUIControl::StaticClassInfo().FindProp("Name"));
  TProbe *child = Probe(&Root(), "child");
  int resized = 0;
  // Sits below the child and counts the resize calls passed down to it, which shows whether
  // SetSize really ran.
  struct TSizeProbe : TPzGUIControl {
    using TPzGUIControl::TPzGUIControl;
    int *Count = nullptr;
    void ParentResized() override { ++*Count; }
  };
  // Count has to be set before the child is resized, because ParentResized writes through it.
  NewGUI<TSizeProbe>(child)->Count = &resized;
  // Storing the width directly would give the same Width() but leave the counter at 0.
  width->SetOrd(*child, 40);
  width->SetOrd(*child, 40);
  caption->SetStr(*child, "Hello");
  EXPECT_EQ(child->Width(), 40);
  EXPECT_EQ(child->Caption(), "Hello");
  EXPECT_EQ(resized, 1) << "an unchanged size does not resize again";
}

// ---- the layer item ----

class TLayer : public TPzAppControlLayerItem {
public:
  using TPzAppControlLayerItem::TPzAppControlLayerItem;
  // Static because the resources are loaded while NewGUI is still running, before a test could set
  // a member of the item.
  static inline bool FailLoad = false;
  void LoadResources() override {
    if (FailLoad)
      throw std::runtime_error("no resources");
  }
  void Shutdown() override {
    gLog.push_back("shutdown");
    TPzAppControlLayerItem::Shutdown();
  }
};

TEST_F(GUIObject, LayerItemLoadsResourcesGuardedAndShutsDownWhenFreed) {
  // The exception does not leave NewGUI: the caller gets an item that is simply not ready. The
  // flag is reset at once so that the next layer loads.
  TLayer::FailLoad = true;
  TLayer *failed = NewGUI<TLayer>(&Root());
  TLayer::FailLoad = false;
  TLayer *layer = NewGUI<TLayer>(&Root());
  EXPECT_FALSE(failed->Ready());
  EXPECT_TRUE(layer->Ready());
  EXPECT_EQ(layer->MouseOptions, 0) << "images are invisible to the mouse";

  // The steps drive one layer through its states in turn. The last one shows that Resume also
  // works from stopped, not only from paused.
  struct TStep {
    void (*Run)(TLayer &);
    uint8_t State;
  } steps[] = {{[](TLayer &l) { l.Start(); }, kLayerRunning},
               {[](TLayer &l) { l.Pause(); }, kLayerPaused},
               {[](TLayer &l) { l.Resume(); }, kLayerRunning},
               {[](TLayer &l) { EXPECT_EQ(l.Stop(), &l); }, kLayerStopped},
               {[](TLayer &l) { l.Resume(); }, kLayerRunning}};
  for (const TStep &s : steps) {
    s.Run(*layer);
    EXPECT_EQ(layer->State(), s.State);
  }
  layer->Prepare();
  EXPECT_TRUE(layer->Prepared());
  layer->Unprepare();
  EXPECT_FALSE(layer->Prepared());

  // Names are stored in lower case, so the second one is a duplicate and the first ID, 7, stays.
  // An ID of 0 is not registered at all.
  layer->RegisterName(7, "Piece");
  layer->RegisterName(8, "PIECE");
  layer->RegisterName(0, "zero");
  ASSERT_EQ(layer->NamedIDs().size(), 1u);
  EXPECT_EQ(layer->NamedIDs()[0], (std::pair<std::string, int32_t>{"piece", 7}));

  gLog.clear();
  // The layer has index 1 because the failed item still holds 0. The parent hears of the removal
  // before Shutdown runs, and Shutdown reaches the override, so it is called while the object is
  // still a whole TLayer.
  layer->Free();
  EXPECT_EQ(gLog, (std::vector<std::string>{"root.removed 1", "shutdown"}));
}

} // namespace
