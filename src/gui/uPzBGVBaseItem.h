#pragma once

// The base of the tagged items of a vector-bitmap animation, and the registry that maps
// stream type numbers to item classes.

#include <cstdint>

#include "uPzClasses.h"
#include "uPzCollection.h"

class TStream;
class TPzBGVTagList;

/// One tagged item. A record in the stream is the type number, the body written by
/// WriteBody (compressed from 255 bytes on) and the published integer and string
/// properties in declaration order.
class TPzBGVBaseItem : public TPersistent {
public:
  TPzBGVBaseItem() = default;
  TPzBGVBaseItem(const TPzBGVBaseItem &) = delete;
  TPzBGVBaseItem &operator=(const TPzBGVBaseItem &) = delete;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// The item's type number in the stream; 0 for the base.
  virtual int32_t GetTypeID() const { return 0; }
  /// The whole record.
  virtual void SaveToStream(TStream &stream) const;
  /// The record after its type number.
  virtual void LoadFromStream(TStream &stream);

  int32_t ObjectID() const { return FObjectID; }
  void SetObjectID(int32_t id) { FObjectID = id; }
  /// The tag list that holds the item.
  TPzBGVTagList *Owner() const { return FOwner; }
  void SetOwner(TPzBGVTagList *owner) { FOwner = owner; }

  /// Bodies from this length on are stored compressed.
  static constexpr int64_t kCompressFrom = 255;

protected:
  virtual void WriteBody(TStream &stream) const {}
  virtual void ReadBody(TStream &stream) {}

  int32_t FObjectID = 0;

private:
  TPzBGVTagList *FOwner = nullptr;
};

/// A registered item class and its type number.
class TPzRegisteredBGVItem : public TCollectionItem {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  int32_t TypeID = 0;
  const TPzClassInfo *ItemClass = nullptr;
};

/// The registered item classes, in order of registration.
class TPzRegisteredControlCollection : public TCollection {
public:
  TPzRegisteredControlCollection() : TCollection(TPzRegisteredBGVItem::StaticClassInfo()) {}
  /// The class registered last under typeID, or null.
  const TPzClassInfo *FindItemClass(int32_t typeID) const;
};

/// The registry of item classes.
TPzRegisteredControlCollection &BGVItemRegistry();
/// Registers itemClass (a TPzBGVBaseItem descendant) under typeID; answers true.
bool RegisterBGVItem(int32_t typeID, const TPzClassInfo &itemClass);
