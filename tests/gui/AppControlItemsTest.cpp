// The application's control items: an empty container takes every call; items hear them.
#include <gtest/gtest.h>

#include "uPzAppControlItems.h"

namespace {

// Counts its Execute() calls and answers a key press with TakesKeys, both as the result and as the
// repaint flag.
class TScriptItem : public TPzAppControlItem {
public:
  std::string Script;
  int Executed = 0;
  bool TakesKeys = false;
  bool KeyPress(char &, bool &repaint) override {
    repaint = TakesKeys;
    return TakesKeys;
  }
  std::string ScriptText() override { return Script; }
  void Execute(TPzAppControlItem *, int) override { ++Executed; }
};

TEST(AppControlItems, AnEmptyContainerAcceptsEveryCall) {
  TPzAppControlItems items;
  char key = 'a';
  bool repaint = false;
  EXPECT_EQ(items.Count(), 0);
  // An index outside the list gives null here rather than an exception.
  EXPECT_EQ(items.Item(0), nullptr);
  EXPECT_FALSE(items.KeyPress(key, repaint));
  items.Prepare();
  items.ItemExecute(nullptr, 1);
  EXPECT_NE(TPzAppControlItems::StaticClassInfo().FindProp("Items"), nullptr);
}

TEST(AppControlItems, ScriptsOfKindOneAreRunAndEveryItemHearsTheCall) {
  TPzAppControlItems items;
  auto *quiet = new TScriptItem;
  auto *scripted = new TScriptItem;
  scripted->Script = "line 1\r\nline 2";
  scripted->TakesKeys = true;
  items.Items().Add(quiet);
  items.Items().Add(scripted);
  int runs = 0;
  // The script text arrives split at its line break, hence two lines, and the sender is the
  // container, not the item.
  items.OnExecuteScript = [&](TObject *sender, const TStringList &script) {
    EXPECT_EQ(sender, &items);
    EXPECT_EQ(script.Count(), 2);
    ++runs;
  };
  // Kind 2 and the empty script text start no script, but both items hear all three calls,
  // including those made for the other item.
  items.ItemExecute(scripted, 1);
  items.ItemExecute(scripted, 2);
  items.ItemExecute(quiet, 1);
  EXPECT_EQ(runs, 1) << "only kind 1 with a script text";
  EXPECT_EQ(quiet->Executed, 3);
  EXPECT_EQ(scripted->Executed, 3);
  char key = 'x';
  bool repaint = false;
  // The first item declines the key, so the container has to go on to the second, whose repaint
  // flag must reach the caller.
  EXPECT_TRUE(items.KeyPress(key, repaint));
  EXPECT_TRUE(repaint);
}

} // namespace
