#pragma once

#include "uPzGUIControl.h"

/// A line of black text at the control's top-left corner.
class TPzGUILabel : public TPzGUIControl {
public:
  using TPzGUIControl::TPzGUIControl;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  void Paint() override;
};
