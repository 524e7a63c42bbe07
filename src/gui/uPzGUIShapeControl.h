#pragma once

#include <cstdint>

#include "uPzColors.h"
#include "uPzGUIControl.h"

enum class TPzGUIShapeType : uint8_t { gstFillBox };

/// A box filled with BackgroundColor (its alpha weights the inside; the one-pixel
/// outline is opaque).
class TPzGUIShapeControl : public TPzGUIControl {
public:
  using TPzGUIControl::TPzGUIControl;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  void Paint() override;

  TPzGUIShapeType ShapeType = TPzGUIShapeType::gstFillBox;
  TColor32 BackgroundColor = 0;
};
