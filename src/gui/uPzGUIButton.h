#pragma once

#include <cstdint>
#include <string>

#include "uPzGUIControl.h"

/// A skinned push button, 64 x 28. It fires OnClick on the press.
class TPzGUIButton : public TPzGUIControl {
public:
  using TPzGUIControl::TPzGUIControl;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  void InitObject() override;
  /// "@button" draws a nine-part frame from the skin item "button"; another name draws
  /// cell 0 (normal), 2 (hot) or 3 (pressed) of that item. The caption is centred, black.
  void Paint() override;
  /// Inherited; hot look; Invalidate.
  void MouseEnter() override;
  /// Inherited; normal look; Invalidate.
  void MouseLeave() override;
  /// A press fires OnClick; then inherited.
  void MouseEvent(TPoint point, uint8_t kind, uint8_t button, uint8_t shift) override;
  std::string GetSkinName() override { return SkinName; }

  std::string SkinName;
  TNotifyEvent OnClick;
  /// 0 normal, 1 hot, 2 pressed (not entered by the button itself).
  uint8_t VisualState = 0;
};
