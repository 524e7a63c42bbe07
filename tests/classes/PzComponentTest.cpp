/*
 * Exercises the component base through what can be seen from outside: which change events fire
 * around an update bracket, and what happens to pointers and child lists when a component is
 * deleted. THolder carries the second part, with a setter that stores the pointer and registers it
 * under the name its class info uses. The tests delete components by hand while others still refer
 * to them, so the order of the deletes is what is being tested.
 */
#include <gtest/gtest.h>

#include "uPzComponent.h"

namespace {

/// A component with one reference property that registers what it holds.
class THolder : public TPzComponent {
public:
  using TPzComponent::TPzComponent;
  static const TPzClassInfo &StaticClassInfo() {
    static const TPzClassInfo info = PzClassInfo<THolder, TPzComponent>(
        "THolder", {PzReference<&THolder::Target, &THolder::SetTarget>("Target")});
    return info;
  }
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TComponent *Target() const { return FTarget; }
  void SetTarget(TComponent *target) {
    FTarget = target;
    // Registering again under the same name takes the place of the earlier component, so deleting
    // a after the move to b leaves Target at b.
    RegisterObjectProperty(target, "Target");
  }

private:
  TComponent *FTarget = nullptr;
};

TEST(PzComponent, PropertyChangesAreQuietInsideAnUpdateBracket) {
  TPzComponent c(nullptr);
  std::vector<std::string> events;
  c.OnPropertyChanged = [&](TObject *sender, const std::string &name, const TPzVariant &value) {
    EXPECT_EQ(sender, &c);
    events.push_back(name + "=" + std::to_string(std::get<int64_t>(value)));
  };
  c.OnPropertiesChanged = [&](TObject *sender) {
    EXPECT_EQ(sender, &c);
    events.push_back("all");
  };
  c.PropertyChanged("Width", int64_t(5));
  c.BeginUpdate();
  c.BeginUpdate();
  // Two brackets are open here, so this change raises no event of its own; closing both reports a
  // single "all" for it.
  c.PropertyChanged("Width", int64_t(6));
  c.EndUpdate();
  c.EndUpdate();
  EXPECT_EQ(events, (std::vector<std::string>{"Width=5", "all"}));

  // An unmatched EndUpdate still reports and leaves the counter at 0.
  events.clear();
  c.EndUpdate();
  EXPECT_EQ(c.UpdateCount(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"all"}));

  events.clear();
  c.SetEnabled(false);
  c.BeginUpdate();
  c.EndUpdate();
  EXPECT_TRUE(events.empty());
}

TEST(PzComponent, ReferencePropertiesClearWhenTheirComponentGoes) {
  THolder holder(nullptr);
  auto *first = new TComponent(nullptr);
  holder.SetTarget(first);
  delete first;
  EXPECT_EQ(holder.Target(), nullptr);

  // The property moves to another component: freeing the old one leaves it alone,
  // freeing the new one clears it.
  auto *a = new TComponent(nullptr);
  auto *b = new TComponent(nullptr);
  holder.SetTarget(a);
  holder.SetTarget(b);
  delete a;
  EXPECT_EQ(holder.Target(), b);
  delete b;
  EXPECT_EQ(holder.Target(), nullptr);
}

TEST(Component, OwnerFreesOwnedComponentsAndNotifiesTheOthers) {
  auto *owner = new THolder(nullptr);
  auto *child = new TComponent(owner);
  EXPECT_EQ(child->Owner(), owner);
  EXPECT_EQ(owner->ComponentCount(), 1);
  THolder watcher(nullptr);
  watcher.SetTarget(child);
  delete owner; // frees child, which the watcher hears
  EXPECT_EQ(watcher.Target(), nullptr);

  TComponent keeper(nullptr);
  auto *moved = new TComponent(nullptr);
  // The list must drop a component that is deleted first, or keeper would free moved again when it
  // leaves scope.
  keeper.InsertComponent(moved);
  delete moved;
  EXPECT_EQ(keeper.ComponentCount(), 0);
}

} // namespace
