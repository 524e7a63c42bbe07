/*
 * Fills the control's visible rectangle with BackgroundColor, split into colour and alpha because
 * FillBox takes them apart.
 */
#include "uPzGUIShapeControl.h"

#include "uPzGraphicEngine.h"

namespace {
constexpr std::string_view kShapeTypeNames[] = {"gstFillBox"};
}

const TPzClassInfo &TPzGUIShapeControl::StaticClassInfo() {
  using C = TPzGUIShapeControl;
  static const TPzClassInfo info = PzClassInfo<C, TPzGUIControl>(
      "TPzGUIShapeControl",
      {PzEnum<&C::ShapeType, &C::ShapeType>("ShapeType", kShapeTypeNames),
       PzInteger<&C::BackgroundColor, &C::BackgroundColor>("BackgroundColor")});
  return info;
}

// A ShapeType without a branch here draws nothing, so a new shape needs its own.
void TPzGUIShapeControl::Paint() {
  if (ShapeType == TPzGUIShapeType::gstFillBox)
    GraphicEngine().FillBox(GetVisibleRect(), WinColor(BackgroundColor),
                            AlphaComponent(BackgroundColor));
}
