#pragma once

#include "uPzGUIButton.h"

/// A movable window drawn from the skin frame "window", 300 x 210 at first, with a
/// caption title and a close button that hides it. Dragging draws it with a drop shadow;
/// Escape asks the application to close the main window.
class TPzGUIForm : public TPzGUIControl {
public:
  using TPzGUIControl::TPzGUIControl;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  void InitObject() override;
  /// Inherited; the close button keeps to the top-right corner (Width - 27, 4).
  void DoResize() override;
  void Paint() override;
  void MouseEnter() override;
  void MouseLeave() override;
  std::string GetSkinName() override { return "window"; }
  /// Press starts a drag, release ends it, a move with the left button drags.
  void MouseEvent(TPoint point, uint8_t kind, uint8_t button, uint8_t shift) override;
  void KeyEvent(uint16_t key, uint8_t kind, uint8_t shift) override;

  /// Visible and the active child of its parent.
  void Show();
  void Hide() { SetVisible(false); }

  bool Dragging() const { return FDragging; }
  TPoint DragStart() const { return FDragStart; }
  TPzGUIButton *CloseButton() const { return FCloseButton; }

private:
  TPoint FDragStart;
  bool FDragging = false;
  TPzGUIButton *FCloseButton = nullptr;
};
