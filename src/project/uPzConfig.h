#pragma once

#include <cstdint>
#include <string>

#include "uPzClasses.h"
#include "uPzCollection.h"

/// Where a configuration lives: the per-user store, or an INI file (never used).
enum class TPzConfigStore { pzRegistry, pzIni };

/// Value kinds of the store; an integer is held as its decimal text.
enum TPzConfigType : uint8_t { ctString = 1, ctExpandString = 2, ctInteger = 3 };

/// One named value of the configuration.
class TPzConfigItem : public TCollectionItem {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  void Assign(const TPersistent &source) override;

  std::string Name;
  std::string Value;
  uint8_t Type = ctString;
};

/// A small per-program settings store. The per-user store is the file
/// $XDG_CONFIG_HOME/<key name>/registry.ini (default ~/.config), one typed value a line;
/// values of kinds the game does not use are kept as they are.
class TPzCustomConfig : public TComponent {
public:
  explicit TPzCustomConfig(TComponent *owner = nullptr);

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TCollection &Items() { return FItems; }
  TPzConfigStore Store = TPzConfigStore::pzRegistry;
  /// Set at creation from the running executable's file name, without its extension.
  std::string KeyName;

  /// The last item of that name (any letter case), or null.
  TPzConfigItem *FindItem(std::string_view name) const;
  /// The last item of that name and type, or null.
  TPzConfigItem *FindTyped(std::string_view name, uint8_t type) const;
  /// The value of the string item of that name, else defaultValue.
  std::string GetString(std::string_view name, const std::string &defaultValue) const;
  /// Updates the item of that name (any type) or adds one, as a string.
  void SetString(std::string_view name, const std::string &value);
  void SetInteger(std::string_view name, int32_t number);

  /// Replaces the items with the values stored under keyName; a missing store leaves
  /// them unchanged.
  void Load(const std::string &keyName);
  /// Writes every item under keyName. Never raises; an integer item whose text is not
  /// a number ends the save at that item.
  void Save(const std::string &keyName);
  void LoadConfig();
  void SaveConfig();

  /// The file behind a key name.
  static std::string StoreFileName(const std::string &keyName);

private:
  TPzConfigItem &Put(std::string_view name);
  TCollection FItems;
};

class TPzConfig : public TPzCustomConfig {
public:
  using TPzCustomConfig::TPzCustomConfig;
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
};

/// The program's configuration: loaded on first use, saved when the program ends.
TPzConfig &PzConfig();
