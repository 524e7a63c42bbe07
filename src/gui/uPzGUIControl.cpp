/*
 * Implements the base behaviour of a control in the GUI tree: which child is active, where the
 * control lies and how it is painted. Invalidate climbs to the root, which runs PaintTree at once
 * or, inside a paint batch, when the batch closes. PaintTree goes back down, adding each control's
 * position to the origin it hands to the children. FActiveIndex is a position in the child list,
 * so reordering and removing children must keep it in step.
 */
#include "uPzGUIControl.h"

#include <algorithm>

#include "uPzGUIApplicationIntf.h"
#include "uPzGraphicEngine.h"

const TPzClassInfo &TPzGUIControl::StaticClassInfo() {
  using C = TPzGUIControl;
  static const TPzClassInfo info = PzClassInfo<C, TPzGUIObject>(
      "TPzGUIControl", {PzString<&TPzGUIObject::Name, &TPzGUIObject::SetName>("Name"),
                        PzInteger<&C::Width, &C::SetWidth>("Width"),
                        PzInteger<&C::Height, &C::SetHeight>("Height"),
                        PzString<&C::Caption, &C::SetCaption>("Caption")});
  return info;
}

// ---- list upkeep ----

void TPzGUIControl::ChildAdded(int index, TPzGUIObject *child) {
  TPzGUIObject::ChildAdded(index, child);
  if (FActiveIndex == -1)
    FActiveIndex = index;
}

void TPzGUIControl::ChildRemoved(int index, TPzGUIObject *child) {
  TPzGUIObject::ChildRemoved(index, child);
  if (child == FHoverChild)
    FHoverChild = nullptr;
  if (index == FActiveIndex)
    UpdateActiveIndex();
}

void TPzGUIControl::MoveChildToFront(int index) {
  // The active child stays active when moved. Front is index 0, which PaintTree draws last and so
  // on top.
  if (index == FActiveIndex)
    FActiveIndex = 0;
  TPzGUIObject::MoveChildToFront(index);
}

void TPzGUIControl::MoveChildToBack(int index) {
  if (index == FActiveIndex)
    FActiveIndex = ChildCount() - 1;
  TPzGUIObject::MoveChildToBack(index);
}

void TPzGUIControl::InitObject() {
  TPzGUIObject::InitObject();
  FVisible = true;
  FEnabled = true;
  // Written to the field because SetCaption would call Invalidate and so could paint during
  // initialisation.
  FCaption = std::string(ClassName());
  SetName(std::string(ClassName()));
  MouseOptions = 3;
  FHoverChild = nullptr;
}

// ---- hooks ----

void TPzGUIControl::DoHide() {
  // FVisible is already false here, so the search for a new active child passes over this one.
  if (TPzGUIControl *parent = ParentControl())
    if (parent->ActiveIndex() == parent->IndexOfChild(this))
      parent->UpdateActiveIndex();
  Invalidate();
}

void TPzGUIControl::DoShow() {
  if (TPzGUIControl *parent = ParentControl())
    if (parent->ActiveIndex() == -1)
      parent->UpdateActiveIndex();
  Invalidate();
}

void TPzGUIControl::DoEnable() {}
void TPzGUIControl::DoDisable() {}
void TPzGUIControl::DoMove() {}

void TPzGUIControl::DoResize() {
  for (int i = 0; i < ChildCount(); ++i)
    if (TPzGUIControl *child = ChildControl(i))
      child->ParentResized();
}

void TPzGUIControl::Invalidate() {
  // Only a parentless control paints. Under a parent that is not a control the request ends here.
  if (Parent()) {
    if (TPzGUIControl *parent = ParentControl())
      parent->Invalidate();
    return;
  }
  if (FPaintBatch > 0) {
    FPaintDue = true;
    return;
  }
  PaintTree(FPaintOrigin);
}

void TPzGUIControl::EndPaintBatch() {
  // After two Begins and one Invalidate, the first End lowers the count to 1 and returns; the
  // second reaches 0 and paints once. An End with no open batch does nothing.
  if (FPaintBatch == 0 || --FPaintBatch > 0 || !FPaintDue)
    return;
  // Cleared before painting, or a batch opened and closed during the paint would see the old
  // request and paint again.
  FPaintDue = false;
  PaintTree(FPaintOrigin);
}

void TPzGUIControl::Paint() {}

void TPzGUIControl::MouseEnter() {
  FMouseInside = true;
  if (OnMouseEnter)
    OnMouseEnter(this);
}

void TPzGUIControl::MouseLeave() {
  FMouseInside = false;
  if (OnMouseLeave)
    OnMouseLeave(this);
}

void TPzGUIControl::DoActivate() {}
void TPzGUIControl::ParentResized() {}

std::string TPzGUIControl::GetSkinName() { return std::string(ClassName()); }

uint8_t TPzGUIControl::GetDrawState() {
  if (!FEnabled)
    return 4;
  if (FMouseInside)
    return 1;
  if (IsFocused())
    return 3;
  return 0;
}

TRect TPzGUIControl::GetClientRect() { return {0, 0, FWidth, FHeight}; }

void TPzGUIControl::PaintSelf(TPoint) {
  if (GraphicEngine().AcceptPaint(GetDrawState()))
    Paint();
}

void TPzGUIControl::PaintOverlay(TPoint) {}

