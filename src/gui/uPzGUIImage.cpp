/*
 * Draws a picture cropped or stretched, straight from its bitmap or from a prescaled buffer. Paint
 * takes the source rectangle from GetVisibleRect and the bitmap from Shown. DoResize sizes the
 * bitmap and, when Buffered, has UpdateBuffer redraw the scaled copy.
 */
#include "uPzGUIImage.h"

#include <algorithm>

#include "uPzGraphicEngine.h"
#include "uPzPixelRatio.h"

const TPzClassInfo &TPzGUIImage::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzGUIImage, TPzGUIGraphicControl>("TPzGUIImage");
  return info;
}

void TPzGUIImage::InitObject() {
  TPzGUIGraphicControl::InitObject();
  FScaledBitmap = std::make_unique<TBitmap32>();
  // This clears the bit that DispatchMouse tests, so the pointer reaches whatever lies beneath the
  // image.
  MouseOptions = 0;
}

void TPzGUIImage::DoneObject() {
  FScaledBitmap.reset();
  TPzGUIGraphicControl::DoneObject();
}

void TPzGUIImage::DoResize() {
  TPzGUIGraphicControl::DoResize();
  // The inherited step used the logical size; at PixelScale 2 a 100 x 50 control gets a 200 x 100
  // bitmap.
  if (PixelScale != 1 && Bitmap())
    Bitmap()->SetSize(std::max(DevicePixels(Width(), PixelScale), 0),
                      std::max(DevicePixels(Height(), PixelScale), 0));
  if (Buffered)
    UpdateBuffer();
}

TRect TPzGUIImage::GetVisibleRect() {
  if (!Stretch)
    return PixelScale == 1 ? TRect{0, 0, Width(), Height()}
                           : TRect{0, 0, DevicePixels(Width(), PixelScale), DevicePixels(Height(), PixelScale)};
  const TBitmap32 *shown = Shown();
  return shown ? shown->BoundsRect() : TRect{};
}

void TPzGUIImage::Paint() {
  GraphicEngine().Draw(GetScreenRect(), GetVisibleRect(), Shown());
}

void TPzGUIImage::UpdateBuffer() {
  if (!FScaledBitmap || !Bitmap())
    return;
  FScaledBitmap->SetSize(std::max(DevicePixels(Width(), PixelScale), 0),
                         std::max(DevicePixels(Height(), PixelScale), 0));
  const TBitmap32 &bitmap = *Bitmap();
  if (!bitmap.Empty())
    FScaledBitmap->Draw(FScaledBitmap->BoundsRect(), bitmap.BoundsRect(), bitmap);
}

void TPzGUIImage::SetAlpha(uint8_t value) {
  if (Bitmap())
    Bitmap()->MasterAlpha = value;
}
