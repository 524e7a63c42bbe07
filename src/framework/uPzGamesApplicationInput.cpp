// The client area of the games application: its host input turned into GUI codes and
// routed through the GUI tree, then handed to the handlers the control had before.

#include <algorithm>
#include <cmath>

#include "uPzAppControlItems.h"
#include "uPzGUIControl.h"
#include "uPzGUIInput.h"
#include "uPzGamesApplication.h"

// The bits are independent, so Shift with Alt gives 1 + 4 = 5. Held mouse buttons are left out
// here; the two helpers below add the middle one.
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

// The middle button also gets the right-button code, so a receiver tells the two apart by the
// kGUIMiddle bit.
uint8_t GUIButton(TMouseButton button) {
  return button == TMouseButton::mbLeft ? kGUIButtonLeft : kGUIButtonRight;
}

/// The shift bits of a press or release: the middle button is told by its own bit.
uint8_t GUIButtonShiftBits(TMouseButton button, TShiftState shift) {
  // The bit follows the button that changed, not the held ones: pressing left while the middle
  // button is down does not set it.
  return uint8_t(GUIShiftBits(shift) | (button == TMouseButton::mbMiddle ? kGUIMiddle : 0));
}

/// The shift bits of a move: a held middle button is told by its own bit.
uint8_t GUIMoveShiftBits(TShiftState shift) {
  return uint8_t(GUIShiftBits(shift) | ((shift & ssMiddle) ? kGUIMiddle : 0));
}

// Right is tested first, so a drag with both buttons held counts as a right drag. The middle
// button alone gives kGUIButtonNone and shows only in the shift bits.
uint8_t GUIMoveButtons(TShiftState shift) {
  if (shift & ssRight)
    return kGUIButtonRight;
  if (shift & ssLeft)
    return kGUIButtonLeft;
  return kGUIButtonNone;
}

// Setting the same control again returns early, which keeps the wheel and pinch remainders and
// sends no property change.
void TPzCustomGamesApplication::SetClientArea(IPaintBoxHost *control) {
  if (control == FClientArea)
    return;
  // The old control must get its handlers back before the saved ones are overwritten below.
  // Whatever was put into its slots since the hooking is replaced by this.
  if (IPaintBoxHost *old = FClientArea) {
    old->OnMouseDown = std::move(FSavedMouseDown);
    old->OnMouseUp = std::move(FSavedMouseUp);
    old->OnMouseMove = std::move(FSavedMouseMove);
    old->OnKeyPress = std::move(FSavedKeyPress);
    old->OnKeyDown = std::move(FSavedKeyDown);
    old->OnKeyUp = std::move(FSavedKeyUp);
    old->OnMouseWheel = std::move(FSavedMouseWheel);
    old->OnZoomGesture = std::move(FSavedZoomGesture);
    old->OnMouseEnter = std::move(FSavedMouseEnter);
    old->OnMouseLeave = std::move(FSavedMouseLeave);
  }
  // A moved-from std::function has an unspecified value, so each one is emptied explicitly; the
  // tests before the calls rely on that.
  FSavedMouseDown = nullptr;
  FSavedMouseUp = nullptr;
  FSavedMouseMove = nullptr;
  FSavedKeyPress = nullptr;
  FSavedKeyDown = nullptr;
  FSavedKeyUp = nullptr;
  FSavedMouseWheel = nullptr;
  FSavedZoomGesture = nullptr;
  // Remainders collected on the former control must not complete a step on the new one.
  FWheelX = FWheelY = 0;
  FPinch = 0;
  FSavedMouseEnter = nullptr;
  FSavedMouseLeave = nullptr;
  FClientArea = control;
  if (control) {
    // Each handler is saved before its slot is replaced. In the other order the saved handler
    // would be our own lambda, and the first event would call itself without end.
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
    FSavedKeyUp = std::move(control->OnKeyUp);
    control->OnKeyUp = [this](uint16_t &key, TShiftState s) { ClientKeyUp(key, s); };
    FSavedMouseWheel = std::move(control->OnMouseWheel);
    control->OnMouseWheel = [this](TShiftState s, int x, int y, int dx, int dy) { ClientMouseWheel(s, x, y, dx, dy); };
    FSavedZoomGesture = std::move(control->OnZoomGesture);
    control->OnZoomGesture = [this](double factor, int x, int y) { ClientZoomGesture(factor, x, y); };
    FSavedMouseEnter = std::move(control->OnMouseEnter);
    control->OnMouseEnter = [this] { ClientMouseEnter(); };
    FSavedMouseLeave = std::move(control->OnMouseLeave);
    control->OnMouseLeave = [this] { ClientMouseLeave(); };
  }
  // Sent last, when the fields and hooks already belong to the new control.
  PropertyChanged("ClientArea", int64_t(reinterpret_cast<intptr_t>(control)));
}

// The tree comes first, if there is one yet. The saved handler then runs whatever the tree did
// with the press, with the host's own button and shift values.
void TPzCustomGamesApplication::ClientMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (FRoot)
    FRoot->DispatchMouse({x, y}, kGUIMouseDown, GUIButton(button), GUIButtonShiftBits(button, shift));
  if (FSavedMouseDown)
    FSavedMouseDown(button, shift, x, y);
}

void TPzCustomGamesApplication::ClientMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (FRoot)
    FRoot->DispatchMouse({x, y}, kGUIMouseUp, GUIButton(button), GUIButtonShiftBits(button, shift));
  if (FSavedMouseUp)
    FSavedMouseUp(button, shift, x, y);
}

