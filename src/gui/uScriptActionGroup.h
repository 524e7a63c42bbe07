#pragma once

// Actions (named lists of scripts) and action groups (named lists of actions).

#include <cstdint>
#include <string>
#include <vector>

#include "uScriptAction.h"

class TActionGroup;

/// A named list of scripts, run in order.
class TActionItem : public TComponent {
public:
  explicit TActionItem(TComponent *owner);
  ~TActionItem() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  int32_t ID() const { return FID; }
  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &caption) { FCaption = caption; }
  TActionGroup *ActionGroup() const { return FActionGroup; }
  /// Joining a group from none draws a new ID unused in that group; moving between
  /// groups or leaving one only changes the reference.
  void SetActionGroup(TActionGroup *group);

  /// A new script owned by this action, appended to its scripts.
  TScriptItem *AddScript();
  void DeleteScript(int index);
  void ClearScripts();
  /// Raises EListError for an index out of range.
  TScriptItem *Scripts(int index) const;
  int ScriptCount() const { return int(FScripts.size()); }

  /// Copies the scripts and the caption of another action; the ID stays.
  void Assign(const TPersistent &source) override;
  void AssignTo(TPersistent &dest) const override;

  void SaveToStream(TStream &stream) const;
  /// Raises EActionItemErr for a bad magic; scripts are appended.
  void LoadFromStream(TStream &stream);

  /// Runs every script in order.
  void Execute();

protected:
  void Notification(TComponent *component, TOperation operation) override;

private:
  int32_t FID = 0;
  std::string FCaption;
  std::vector<TScriptItem *> FScripts; // owned as components
  TActionGroup *FActionGroup = nullptr;
};

/// A named list of actions.
class TActionGroup : public TComponent {
public:
  explicit TActionGroup(TComponent *owner);
  ~TActionGroup() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// A new action owned by this group, with an ID new within the group.
  TActionItem *AddAction();
  void DeleteAction(int index);
  void Clear();
  /// Raises EListError for an index out of range.
  TActionItem *Actions(int index) const;
  int ActionCount() const { return int(FActions.size()); }
  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &caption) { FCaption = caption; }

  /// A random ID in 0 .. 2147483646 that no action of the group has.
  int32_t NewActionID() const;

  void SaveToStream(TStream &stream) const;
  /// A stream without the group magic is left unread, without an error.
  void LoadFromStream(TStream &stream);

protected:
  void Notification(TComponent *component, TOperation operation) override;

private:
  std::vector<TActionItem *> FActions; // owned as components
  std::string FCaption;
};
