/*
 * Implements assignment between objects and the ownership and notification links between
 * components. Assignment is passed from the target to the source and ends in an exception when
 * neither side handles the pair. A component holds raw pointers to its owner, its owned components
 * and its notification partners, and these links are kept on both sides so that destroying either
 * end can undo them.
 */
#include "uPzClasses.h"

#include <algorithm>

const TPzClassInfo &TPersistent::StaticClassInfo() {
  static const TPzClassInfo info = [] {
    TPzClassInfo i;
    i.Name = "TPersistent";
    return i;
  }();
  return info;
}

// By default a.Assign(b) calls b.AssignTo(a), which calls a.AssignError(b); a class joins in by
// overriding either of the first two.
void TPersistent::Assign(const TPersistent &source) { source.AssignTo(*this); }

void TPersistent::AssignTo(TPersistent &dest) const { dest.AssignError(*this); }

void TPersistent::AssignError(const TPersistent &source) const {
  throw EConvertError("Cannot assign a " + std::string(source.ClassName()) + " to a " +
                      std::string(ClassName()));
}

const TPzClassInfo &TComponent::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TComponent, TPersistent>(
      "TComponent", {PzString<&TComponent::Name, &TComponent::SetName>("Name"),
                     PzInteger<&TComponent::Tag, &TComponent::SetTag>("Tag")});
  return info;
}

TComponent::TComponent(TComponent *owner) {
  if (owner)
    owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Tell everyone who asked, and forget them on both sides even when an override of
  // Notification does not.
  while (!FFreeNotifies.empty()) {
    TComponent *other = FFreeNotifies.back();
    // The entry is taken out before the other component is called, so the loop ends and an
    // override may itself call RemoveFreeNotification.
    FFreeNotifies.pop_back();
    other->DropFreeNotify(this);
    other->Notification(this, TOperation::opRemove);
  }
  // The owner's derived parts are already destroyed here, so the removals of these children reach
  // TComponent's own empty Notification, not an override.
  while (!FComponents.empty())
    delete FComponents.back(); // removes itself from FComponents
  if (FOwner)
    FOwner->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent *component) {
  if (!component || component->FOwner == this)
    return;
  if (component->FOwner)
    component->FOwner->RemoveComponent(component);
  // List and owner are both set before the notification, so an override sees the finished link.
  FComponents.push_back(component);
  component->FOwner = this;
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent *component) {
  const auto it = std::find(FComponents.begin(), FComponents.end(), component);
  if (it == FComponents.end())
    return;
  // The component is still listed and still has its owner while the override runs.
  Notification(component, TOperation::opRemove);
  // The notification may have changed the list.
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), component),
                    FComponents.end());
  component->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent *component) {
  if (!component || component == this)
    return;
  // Each side is entered in the other's list at most once, so repeated calls add nothing and one
  // removal is enough.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
    FFreeNotifies.push_back(component);
  if (std::find(component->FFreeNotifies.begin(), component->FFreeNotifies.end(), this) ==
      component->FFreeNotifies.end())
    component->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent *component) {
  if (!component)
    return;
  DropFreeNotify(component);
  component->DropFreeNotify(this);
}

void TComponent::DropFreeNotify(TComponent *component) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component),
                      FFreeNotifies.end());
}

void TComponent::Notification(TComponent *, TOperation) {}
