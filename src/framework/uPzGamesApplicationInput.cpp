// The client area of the games application: its host input turned into GUI codes and
// routed through the GUI tree, then handed to the handlers the control had before.

#include "uPzAppControlItems.h"
#include "uPzGUIControl.h"
#include "uPzGUIInput.h"
#include "uPzGamesApplication.h"

uint8_t GUIShiftBits(TShiftState shift) {
  uint8_t bits = 0;
  if (shift & ssShift)
    bits |= kGUIShift;
  if (shift & ssCtrl)
    bits |= kGUICtrl;
  if (shift & ssAlt)
    bits |= kGUIAlt;
  return bits;
}

uint8_t GUIButton(TMouseButton button) {
  return button == TMouseButton::mbLeft ? kGUIButtonLeft : kGUIButtonRight;
}

uint8_t GUIMoveButtons(TShiftState shift) {
  if (shift & ssRight)
    return kGUIButtonRight;
  if (shift & ssLeft)
    return kGUIButtonLeft;
  return kGUIButtonNone;
}

void TPzCustomGamesApplication::SetClientArea(IPaintBoxHost *control) {
  if (control == FClientArea)
    return;
  if (IPaintBoxHost *old = FClientArea) {
    old->OnMouseDown = std::move(FSavedMouseDown);
    old->OnMouseUp = std::move(FSavedMouseUp);
    old->OnMouseMove = std::move(FSavedMouseMove);
    old->OnKeyPress = std::move(FSavedKeyPress);
    old->OnKeyDown = std::move(FSavedKeyDown);
    old->OnMouseEnter = std::move(FSavedMouseEnter);
    old->OnMouseLeave = std::move(FSavedMouseLeave);
  }
  FSavedMouseDown = nullptr;
  FSavedMouseUp = nullptr;
  FSavedMouseMove = nullptr;
  FSavedKeyPress = nullptr;
  FSavedKeyDown = nullptr;
  FSavedMouseEnter = nullptr;
  FSavedMouseLeave = nullptr;
  FClientArea = control;
  if (control) {
    FSavedMouseDown = std::move(control->OnMouseDown);
    control->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
      ClientMouseDown(b, s, x, y);
    };
    FSavedMouseUp = std::move(control->OnMouseUp);
    control->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) {
      ClientMouseUp(b, s, x, y);
    };
    FSavedMouseMove = std::move(control->OnMouseMove);
    control->OnMouseMove = [this](TShiftState s, int x, int y) { ClientMouseMove(s, x, y); };
    FSavedKeyPress = std::move(control->OnKeyPress);
    control->OnKeyPress = [this](char &key) { ClientKeyPress(key); };
    FSavedKeyDown = std::move(control->OnKeyDown);
    control->OnKeyDown = [this](uint16_t &key, TShiftState s) { ClientKeyDown(key, s); };
    FSavedMouseEnter = std::move(control->OnMouseEnter);
    control->OnMouseEnter = [this] { ClientMouseEnter(); };
    FSavedMouseLeave = std::move(control->OnMouseLeave);
    control->OnMouseLeave = [this] { ClientMouseLeave(); };
  }
  PropertyChanged("ClientArea", int64_t(reinterpret_cast<intptr_t>(control)));
}

void TPzCustomGamesApplication::ClientMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (FRoot)
    FRoot->DispatchMouse({x, y}, kGUIMouseDown, GUIButton(button), GUIShiftBits(shift));
  if (FSavedMouseDown)
    FSavedMouseDown(button, shift, x, y);
}

void TPzCustomGamesApplication::ClientMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (FRoot)
    FRoot->DispatchMouse({x, y}, kGUIMouseUp, GUIButton(button), GUIShiftBits(shift));
  if (FSavedMouseUp)
    FSavedMouseUp(button, shift, x, y);
}

void TPzCustomGamesApplication::ClientMouseMove(TShiftState shift, int x, int y) {
  // A handler of the pointer message may take the move for itself by changing x.
  const int offeredX = x;
  int32_t mx = x, my = y;
  HandleAppMessage(kAppPointerMove, mx, my);
  x = mx;
  y = my;
  if (x == offeredX && FRoot)
    FRoot->DispatchMouse({x, y}, kGUIMouseMove, GUIMoveButtons(shift), GUIShiftBits(shift));
  if (FSavedMouseMove)
    FSavedMouseMove(shift, x, y);
}

void TPzCustomGamesApplication::ClientKeyPress(char &key) {
  bool repaint = false;
  FControlItems->KeyPress(key, repaint);
  if (FRoot)
    FRoot->DispatchKey(uint16_t(static_cast<unsigned char>(key)), kGUICharTyped, 0);
  if (FSavedKeyPress)
    FSavedKeyPress(key);
  if (repaint && FClientArea)
    FClientArea->Invalidate();
}

void TPzCustomGamesApplication::ClientKeyDown(uint16_t &key, TShiftState shift) {
  if (FRoot)
    FRoot->DispatchKey(key, kGUIKeyPressed, GUIShiftBits(shift));
  if (FSavedKeyDown)
    FSavedKeyDown(key, shift);
}

void TPzCustomGamesApplication::ClientMouseEnter() {
  if (FRoot)
    FRoot->DispatchMouse({-1, -1}, kGUIMouseEntered, kGUIButtonNone, 0);
}

void TPzCustomGamesApplication::ClientMouseLeave() {
  if (FRoot)
    FRoot->DispatchMouse({-1, -1}, kGUIMouseLeft, kGUIButtonNone, 0);
}
