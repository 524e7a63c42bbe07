#pragma once

#include <string>
#include <vector>

#include "uPzClasses.h"

enum class TListNotification { lnAdded = 0, lnExtracted = 1, lnDeleted = 2 };

/// An ordered list of object references that is itself persistent. By default it does not
/// free its entries; a list made with ownsEntries frees each entry it deletes (after
/// Notify), on Clear and when it is destroyed.
class TPzPersistentList : public TPersistent {
public:
  static constexpr int kMaxListSize = 134217727;

  explicit TPzPersistentList(bool ownsEntries = false) : FOwnsEntries(ownsEntries) {}
  /// Clears the list.
  ~TPzPersistentList() override;
  TPzPersistentList(const TPzPersistentList &) = delete;
  TPzPersistentList &operator=(const TPzPersistentList &) = delete;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// Appends item (which may be null); answers its index.
  int Add(TPersistent *item);
  void Delete(int index);
  TPersistent *Items(int index) const;
  int IndexOf(const TPersistent *item) const;
  int Count() const { return FCount; }
  /// A larger count adds empty entries; a smaller one deletes from the end.
  void SetCount(int count);
  int Capacity() const { return int(FList.size()); }
  void SetCapacity(int capacity);
  virtual void Clear();
  bool OwnsEntries() const { return FOwnsEntries; }

protected:
  virtual void Grow();
  /// Called after a non-empty item was added (lnAdded) or deleted (lnDeleted).
  virtual void Notify(TPersistent *item, TListNotification action);
  /// Raises EListError with format's "%d" replaced by value.
  [[noreturn]] virtual void Error(const std::string &format, int value);

private:
  std::vector<TPersistent *> FList; // its size is the capacity
  int FCount = 0;
  bool FOwnsEntries;
};
