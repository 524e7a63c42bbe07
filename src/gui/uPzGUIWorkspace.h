#pragma once

#include "uPzGUIControl.h"

/// The root of the game-GUI tree, made without a parent. It starts disabled, so no
/// input reaches the tree until the application enables it.
class TPzGUIWorkspace : public TPzGUIControl {
public:
  using TPzGUIControl::TPzGUIControl;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  void InitObject() override;
  /// Repaints the tree with its own position as origin.
  void Refresh();
};
