#pragma once

#include <cstdint>
#include <memory>

#include "uPzGUIGraphicControl.h"

/// Shows its bitmap cropped to the control (top-left pixels 1:1) or, with Stretch,
/// scaled into it; a Buffered image keeps the scaled picture ready in ScaledBitmap.
/// Images take no part in mouse routing.
class TPzGUIImage : public TPzGUIGraphicControl {
public:
  using TPzGUIGraphicControl::TPzGUIGraphicControl;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  void InitObject() override;
  void DoneObject() override;
  /// Inherited, the bitmap at the size times PixelScale; then UpdateBuffer when Buffered.
  void DoResize() override;
  void Paint() override;
  /// The source rectangle: (0, 0, Width, Height) times PixelScale, or with Stretch the
  /// whole picture.
  TRect GetVisibleRect() override;
  /// Scales the whole bitmap into ScaledBitmap (Width x Height times PixelScale); call
  /// after loading a picture.
  virtual void UpdateBuffer();

  bool Stretch = false;
  bool Buffered = false;
  /// Pixels of the bitmap to one logical pixel of the control: a picture made at the
  /// screen's device pixels has the screen's ratio here and is shown pixel for pixel.
  double PixelScale = 1;
  TBitmap32 *ScaledBitmap() const { return FScaledBitmap.get(); }
  /// The master alpha of the bitmap.
  void SetAlpha(uint8_t value);

protected:
  /// The bitmap that is drawn: ScaledBitmap when Buffered.
  TBitmap32 *Shown() const { return Buffered ? FScaledBitmap.get() : Bitmap(); }

private:
  std::unique_ptr<TBitmap32> FScaledBitmap;
};
