/*
 * Keeps an ordered list of items that the collection creates through its item class and owns. An
 * item's destructor takes it out of the list, so deleting an item is all that Delete and Clear
 * need to do. Positions are not stored: Index searches the list, and after the first of three
 * items is deleted the others report 0 and 1.
 */
#include "uPzCollection.h"

#include <algorithm>
#include <memory>

const TPzClassInfo &TCollectionItem::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TCollectionItem, TPersistent>("TCollectionItem");
  return info;
}

TCollectionItem::~TCollectionItem() {
  if (FCollection)
    std::erase(FCollection->FItems, this);
}

int TCollectionItem::Index() const {
  if (!FCollection)
    return -1;
  const auto &items = FCollection->FItems;
  const auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : int(it - items.begin());
}

const TPzClassInfo &TCollection::StaticClassInfo() {
  static const TPzClassInfo info = [] {
    TPzClassInfo i = PzClassInfo<TCollection, TPersistent>("TCollection");
    i.Create = nullptr; // needs its item class
    return i;
  }();
  return info;
}

// Clearing here, while FItems still exists, lets each item's destructor erase itself from it.
TCollection::~TCollection() { Clear(); }

TCollectionItem *TCollection::Add() {
  // The pointer owns the new object until its type is confirmed, so an object of the wrong class
  // is freed when the exception is thrown.
  std::unique_ptr<TPersistent> created(FItemClass->Create ? FItemClass->Create() : nullptr);
  auto *item = dynamic_cast<TCollectionItem *>(created.get());
  if (!item)
    throw EConvertError("Cannot create an item of " + std::string(FItemClass->Name));
  created.release();
  item->FCollection = this;
  FItems.push_back(item);
  return item;
}

TCollectionItem *TCollection::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FItems[size_t(index)];
}

// Items checks the range, so a bad index throws before anything is deleted.
void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
  while (!FItems.empty())
    delete FItems.back();
}

void TCollection::Assign(const TPersistent &source) {
  const auto *other = dynamic_cast<const TCollection *>(&source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // Without this test, Clear would delete the very items about to be copied.
  if (other == this)
    return;
  Clear();
  // Each item is added before it is filled; if its Assign throws, the old items are gone and those
  // added so far remain.
  for (const TCollectionItem *item : other->FItems)
    Add()->Assign(*item);
}
