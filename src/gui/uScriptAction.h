#pragma once

// Scripts: a command number with typed parameters, run through the global script
// executor. Actions group scripts and action groups group actions (uScriptActionGroup.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "uPzClasses.h"
#include "uPzStreams.h"

class TActionItem;

class EScriptParamErr : public Exception {
public:
  using Exception::Exception;
};
class EScriptItemErr : public Exception {
public:
  using Exception::Exception;
};
class EActionItemErr : public Exception {
public:
  using Exception::Exception;
};

inline constexpr int32_t kScriptParamInteger = 1; ///< Data holds a 32-bit integer
inline constexpr int32_t kScriptParamText = 2;    ///< Data holds 8-bit characters

/// One parameter value.
struct TScriptParameterEntry {
  int32_t Type = 0;
  int32_t Size = 0; ///< bytes in Data
  std::vector<uint8_t> Data;
};

/// The ordered parameters of a script; it owns its entries.
class TScriptParameter : public TPersistent {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// Appends an entry holding a copy of size bytes from data.
  TScriptParameterEntry &Add(int32_t type, int32_t size, const void *data);
  /// Raises EListError for an index out of range.
  TScriptParameterEntry &Items(int index) const;
  int Count() const { return int(FItems.size()); }
  void Delete(int index);
  void Clear();

  void Assign(const TPersistent &source) override;
  void AssignTo(TPersistent &dest) const override;

  void SaveToStream(TStream &stream) const;
  /// Appends the entries of a parameter block; raises EScriptParamErr for a bad magic.
  void LoadFromStream(TStream &stream);

private:
  std::vector<std::unique_ptr<TScriptParameterEntry>> FItems;
};

/// A command number and its parameters.
class TScriptItem : public TComponent {
public:
  explicit TScriptItem(TComponent *owner);

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  int32_t ID() const { return FID; }
  void SetID(int32_t id) { FID = id; }
  TScriptParameter &Parameter() const { return *FParameter; }
  TActionItem *ActionOwner() const { return FActionOwner; }
  void SetActionOwner(TActionItem *action) { FActionOwner = action; }
  /// Handed to the executor as the sender, for instance the menu item that ran it.
  TObject *ActualSender() const { return FActualSender; }
  void SetActualSender(TObject *sender) { FActualSender = sender; }

  /// Copies ID and parameters from another script (not ActionOwner, not ActualSender).
  void Assign(const TPersistent &source) override;
  void AssignTo(TPersistent &dest) const override;

  void SaveToStream(TStream &stream) const;
  /// Raises EScriptItemErr for a bad magic; parameters are appended.
  void LoadFromStream(TStream &stream);

  /// Runs the script through the installed executor; nothing without one.
  void Execute();

private:
  int32_t FID = 0;
  std::unique_ptr<TScriptParameter> FParameter;
  TActionItem *FActionOwner = nullptr;
  TObject *FActualSender = nullptr;
};

/// Runs a script's command: (sender, command number, parameters).
using TScriptExecutor = std::function<void(TObject *sender, int32_t id, TScriptParameter &parameter)>;

/// The installed script executor; empty until the main window installs its dispatcher.
extern TScriptExecutor ScriptExecutor;

/// Appends a text parameter holding the characters of text.
void SetStringParameter(TScriptItem &script, std::string_view text);