void TPzCustomGamesApplication::ClientMouseMove(TShiftState shift, int x, int y) {
  // A handler of the pointer message may take the move for itself by changing x.
  const int offeredX = x;
  // The message takes its values by reference, so copies are passed and then read back.
  int32_t mx = x, my = y;
  HandleAppMessage(kAppPointerMove, mx, my);
  x = mx;
  y = my;
  // Only x decides: a handler that turns x = 50 into -1 keeps the move from the tree, while a
  // changed y alone is still dispatched, with the new y. The saved handler gets the changed
  // position in both cases.
  if (x == offeredX && FRoot)
    FRoot->DispatchMouse({x, y}, kGUIMouseMove, GUIMoveButtons(shift), GUIMoveShiftBits(shift));
  if (FSavedMouseMove)
    FSavedMouseMove(shift, x, y);
}

void TPzCustomGamesApplication::ClientKeyPress(char &key) {
  bool repaint = false;
  FControlItems->KeyPress(key, repaint);
  // The cast through unsigned char prevents sign extension: where char is signed, byte 0xE9 would
  // otherwise arrive as 0xFFE9.
  if (FRoot)
    FRoot->DispatchKey(uint16_t(static_cast<unsigned char>(key)), kGUICharTyped, 0);
  if (FSavedKeyPress)
    FSavedKeyPress(key);
  // The repaint waits until the handlers have run, and the area is tested then because one of them
  // may have released it.
  if (repaint && FClientArea)
    FClientArea->Invalidate();
}

void TPzCustomGamesApplication::ClientKeyDown(uint16_t &key, TShiftState shift) {
  if (FRoot)
    FRoot->DispatchKey(key, kGUIKeyPressed, GUIShiftBits(shift));
  if (FSavedKeyDown)
    FSavedKeyDown(key, shift);
}

void TPzCustomGamesApplication::ClientKeyUp(uint16_t &key, TShiftState shift) {
  if (FRoot)
    FRoot->DispatchKey(key, kGUIKeyReleased, GUIShiftBits(shift));
  if (FSavedKeyUp)
    FSavedKeyUp(key, shift);
}

// Small turns add up: dy of 50 three times makes 150, which sends one step up and keeps 30. The
// two axes are counted separately.
void TPzCustomGamesApplication::ClientMouseWheel(TShiftState shift, int x, int y, int dx, int dy) {
  constexpr int kStep = 120;
  // A wheel that turns the other way forgets what was left of the other direction.
  if ((dy > 0 && FWheelY < 0) || (dy < 0 && FWheelY > 0))
    FWheelY = 0;
  if ((dx > 0 && FWheelX < 0) || (dx < 0 && FWheelX > 0))
    FWheelX = 0;
  FWheelX += dx;
  FWheelY += dy;
  const uint8_t bits = GUIShiftBits(shift);
  // One event goes out per full step, so dy = 300 from zero sends two and keeps 60. The step is
  // taken off before the dispatch and also without a root, so no backlog builds up.
  while (FWheelY >= kStep || FWheelY <= -kStep) {
    const bool up = FWheelY > 0;
    FWheelY += up ? -kStep : kStep;
    if (FRoot)
      FRoot->DispatchMouse({x, y}, kGUIMouseWheel, up ? kGUIWheelUp : kGUIWheelDown, bits);
  }
  while (FWheelX >= kStep || FWheelX <= -kStep) {
    const bool right = FWheelX > 0;
    FWheelX += right ? -kStep : kStep;
    if (FRoot)
      FRoot->DispatchMouse({x, y}, kGUIMouseWheel, right ? kGUIWheelRight : kGUIWheelLeft, bits);
  }
  // The saved handler gets the raw distances, not the whole steps.
  if (FSavedMouseWheel)
    FSavedMouseWheel(shift, x, y, dx, dy);
}

void TPzCustomGamesApplication::ClientZoomGesture(double factor, int x, int y) {
  // A factor of zero or less, or one that is not finite, would put an infinity or NaN into FPinch
  // and spoil all later sums. The saved handler still receives it.
  if (factor > 0 && std::isfinite(factor)) {
    // Hundredths of the natural logarithm, 127 at most in one event.
    FPinch += 100 * std::log(factor);
    // Logarithms turn successive factors into a sum, so 2 followed by 0.5 cancels out. A factor of
    // 1.05 adds about 4.88, which rounds to 5 steps and leaves about -0.12.
    const int steps = int(std::clamp(std::round(FPinch), -127.0, 127.0));
    if (steps != 0) {
      FPinch -= steps;
      // The steps travel in the button byte around 128: 5 is sent as 133, and the limits give 1 to
      // 255. 128 itself is not sent, as zero steps are skipped.
      if (FRoot)
        FRoot->DispatchMouse({x, y}, kGUIMousePinch, uint8_t(128 + steps), 0);
    }
    // Caps what a huge pinch leaves behind: a factor of 20 adds about 300, sends 127, and the
    // remaining 173 or so is cut to 127 for the next gesture.
    FPinch = std::clamp(FPinch, -127.0, 127.0);
  }
  if (FSavedZoomGesture)
    FSavedZoomGesture(factor, x, y);
}

// The host gives no position here, so (-1, -1) stands in for it. The control's saved handler is
// kept only to be given back.
void TPzCustomGamesApplication::ClientMouseEnter() {
  if (FRoot)
    FRoot->DispatchMouse({-1, -1}, kGUIMouseEntered, kGUIButtonNone, 0);
}

void TPzCustomGamesApplication::ClientMouseLeave() {
  if (FRoot)
    FRoot->DispatchMouse({-1, -1}, kGUIMouseLeft, kGUIButtonNone, 0);
}
