/*
 * Keeps an owned list of control items and passes key presses, the prepare step and script runs on
 * to them in list order. The item base class answers each call by doing nothing, so a descendant
 * overrides just what it needs. The loops fetch their entries through Item and read Count again on
 * each pass.
 */
#include "uPzAppControlItems.h"

const TPzClassInfo &TPzAppControlItem::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzAppControlItem, TPersistent>("TPzAppControlItem");
  return info;
}

bool TPzAppControlItem::KeyPress(char &, bool &) { return false; }
void TPzAppControlItem::Prepare() {}
std::string TPzAppControlItem::ScriptText() { return {}; }
void TPzAppControlItem::Execute(TPzAppControlItem *, int) {}

const TPzClassInfo &TPzAppControlItems::StaticClassInfo() {
  using C = TPzAppControlItems;
  static const TPzClassInfo info = PzClassInfo<C, TPzComponent>(
      "TPzAppControlItems",
      {PzObject<static_cast<TPzPersistentList &(C::*)()>(&C::Items)>("Items"),
       PzInteger<&C::Count>("Count")});
  return info;
}

TPzAppControlItems::TPzAppControlItems(TComponent *owner)
    : TPzComponent(owner), FItems(std::make_unique<TPzPersistentList>(true)) {}

TPzAppControlItems::~TPzAppControlItems() = default;

TPzAppControlItem *TPzAppControlItems::Item(int index) const {
  if (index < 0 || index >= FItems->Count())
    return nullptr;
  // The cast gives null for an entry of another class, which the loops below then skip.
  return dynamic_cast<TPzAppControlItem *>(FItems->Items(index));
}

void TPzAppControlItems::ItemExecute(TPzAppControlItem *item, int kind) {
  if (kind == 1 && item) {
    const std::string text = item->ScriptText();
    if (!text.empty() && OnExecuteScript) {
      // The script is a local, so a handler must copy whatever it wants to keep after returning.
      TStringList script;
      script.SetText(text);
      OnExecuteScript(this, script);
    }
  }
  // Runs for any kind and even for a null item, so overrides must check item before using it.
  for (int i = 0; i < Count(); ++i)
    if (TPzAppControlItem *each = Item(i))
      each->Execute(item, kind);
}

bool TPzAppControlItems::KeyPress(char &key, bool &repaint) {
  for (int i = 0; i < Count(); ++i)
    if (TPzAppControlItem *each = Item(i); each && each->KeyPress(key, repaint))
      return true;
  return false;
}

void TPzAppControlItems::Prepare() {
  for (int i = 0; i < Count(); ++i)
    if (TPzAppControlItem *each = Item(i))
      each->Prepare();
}
