#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "uPzClasses.h"

/// A property value as events pass it on.
using TPzVariant = std::variant<std::monostate, int64_t, double, bool, std::string>;

using TNotifyEvent = std::function<void(TObject *sender)>;
using TPzPropertyChangedEvent =
    std::function<void(TObject *sender, const std::string &propName, const TPzVariant &value)>;

/// A component that reports changes of its properties, singly or after an update
/// bracket, and clears reference properties whose component goes away.
class TPzComponent : public TComponent {
public:
  explicit TPzComponent(TComponent *owner) : TComponent(owner) {}

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TNotifyEvent OnPropertiesChanged;
  TPzPropertyChangedEvent OnPropertyChanged;

  /// Raises OnPropertyChanged unless an update bracket is open.
  virtual void PropertyChanged(const std::string &propName, const TPzVariant &value);
  /// Raises OnPropertiesChanged.
  virtual void PropertiesChanged();
  /// Records that the reference property propName holds component, so that the
  /// property is set to empty when component is destroyed.
  virtual void RegisterObjectProperty(TComponent *component, const std::string &propName);
  virtual void BeginUpdate();
  /// Closes a bracket; the last one (or an unmatched one) raises PropertiesChanged.
  virtual void EndUpdate();

  int UpdateCount() const { return FUpdateCount; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled) { FEnabled = enabled; }

protected:
  void Notification(TComponent *component, TOperation operation) override;

private:
  bool FEnabled = true;
  int FUpdateCount = 0;
  /// Lower-cased property name and the component it holds.
  std::vector<std::pair<std::string, TComponent *>> FObjectProperties;
};
