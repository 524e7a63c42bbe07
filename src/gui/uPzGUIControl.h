#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "uPzComponent.h"
#include "uPzGeometry.h"
#include "uPzGUIObject.h"

class IPzGUIApplication;

/// A visual control of the game-GUI tree: geometry in its parent's coordinates,
/// visibility, enabling, an active (focused) child, painting into the graphic engine's
/// buffer and the routing of mouse and key input (codes in uPzGUIInput.h).
class TPzGUIControl : public TPzGUIObject {
public:
  using TKeyEvent =
      std::function<void(TObject *sender, uint16_t key, uint8_t kind, uint8_t shift)>;

  using TPzGUIObject::TPzGUIObject;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  // ---- list upkeep ----
  /// The first child added while no child is active becomes active.
  void ChildAdded(int index, TPzGUIObject *child) override;
  /// Removing the active child activates the first visible and enabled one.
  void ChildRemoved(int index, TPzGUIObject *child) override;
  void MoveChildToFront(int index) override;
  void MoveChildToBack(int index) override;
  void InitObject() override;

  // ---- hooks, in this order ----
  /// After Visible became false: a parent whose active child this is picks another;
  /// then Invalidate.
  virtual void DoHide();
  /// After Visible became true: a parent without an active child picks one; then
  /// Invalidate.
  virtual void DoShow();
  virtual void DoEnable();
  virtual void DoDisable();
  /// From SetPosition, before OnMove.
  virtual void DoMove();
  /// Tells every child (ParentResized).
  virtual void DoResize();
  /// Asks for a repaint: climbs to the root, which repaints the whole tree (once, when
  /// its paint batch closes, while one is open).
  virtual void Invalidate();
  /// Opens a paint batch on the root: the repaints asked for until the outermost batch
  /// closes are made as one, then. Steps that change several controls in a row (a game's
  /// start) so paint the tree once instead of once a change.
  void BeginPaintBatch() { ++FPaintBatch; }
  /// Closes a paint batch; the last one to close repaints the tree if a repaint was
  /// asked for meanwhile.
  void EndPaintBatch();
  /// Draws the control's own content.
  virtual void Paint();
  virtual void MouseEnter();
  virtual void MouseLeave();
  /// Runs on the control that SetActiveIndex makes active.
  virtual void DoActivate();
  virtual void ParentResized();
  virtual std::string GetSkinName();
  /// 4 disabled, 1 under the mouse, 3 focused, else 0.
  virtual uint8_t GetDrawState();
  virtual TRect GetClientRect();
  /// Paint, when the engine accepts the draw state.
  virtual void PaintSelf(TPoint origin);
  /// After PaintSelf, before the children.
  virtual void PaintOverlay(TPoint origin);
  /// The control and its visible children, bottom of the z-order first, inside one
  /// engine drawing bracket.
  virtual void PaintTree(TPoint origin);
  /// (Left, Top, Left + Width, Top + Height) in the parent's coordinates.
  virtual TRect GetBoundsRect();
  /// The bounds, cut to the parent's client area when the parent is a control.
  virtual TRect GetVisibleRect();
  /// The bounds in the coordinates of the engine's buffer.
  virtual TRect GetScreenRect();
  /// Whether point (parent's coordinates) lies on the control, right and bottom edges
  /// included.
  virtual bool HitTest(TPoint point);
  /// The control's own mouse handler; point in its own coordinates.
  virtual void MouseEvent(TPoint point, uint8_t kind, uint8_t button, uint8_t shift);
  /// The control's own key handler.
  virtual void KeyEvent(uint16_t key, uint8_t kind, uint8_t shift);
  virtual void BringToFront();
  virtual void SendToBack();
  /// Makes this the active child of its parent, and so on up to the root.
  virtual void SetFocus();

  // ---- state ----
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetWidth(int value) { SetSize(value, FHeight); }
  void SetHeight(int value) { SetSize(FWidth, value); }
  /// Moves without a repaint; DoMove, then OnMove.
  void SetPosition(TPoint point);
  /// SetPosition when (x, y) differs from the position.
  void MoveTo(int x, int y);
  /// Stores a new size and runs DoResize; no repaint at this level.
  void SetSize(int width, int height);
  const std::string &Caption() const { return FCaption; }
  /// Invalidates.
  void SetCaption(const std::string &value);
  bool MouseInside() const { return FMouseInside; }
  TPoint PaintOrigin() const { return FPaintOrigin; }
  int ActiveIndex() const { return FActiveIndex; }
  /// Stores index; DoActivate runs on that child, or on this control for -1.
  void SetActiveIndex(int index);
  /// Bit 0: the control takes part in mouse routing.
  uint8_t MouseOptions = 0;
  IPzGUIApplication *Application() const { return FApplication; }
  void SetApplication(IPzGUIApplication *application) { FApplication = application; }
  TPzGUIControl *HoverChild() const;

  /// The parent when it is a control.
  TPzGUIControl *ParentControl() const;
  /// The child at index when it is a control.
  TPzGUIControl *ChildControl(int index) const;
  /// The lowest index of a visible and enabled control child, -1 for none.
  int FirstActivatableIndex() const;
  void UpdateActiveIndex() { FActiveIndex = FirstActivatableIndex(); }
  /// Whether this control is the active child of a focused parent control. Under a
  /// parentless root nothing is focused.
  bool IsFocused() const;

  /// Routes a mouse event from this control down the tree; point in this control's own
  /// coordinates.
  void DispatchMouse(TPoint point, uint8_t kind, uint8_t button, uint8_t shift);
  /// Gives a key to the active child, or to this control and OnKey.
  void DispatchKey(uint16_t key, uint8_t kind, uint8_t shift);
  /// Passes a message to the application when one is set.
  void SendAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam);
  /// Frees the children and repaints.
  void Clear();

  TNotifyEvent OnShow, OnHide, OnMove, OnMouseEnter, OnMouseLeave;
  TKeyEvent OnKey;

private:
  /// Routes to child: into its subtree when it has children, else to its own handler.
  static void RouteTo(TPzGUIControl &child, TPoint point, uint8_t kind, uint8_t button,
                      uint8_t shift);
  void SetHoverChild(TPzGUIControl *child);

  bool FVisible = false;
  bool FEnabled = false;
  int FLeft = 0;
  int FTop = 0;
  bool FMouseInside = false;
  int FWidth = 0;
  int FHeight = 0;
  TPoint FPaintOrigin;
  int FPaintBatch = 0;
  bool FPaintDue = false;
  std::string FCaption;
  int FActiveIndex = 0;
  IPzGUIApplication *FApplication = nullptr;
  TPzGUIControl *FHoverChild = nullptr;
};
