#pragma once

#include <vector>

#include "uPzClasses.h"

class TCollection;

/// An item of a TCollection; the collection owns it.
class TCollectionItem : public TPersistent {
public:
  TCollectionItem() = default;
  ~TCollectionItem() override;
  TCollectionItem(const TCollectionItem &) = delete;
  TCollectionItem &operator=(const TCollectionItem &) = delete;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TCollection *Collection() const { return FCollection; }
  /// Position in the collection, or -1.
  int Index() const;

private:
  friend class TCollection;
  TCollection *FCollection = nullptr;
};

/// An owned list of items of one class, created by the collection.
class TCollection : public TPersistent {
public:
  /// itemClass must describe a TCollectionItem descendant that can be created.
  explicit TCollection(const TPzClassInfo &itemClass) : FItemClass(&itemClass) {}
  ~TCollection() override;
  TCollection(const TCollection &) = delete;
  TCollection &operator=(const TCollection &) = delete;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  const TPzClassInfo &ItemClass() const { return *FItemClass; }
  /// A new item of the item class, appended.
  TCollectionItem *Add();
  int Count() const { return int(FItems.size()); }
  /// Raises EListError for an index out of range.
  TCollectionItem *Items(int index) const;
  void Delete(int index);
  void Clear();

  /// Replaces the items with copies (Assign) of the source's items.
  void Assign(const TPersistent &source) override;

private:
  friend class TCollectionItem;
  const TPzClassInfo *FItemClass;
  std::vector<TCollectionItem *> FItems;
};
