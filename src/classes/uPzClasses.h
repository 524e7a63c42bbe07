#pragma once

// The root classes: TObject, TPersistent (assignable, with published properties) and
// TComponent (owner, owned components, Name, Tag and free notification).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uPzExceptions.h"
#include "uPzTypInfo.h"

/// An assignment between classes that do not know each other.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

/// A list index, count or capacity out of range.
class EListError : public Exception {
public:
  using Exception::Exception;
};

/// The root of every class; a sender of events.
class TObject {
public:
  virtual ~TObject() = default;
};

/// An object with published properties that can be copied from another.
class TPersistent : public TObject {
public:
  static const TPzClassInfo &StaticClassInfo();
  virtual const TPzClassInfo &ClassInfo() const { return StaticClassInfo(); }
  std::string_view ClassName() const { return ClassInfo().Name; }

  /// Copies source into this object; by default asks source to AssignTo this one.
  virtual void Assign(const TPersistent &source);
  /// Copies this object into dest; by default raises EConvertError ("Cannot assign a X
  /// to a Y").
  virtual void AssignTo(TPersistent &dest) const;

protected:
  [[noreturn]] void AssignError(const TPersistent &source) const;
};

enum class TOperation { opInsert, opRemove };

/// A component: freed by its owner, which frees it with itself; others that asked for
/// free notification hear when it goes.
class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent *owner);
  ~TComponent() override;
  TComponent(const TComponent &) = delete;
  TComponent &operator=(const TComponent &) = delete;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TComponent *Owner() const { return FOwner; }
  int ComponentCount() const { return int(FComponents.size()); }
  TComponent *Components(int index) const { return FComponents.at(size_t(index)); }
  /// Takes component into this owner's list (removing it from its former owner).
  void InsertComponent(TComponent *component);
  void RemoveComponent(TComponent *component);

  const std::string &Name() const { return FName; }
  virtual void SetName(const std::string &name) { FName = name; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t tag) { FTag = tag; }

  /// Both components hear (Notification with opRemove) when the other is destroyed.
  void FreeNotification(TComponent *component);
  void RemoveFreeNotification(TComponent *component);

protected:
  /// Called with opInsert and opRemove for owned components, and with opRemove for a
  /// component of the free-notification list that is being destroyed.
  virtual void Notification(TComponent *component, TOperation operation);

private:
  void DropFreeNotify(TComponent *component);

  TComponent *FOwner = nullptr;
  std::vector<TComponent *> FComponents;
  std::vector<TComponent *> FFreeNotifies;
  std::string FName;
  int32_t FTag = 0;
};
