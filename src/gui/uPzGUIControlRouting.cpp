// Routing of mouse and key input down the game-GUI tree.

#include "uPzGUIControl.h"
#include "uPzGUIInput.h"

// The point arrives in this control's coordinates and leaves in the child's: (50, 40) for a child
// at (30, 10) becomes (20, 30). A child with children routes it on the same way; the descent ends
// at a leaf.
void TPzGUIControl::RouteTo(TPzGUIControl &child, TPoint point, uint8_t kind, uint8_t button,
                            uint8_t shift) {
  const TPoint p{point.X - child.Left(), point.Y - child.Top()};
  if (child.ChildCount() > 0)
    child.DispatchMouse(p, kind, button, shift);
  else
    child.MouseEvent(p, kind, button, shift);
}

// FHoverChild is set before the notices, and the old child hears of the leave before the new one
// hears of the enter. An unchanged child gets neither.
void TPzGUIControl::SetHoverChild(TPzGUIControl *child) {
  TPzGUIControl *previous = HoverChild();
  if (child == previous)
    return;
  FHoverChild = child;
  if (previous)
    previous->MouseLeave();
  if (child)
    child->MouseEnter();
}

void TPzGUIControl::DispatchMouse(TPoint point, uint8_t kind, uint8_t button, uint8_t shift) {
  if (!FEnabled)
    return;

  TPzGUIControl *active = ChildControl(FActiveIndex);
  if (active && !active->Visible()) {
    SetActiveIndex(FirstActivatableIndex());
    active = ChildControl(FActiveIndex);
  }

  // The active child gets every move, wherever the pointer is: a window being dragged
  // keeps following it.
  if (active && kind == kGUIMouseMove) {
    RouteTo(*active, point, kind, button, shift);
    return;
  }

  for (int i = 0; i < ChildCount(); ++i) {
    TPzGUIControl *child = ChildControl(i);
    if (!child || !(child->MouseOptions & 1) || !child->Visible() || !child->Enabled())
      continue;
    // These kinds carry no real position, so MouseInside picks the child instead of HitTest:
    // entering goes to the first child not yet inside, leaving to the first still inside.
    if (kind == kGUIMouseEntered || kind == kGUIMouseLeft) {
      if (child->MouseInside() == (kind == kGUIMouseLeft)) {
        child->MouseEvent(point, kind, button, shift);
        return;
      }
      continue;
    }
    if (!child->HitTest(point))
      continue;
    // A hover change gets here only with no active child, as moves were otherwise handed over
    // above.
    if (kind == kGUIMouseDown)
      SetActiveIndex(i);
    else if (kind == kGUIMouseMove)
      SetHoverChild(child);
    RouteTo(*child, point, kind, button, shift);
    return;
  }

  // Nothing was hit: a move ends the hover, and a press leaves no child active.
  if (kind == kGUIMouseMove)
    SetHoverChild(nullptr);
  else if (kind == kGUIMouseDown)
    SetActiveIndex(-1);
  MouseEvent(point, kind, button, shift);
}

void TPzGUIControl::DispatchKey(uint16_t key, uint8_t kind, uint8_t shift) {
  if (TPzGUIControl *active = ChildControl(FActiveIndex)) {
    active->KeyEvent(key, kind, shift);
    return;
  }
  KeyEvent(key, kind, shift);
  if (OnKey)
    OnKey(this, key, kind, shift);
}
