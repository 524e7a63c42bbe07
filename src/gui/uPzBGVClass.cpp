/*
 * Saves and loads a whole animation: a short header followed by the item records. Loading reads
 * each type number, asks the registry for the class, creates the item and lets it read the rest of
 * its record. The list then owns the item and, through Notify, makes itself the item's Owner.
 * Loading does not call Changed, so a player draws the new content when the caller does so.
 */
#include "uPzBGVClass.h"

#include <memory>

#include "uPzBGVBitmapItem.h"
#include "uPzBGVCommonItem.h"
#include "uPzBGVShape.h"
#include "uPzStreamFunc.h"

// Reading needs the item classes registered: this reference brings their units (and so
// their registration) into every program that uses this one.
extern const bool *const GBGVItemUnits[3];
const bool *const GBGVItemUnits[3] = {&GBGVCommonItemsRegistered, &GBGVBitmapItemRegistered,
                                      &GBGVShapeRegistered};

namespace {
const bool kRegistered = [] {
  RegisterClass(TPzBGVTagList::StaticClassInfo());
  RegisterClass(TPzCustomBGVClass::StaticClassInfo());
  RegisterClass(TPzBGVClass::StaticClassInfo());
  return true;
}();

constexpr uint8_t kVersion = 1;
} // namespace

const TPzClassInfo &TPzBGVTagList::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzBGVTagList, TPzPersistentList>("TPzBGVTagList");
  return info;
}

void TPzBGVTagList::Notify(TPersistent *item, TListNotification action) {
  // The static cast relies on the list holding nothing but TPzBGVBaseItem descendants.
  if (action == TListNotification::lnAdded)
    static_cast<TPzBGVBaseItem *>(item)->SetOwner(this);
}

const TPzClassInfo &TPzCustomBGVClass::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzCustomBGVClass, TComponent>("TPzCustomBGVClass");
  return info;
}

const TPzClassInfo &TPzBGVClass::StaticClassInfo() {
  using C = TPzBGVClass;
  static const TPzClassInfo info = PzClassInfo<C, TPzCustomBGVClass>(
      "TPzBGVClass", {PzInteger<&C::Width, &C::SetWidth>("Width"),
                      PzInteger<&C::Height, &C::SetHeight>("Height")});
  return info;
}

void TPzCustomBGVClass::Clear() {
  // Width, Height, Reserved and OnChange survive a Clear.
  FItems.Clear();
  FState = 1;
}

void TPzCustomBGVClass::SaveToStream(TStream &stream) {
  const TPzStreamFunc &sf = StreamFunc();
  sf.WriteByte(kVersion, stream);
  sf.WriteInteger(FWidth, stream);
  sf.WriteInteger(FHeight, stream);
  sf.WriteInteger(FReserved, stream);
  const int count = FItems.Count();
  // 255 is the marker for the long form: 254 items take the byte 254, while 255 items take the
  // byte 255 and then the integer 255.
  if (count < 255) {
    sf.WriteByte(uint8_t(count), stream);
  } else {
    sf.WriteByte(255, stream);
    sf.WriteInteger(count, stream);
  }
  for (int i = 0; i < count; ++i)
    FItems.Tags(i)->SaveToStream(stream);
}

void TPzCustomBGVClass::LoadFromStream(TStream &stream) {
  const TPzStreamFunc &sf = StreamFunc();
  // The old items are gone before the version is checked, so a stream of another version still
  // empties the list but keeps the previous size.
  Clear();
  if (sf.ReadByte(stream) != kVersion)
    return;
  FWidth = sf.ReadInteger(stream);
  FHeight = sf.ReadInteger(stream);
  FReserved = sf.ReadInteger(stream);
  int32_t count = sf.ReadByte(stream);
  if (count == 255)
    count = sf.ReadInteger(stream);
  // Each record takes at least two bytes, so a false count ends at the stream's end.
  for (int32_t i = 0; i < count; ++i) {
    int32_t type = sf.ReadByte(stream);
    if (type == 255)
      type = uint16_t(sf.ReadWord(stream));
    const TPzClassInfo *cls = BGVItemRegistry().FindItemClass(type);
    // The pointer owns the new object until its record has been read, so an exception or a class
    // of the wrong type frees it.
    std::unique_ptr<TPersistent> created(cls && cls->Create ? cls->Create() : nullptr);
    auto *item = dynamic_cast<TPzBGVBaseItem *>(created.get());
    if (!item) {
      TPzBGVBaseItem skipped;
      skipped.LoadFromStream(stream);
      continue;
    }
    item->LoadFromStream(stream);
    // Ownership is given up here because the list frees its items, and two owners would delete the
    // item twice.
    created.release();
    FItems.Add(item);
  }
}
