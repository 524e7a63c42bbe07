#pragma once

#include <memory>

#include "uPzBitmap32.h"
#include "uPzGUIControl.h"

/// A control with its own bitmap, sized with the control, blended and linearly
/// resampled when drawn.
class TPzGUIGraphicControl : public TPzGUIControl {
public:
  using TPzGUIControl::TPzGUIControl;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  void InitObject() override;
  void DoneObject() override;
  /// Inherited, then the bitmap takes the control's size.
  void DoResize() override;
  /// Draws the bitmap 1:1 at the control's place.
  void Paint() override;

  /// Exists between InitObject and DoneObject.
  TBitmap32 *Bitmap() const { return FBitmap.get(); }

private:
  std::unique_ptr<TBitmap32> FBitmap;
};
