/*
 * Tracks which component each reference property holds and bundles change reports.
 * RegisterObjectProperty keeps one entry per lower-cased property name and asks the component for
 * a free notification; when that component is removed, Notification drops its entries and sets the
 * properties to null through the class's property table. BeginUpdate and EndUpdate share a counter
 * that silences PropertyChanged while it is not zero; closing the outermost bracket of an enabled
 * component raises PropertiesChanged instead.
 */
#include "uPzComponent.h"

#include <algorithm>
#include <cctype>

namespace {
const bool kRegistered = (RegisterClass(TPzComponent::StaticClassInfo()), true);

std::string LowerCase(std::string s) {
  for (char &c : s)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
} // namespace

const TPzClassInfo &TPzComponent::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzComponent, TComponent>("TPzComponent");
  return info;
}

void TPzComponent::PropertyChanged(const std::string &propName, const TPzVariant &value) {
  if (FUpdateCount == 0 && OnPropertyChanged)
    OnPropertyChanged(this, propName, value);
}

void TPzComponent::PropertiesChanged() {
  if (OnPropertiesChanged)
    OnPropertiesChanged(this);
}

void TPzComponent::RegisterObjectProperty(TComponent *component, const std::string &propName) {
  if (!component)
    return;
  const std::string key = LowerCase(propName);
  auto it = std::find_if(FObjectProperties.begin(), FObjectProperties.end(),
                         [&](const auto &entry) { return entry.first == key; });
  if (it == FObjectProperties.end()) {
    FObjectProperties.emplace_back(key, component);
  } else if (it->second != component) {
    // The property now holds another component: follow it, so that freeing the old one
    // does not clear the new value and freeing the new one is heard.
    TComponent *old = it->second;
    it->second = component;
    // Another property may still hold the old component and must hear of its removal, so the
    // notification is withdrawn only when no entry is left.
    if (std::none_of(FObjectProperties.begin(), FObjectProperties.end(),
                     [&](const auto &entry) { return entry.second == old; }))
      RemoveFreeNotification(old);
  }
  FreeNotification(component);
}

void TPzComponent::BeginUpdate() { ++FUpdateCount; }

void TPzComponent::EndUpdate() {
  --FUpdateCount;
  if (FEnabled && FUpdateCount <= 0) {
    // An unmatched call arrives here with -1. Back to 0, or PropertyChanged, which tests for
    // exactly 0, would stay silent.
    FUpdateCount = 0;
    PropertiesChanged();
  }
}

void TPzComponent::Notification(TComponent *component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove)
    return;
  std::vector<std::string> names;
  for (const auto &[name, held] : FObjectProperties)
    if (held == component)
      names.push_back(name);
  // The entries go before any setter runs, since a setter that registers again would change the
  // vector during a walk over it.
  std::erase_if(FObjectProperties, [&](const auto &entry) { return entry.second == component; });
  for (const std::string &name : names) {
    // FindProp ignores case, so the lower-cased key finds the property.
    const TPzPropInfo *prop = ClassInfo().FindProp(name);
    if (prop && prop->Kind == TPzPropKind::pkReference && prop->SetObj)
      prop->SetObj(*this, nullptr);
  }
}
