#pragma once

// A vector-bitmap animation: a list of tagged items with a picture size, kept in the
// class stream.

#include <cstdint>
#include <functional>

#include "uPzBGVBaseItem.h"
#include "uPzClasses.h"
#include "uPzPersistentList.h"
#include "uPzReflectionIntf.h"

class TPzCustomBGVClass;

/// The items of an animation; it owns them and sets their Owner when they are added.
class TPzBGVTagList : public TPzPersistentList {
public:
  TPzBGVTagList() : TPzPersistentList(true) {}

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TPzBGVBaseItem *Tags(int index) const { return static_cast<TPzBGVBaseItem *>(Items(index)); }

protected:
  void Notify(TPersistent *item, TListNotification action) override;
};

/// Answers the object behind the interface ({22AA9DE2-F307-4E23-A8F5-91367E3E364B}).
class IPzBGVClassObject {
public:
  virtual ~IPzBGVClassObject() = default;
  virtual TPzCustomBGVClass &GetObject() = 0;
};

class TPzCustomBGVClass : public TComponent, public IPzStreamPersist, public IPzBGVClassObject {
public:
  explicit TPzCustomBGVClass(TComponent *owner) : TComponent(owner) {}

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// Frees every item and sets the state word to 1.
  void Clear();
  /// Version byte 1, Width, Height, Reserved, the item count (one byte below 255, else
  /// 255 and a 32-bit count) and the item records.
  void SaveToStream(TStream &stream) override;
  /// Clears, then reads the class stream; another version leaves the class empty.
  /// Items of unregistered types are skipped.
  void LoadFromStream(TStream &stream) override;
  TPzCustomBGVClass &GetObject() override { return *this; }

  TPzBGVTagList &Items() { return FItems; }
  const TPzBGVTagList &Items() const { return FItems; }
  uint16_t State() const { return FState; }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t width) { FWidth = width; }
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t height) { FHeight = height; }
  int32_t Reserved() const { return FReserved; }
  void SetReserved(int32_t reserved) { FReserved = reserved; }

  /// Called by Changed; a player installs itself here.
  std::function<void()> OnChange;
  void Changed() {
    if (OnChange)
      OnChange();
  }

private:
  TPzBGVTagList FItems;
  uint16_t FState = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FReserved = 0;
};

/// The animation class with Width and Height published.
class TPzBGVClass : public TPzCustomBGVClass {
public:
  using TPzCustomBGVClass::TPzCustomBGVClass;
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
};
