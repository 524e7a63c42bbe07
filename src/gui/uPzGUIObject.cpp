/*
 * Keeps the tree of GUI objects, in which each node holds plain pointers to its children and frees
 * them. The constructor links a node to its parent; Free runs BeforeDestruction, which undoes the
 * link last. FDestroying marks a child that its parent is freeing, so that it leaves the parent's
 * list alone.
 */
#include "uPzGUIObject.h"

#include <algorithm>

const TPzClassInfo &TPzGUIObject::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzGUIObject, TPersistent>("TPzGUIObject");
  return info;
}

TPzGUIObject::TPzGUIObject(TCreateKey, TPzGUIObject *parent) : FParent(parent) {
  if (FParent)
    FParent->AddChild(this);
}

TPzGUIObject::~TPzGUIObject() = default;

// The steps run before delete because virtual calls made from a base destructor no longer reach
// the derived overrides.
void TPzGUIObject::Free() {
  BeforeDestruction();
  delete this;
}

void TPzGUIObject::BeforeDestruction() {
  ClearChildren();
  DoneObject();
  if (FParent && !FDestroying)
    FParent->RemoveChild(this);
}

TPzGUIObject *TPzGUIObject::GetChild(int index) const {
  if (index < 0 || index >= ChildCount())
    return nullptr;
  return FChildren[size_t(index)];
}

int TPzGUIObject::IndexOfChild(const TPzGUIObject *child) const {
  const auto it = std::find(FChildren.begin(), FChildren.end(), child);
  return it == FChildren.end() ? -1 : int(it - FChildren.begin());
}

int TPzGUIObject::AddChild(TPzGUIObject *child) {
  const int existing = IndexOfChild(child);
  if (existing >= 0)
    return existing;
  FChildren.push_back(child);
  const int index = ChildCount() - 1;
  ChildAdded(index, child);
  return index;
}

void TPzGUIObject::RemoveChild(TPzGUIObject *child) {
  const int index = IndexOfChild(child);
  if (index < 0)
    return;
  // ChildRemoved gets the former index; by then the entry is gone and later children have moved
  // up.
  DeleteChild(index);
  ChildRemoved(index, child);
}

void TPzGUIObject::DeleteChild(int index) {
  if (index < 0 || index >= ChildCount())
    return;
  FChildren.erase(FChildren.begin() + index);
}

void TPzGUIObject::ClearChildren() {
  // The size is read anew on each pass because freeing a child can change the list. Nulling the
  // entry keeps a dangling pointer from siblings still to be freed.
  for (size_t i = 0; i < FChildren.size(); ++i) {
    TPzGUIObject *child = FChildren[i];
    if (!child)
      continue;
    child->FDestroying = true;
    child->Free();
    // The child's destruction may have changed the list; clear the entry by identity.
    if (i < FChildren.size() && FChildren[i] == child)
      FChildren[i] = nullptr;
  }
  FChildren.clear();
}

void TPzGUIObject::ChildAdded(int, TPzGUIObject *) {}
void TPzGUIObject::ChildRemoved(int, TPzGUIObject *) {}

void TPzGUIObject::MoveChildToFront(int index) {
  if (index <= 0 || index >= ChildCount())
    return;
  // With A B C D, index 2 gives C A B D.
  std::rotate(FChildren.begin(), FChildren.begin() + index, FChildren.begin() + index + 1);
}

void TPzGUIObject::MoveChildToBack(int index) {
  if (index < 0 || index >= ChildCount())
    return;
  // With A B C D, index 1 gives A C D B.
  std::rotate(FChildren.begin() + index, FChildren.begin() + index + 1, FChildren.end());
}

void TPzGUIObject::InitObject() {}
void TPzGUIObject::DoneObject() {}
