/*
 * A window that follows the mouse while dragged, hides through its close button and turns Escape
 * into an application message. InitObject builds the button and DoResize keeps it in its corner.
 * MouseEvent runs the drag through FDragStart and FDragging, and Paint passes FDragging on to the
 * frame.
 */
#include "uPzGUIForm.h"

#include "uPzGUIInput.h"
#include "uPzGraphicEngine.h"

const TPzClassInfo &TPzGUIForm::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzGUIForm, TPzGUIControl>("TPzGUIForm");
  return info;
}

void TPzGUIForm::InitObject() {
  TPzGUIControl::InitObject();
  FDragging = false;
  FCloseButton = NewGUI<TPzGUIButton>(this);
  FCloseButton->SkinName = "window_buttons";
  FCloseButton->SetSize(19, 19);
  FCloseButton->SetCaption("");
  FCloseButton->OnClick = [this](TObject *) { Hide(); };
  FCloseButton->MoveTo(173, 4);
  SetSize(300, 210);
  MoveTo(0, 0);
}

void TPzGUIForm::DoResize() {
  TPzGUIControl::DoResize();
  // The button is null until InitObject has made it. A width of 300 puts it at x = 273.
  if (FCloseButton)
    FCloseButton->MoveTo(Width() - 27, 4);
}

void TPzGUIForm::Paint() {
  TPzCustomGraphicEngine &engine = GraphicEngine();
  const TRect r = GetBoundsRect();
  engine.DrawSkinFrame(r, "window", FDragging);
  // Black text first, then white one pixel up and left, which leaves a dark edge.
  engine.TextOut(r.Left + 15, r.Top + 8, Caption(), clBlack);
  engine.TextOut(r.Left + 14, r.Top + 7, Caption(), clWhite);
}

void TPzGUIForm::MouseEnter() {
  TPzGUIControl::MouseEnter();
  FDragging = false;
}

void TPzGUIForm::MouseLeave() {
  TPzGUIControl::MouseLeave();
  FDragging = false;
}

void TPzGUIForm::MouseEvent(TPoint point, uint8_t kind, uint8_t button, uint8_t shift) {
  TPzGUIControl::MouseEvent(point, kind, button, shift);
  // Parent coordinates stay put while the form moves. Pressed at local (10, 5) in a form at (100,
  // 50), the start is (110, 55); a move to (114, 55) shifts the form to (104, 50).
  const TPoint p{point.X + Left(), point.Y + Top()};
  if (kind == kGUIMouseDown) {
    FDragStart = p;
    FDragging = true;
  } else if (kind == kGUIMouseUp) {
    FDragging = false;
    Invalidate();
  } else if (kind == kGUIMouseMove && button == kGUIButtonLeft && FDragging) {
    if (p == FDragStart)
      return;
    MoveTo(Left() + p.X - FDragStart.X, Top() + p.Y - FDragStart.Y);
    FDragStart = p;
    Invalidate();
  }
}

void TPzGUIForm::KeyEvent(uint16_t key, uint8_t kind, uint8_t shift) {
  TPzGUIControl::KeyEvent(key, kind, shift);
  if (key == kVkEscape && kind == kGUIKeyPressed) {
    int32_t wParam = kAppCloseMainWindow, lParam = 0;
    SendAppMessage(kAppMessage, wParam, lParam);
  }
}

void TPzGUIForm::Show() {
  SetVisible(true);
  if (TPzGUIControl *parent = ParentControl())
    parent->SetActiveIndex(parent->IndexOfChild(this));
}
