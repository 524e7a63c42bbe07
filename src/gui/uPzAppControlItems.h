#pragma once

#include <functional>
#include <memory>
#include <string>

#include "uPzComponent.h"
#include "uPzPersistentList.h"
#include "uPzStringList.h"

/// An item the games application offers key presses, its prepare step and script runs.
class TPzAppControlItem : public TPersistent {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// Answers whether the key was used; repaint may be set to ask for a repaint.
  virtual bool KeyPress(char &key, bool &repaint);
  virtual void Prepare();
  /// The script text the item runs; empty for none.
  virtual std::string ScriptText();
  /// A call offered by the container: item is the one executed, kind its kind.
  virtual void Execute(TPzAppControlItem *item, int kind);
};

/// The container of the application's control items.
class TPzAppControlItems : public TPzComponent {
public:
  using TExecuteScriptEvent = std::function<void(TObject *sender, const TStringList &script)>;

  explicit TPzAppControlItems(TComponent *owner = nullptr);
  ~TPzAppControlItems() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// The items, owned.
  TPzPersistentList &Items() { return *FItems; }
  int Count() const { return FItems->Count(); }
  /// Null for an index out of range.
  TPzAppControlItem *Item(int index) const;

  /// With kind 1 and a script text from item, fires OnExecuteScript; then offers the
  /// call to every item.
  void ItemExecute(TPzAppControlItem *item, int kind);
  /// Offers key to the items in order until one uses it.
  bool KeyPress(char &key, bool &repaint);
  /// Prepares every item.
  void Prepare();

  TExecuteScriptEvent OnExecuteScript;

private:
  std::unique_ptr<TPzPersistentList> FItems;
};