void TPzGUIControl::PaintTree(TPoint origin) {
  // Kept because Invalidate and EndPaintBatch repaint the root from this origin.
  FPaintOrigin = origin;
  const TPoint own{origin.X + FLeft, origin.Y + FTop};
  TPzCustomGraphicEngine &engine = GraphicEngine();
  engine.BeginUpdate();
  // The destructor closes the bracket even if painting throws, so BeginUpdate and EndUpdate stay
  // paired.
  struct TCloseBracket {
    TPzCustomGraphicEngine &Engine;
    ~TCloseBracket() { Engine.EndUpdate(); }
  } close{engine};
  PaintSelf(own);
  PaintOverlay(own);
  for (int i = ChildCount() - 1; i >= 0; --i)
    if (TPzGUIControl *child = ChildControl(i); child && child->Visible())
      child->PaintTree(own);
}

TRect TPzGUIControl::GetBoundsRect() { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }

TRect TPzGUIControl::GetVisibleRect() {
  TRect r = GetBoundsRect();
  // Only the direct parent cuts the bounds. In a parent 100 wide, Left -5 and Width 20 give a span
  // from 0 to 15.
  if (TPzGUIControl *parent = ParentControl())
    r = IntersectRect(r, parent->GetClientRect());
  return r;
}

TRect TPzGUIControl::GetScreenRect() {
  const TRect bounds = GetBoundsRect();
  if (TPzGUIControl *parent = ParentControl()) {
    const TRect p = parent->GetScreenRect();
    return OffsetRect(bounds, p.Left, p.Top);
  }
  return bounds;
}

bool TPzGUIControl::HitTest(TPoint point) {
  const TRect b = GetBoundsRect();
  // At Left 0 and Width 10 both X 0 and X 10 hit, so two controls that touch share the edge.
  return b.Left <= point.X && point.X <= b.Right && b.Top <= point.Y && point.Y <= b.Bottom;
}

void TPzGUIControl::MouseEvent(TPoint, uint8_t, uint8_t, uint8_t) {}
void TPzGUIControl::KeyEvent(uint16_t, uint8_t, uint8_t) {}

void TPzGUIControl::BringToFront() {
  if (TPzGUIControl *parent = ParentControl())
    parent->MoveChildToFront(parent->IndexOfChild(this));
}

void TPzGUIControl::SendToBack() {
  if (TPzGUIControl *parent = ParentControl())
    parent->MoveChildToBack(parent->IndexOfChild(this));
}

void TPzGUIControl::SetFocus() {
  if (TPzGUIControl *parent = ParentControl()) {
    // Set directly, so DoActivate does not run as it would through SetActiveIndex.
    parent->FActiveIndex = parent->IndexOfChild(this);
    parent->SetFocus();
  }
}

// ---- state ----

void TPzGUIControl::SetVisible(bool value) {
  if (value == FVisible)
    return;
  // Stored before the hooks run, because they look for an active child by Visible. Showing runs
  // DoShow before OnShow; hiding runs OnHide before DoHide, so that handler runs before the parent
  // picks another active child.
  FVisible = value;
  if (value) {
    DoShow();
    if (OnShow)
      OnShow(this);
  } else {
    if (OnHide)
      OnHide(this);
    DoHide();
  }
  if (IsFocused())
    ParentControl()->UpdateActiveIndex();
}

void TPzGUIControl::SetEnabled(bool value) {
  if (value == FEnabled)
    return;
  FEnabled = value;
  if (value)
    DoEnable();
  else
    DoDisable();
}

void TPzGUIControl::SetPosition(TPoint point) {
  FLeft = point.X;
  FTop = point.Y;
  DoMove();
  if (OnMove)
    OnMove(this);
}

void TPzGUIControl::MoveTo(int x, int y) {
  // Staying in place fires neither DoMove nor OnMove, unlike a direct SetPosition.
  if (x != FLeft || y != FTop)
    SetPosition({x, y});
}

void TPzGUIControl::SetSize(int width, int height) {
  if (width == FWidth && height == FHeight)
    return;
  FWidth = width;
  FHeight = height;
  DoResize();
}

void TPzGUIControl::SetCaption(const std::string &value) {
  FCaption = value;
  Invalidate();
}

void TPzGUIControl::SetActiveIndex(int index) {
  FActiveIndex = index;
  if (index == -1)
    DoActivate();
  else if (TPzGUIControl *child = ChildControl(index))
    child->DoActivate();
}

TPzGUIControl *TPzGUIControl::HoverChild() const {
  // Only a child still listed is used: a hover child may have left or been freed.
  return FHoverChild && IndexOfChild(FHoverChild) >= 0 ? FHoverChild : nullptr;
}

TPzGUIControl *TPzGUIControl::ParentControl() const {
  // Null both without a parent and under a parent that is not a control.
  return dynamic_cast<TPzGUIControl *>(Parent());
}

TPzGUIControl *TPzGUIControl::ChildControl(int index) const {
  return dynamic_cast<TPzGUIControl *>(GetChild(index));
}

int TPzGUIControl::FirstActivatableIndex() const {
  for (int i = 0; i < ChildCount(); ++i)
    if (TPzGUIControl *child = ChildControl(i); child && child->Visible() && child->Enabled())
      return i;
  return -1;
}

bool TPzGUIControl::IsFocused() const {
  TPzGUIControl *parent = ParentControl();
  return parent && parent->ActiveIndex() == parent->IndexOfChild(this) && parent->IsFocused();
}

void TPzGUIControl::SendAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) {
  if (FApplication)
    FApplication->SendAppMessage(msg, wParam, lParam);
}

void TPzGUIControl::Clear() {
  // Dropped first, so that it does not point at a freed child while the list is cleared.
  FHoverChild = nullptr;
  ClearChildren();
  Invalidate();
}
