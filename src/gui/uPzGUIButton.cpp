#include "uPzGUIButton.h"

#include "uPzGUIInput.h"
#include "uPzGraphicEngine.h"

const TPzClassInfo &TPzGUIButton::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzGUIButton, TPzGUIControl>("TPzGUIButton");
  return info;
}

void TPzGUIButton::InitObject() {
  TPzGUIControl::InitObject();
  SkinName = "@button";
  SetSize(64, 28);
  VisualState = 0;
}

void TPzGUIButton::Paint() {
  TPzCustomGraphicEngine &engine = GraphicEngine();
  const TRect r = GetScreenRect();
  if (SkinName == "@button")
    engine.DrawSkinFrame(r, SkinName, false);
  else
    engine.DrawSkinPart(r, SkinName, VisualState == 1 ? 2 : VisualState == 2 ? 3 : 0);
  if (!Caption().empty()) {
    const int w = engine.TextWidth(Caption());
    engine.TextOut((r.Right - r.Left - w) / 2 + r.Left + 1, r.Top + 7, Caption(), clBlack);
  }
}

void TPzGUIButton::MouseEnter() {
  TPzGUIControl::MouseEnter();
  VisualState = 1;
  Invalidate();
}

void TPzGUIButton::MouseLeave() {
  TPzGUIControl::MouseLeave();
  VisualState = 0;
  Invalidate();
}

void TPzGUIButton::MouseEvent(TPoint point, uint8_t kind, uint8_t button, uint8_t shift) {
  TPzGUIControl::MouseEvent(point, kind, button, shift);
  if (kind == kGUIMouseDown && OnClick) {
    // The click may free the button with the window it sits on (a confirmation that ends
    // the game): the handler runs from a copy and nothing here touches the button after it.
    const TNotifyEvent handler = OnClick;
    handler(this);
  }
}
