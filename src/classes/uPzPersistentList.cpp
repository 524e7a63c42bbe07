/*
 * Keeps object references in a vector whose size is the capacity, with FCount marking how many
 * leading slots are in use. Add grows the vector when it is full. Removal, whether by a smaller
 * count, Clear or the destructor, goes through Delete, so notifying and freeing owned entries
 * happen in one place. Values out of range end in Error, which throws EListError.
 */
#include "uPzPersistentList.h"

namespace {
const bool kRegistered = (RegisterClass(TPzPersistentList::StaticClassInfo()), true);

constexpr const char *kIndexError = "List index out of bounds (%d)";
constexpr const char *kCapacityError = "List capacity out of bounds (%d)";
constexpr const char *kCountError = "List count out of bounds (%d)";
} // namespace

const TPzClassInfo &TPzPersistentList::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzPersistentList, TPersistent>("TPzPersistentList");
  return info;
}

TPzPersistentList::~TPzPersistentList() {
  // Only this class's Clear can run here.
  TPzPersistentList::Clear();
}

int TPzPersistentList::Add(TPersistent *item) {
  const int index = FCount;
  if (index == Capacity())
    Grow();
  FList[size_t(index)] = item;
  ++FCount;
  if (item)
    Notify(item, TListNotification::lnAdded);
  return index;
}

void TPzPersistentList::Delete(int index) {
  if (index < 0 || index >= FCount)
    Error(kIndexError, index);
  TPersistent *item = FList[size_t(index)];
  // The gap is closed before Notify and delete run, so an override of Notify already sees the list
  // without the item.
  for (int i = index; i < FCount - 1; ++i)
    FList[size_t(i)] = FList[size_t(i) + 1];
  --FCount;
  FList[size_t(FCount)] = nullptr;
  if (item) {
    Notify(item, TListNotification::lnDeleted);
    if (FOwnsEntries)
      delete item;
  }
}

TPersistent *TPzPersistentList::Items(int index) const {
  if (index < 0 || index >= FCount)
    const_cast<TPzPersistentList *>(this)->Error(kIndexError, index);
  return FList[size_t(index)];
}

int TPzPersistentList::IndexOf(const TPersistent *item) const {
  for (int i = 0; i < FCount; ++i)
    if (FList[size_t(i)] == item)
      return i;
  return -1;
}

void TPzPersistentList::SetCount(int count) {
  if (count < 0 || count > kMaxListSize)
    Error(kCountError, count);
  if (count > Capacity())
    SetCapacity(count);
  if (count > FCount) {
    for (int i = FCount; i < count; ++i)
      FList[size_t(i)] = nullptr;
    FCount = count;
  } else {
    // Going from the end leaves Delete nothing to shift and keeps the indexes still to come valid.
    for (int i = FCount - 1; i >= count; --i)
      Delete(i);
  }
}

void TPzPersistentList::SetCapacity(int capacity) {
  // A capacity below FCount would cut off used slots without Notify or delete, so it is refused.
  // Clear therefore sets the count to 0 first.
  if (capacity < FCount || capacity > kMaxListSize)
    Error(kCapacityError, capacity);
  FList.resize(size_t(capacity), nullptr);
}

void TPzPersistentList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

void TPzPersistentList::Grow() {
  const int capacity = Capacity();
  // Steps of 4, then 16, then a quarter of the capacity: 0, 4, 8, 12, 28, 44, 60, 76, 95.
  const int delta = capacity > 64 ? capacity / 4 : capacity > 8 ? 16 : 4;
  SetCapacity(capacity + delta);
}

void TPzPersistentList::Notify(TPersistent *, TListNotification) {}

void TPzPersistentList::Error(const std::string &format, int value) {
  std::string message = format;
  const size_t at = message.find("%d");
  if (at != std::string::npos)
    message.replace(at, 2, std::to_string(value));
  throw EListError(message);
}
