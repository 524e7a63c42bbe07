/*
 * A control that owns a bitmap and draws it over its screen rectangle. The bitmap lives from
 * InitObject to DoneObject, and outside that span the null checks make DoResize and Paint pass it
 * by.
 */
#include "uPzGUIGraphicControl.h"

#include <algorithm>

#include "uPzGraphicEngine.h"

const TPzClassInfo &TPzGUIGraphicControl::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzGUIGraphicControl, TPzGUIControl>("TPzGUIGraphicControl");
  return info;
}

void TPzGUIGraphicControl::InitObject() {
  TPzGUIControl::InitObject();
  FBitmap = std::make_unique<TBitmap32>();
  FBitmap->DrawMode = TDrawMode::dmBlend;
  FBitmap->Resampler = TResamplerKind::rkLinear;
}

void TPzGUIGraphicControl::DoneObject() {
  FBitmap.reset();
  TPzGUIControl::DoneObject();
}

void TPzGUIGraphicControl::DoResize() {
  TPzGUIControl::DoResize();
  // A negative width or height is taken as 0.
  if (FBitmap)
    FBitmap->SetSize(std::max(Width(), 0), std::max(Height(), 0));
}

void TPzGUIGraphicControl::Paint() {
  if (FBitmap)
    GraphicEngine().Draw(GetScreenRect(), FBitmap->BoundsRect(), FBitmap.get());
}
