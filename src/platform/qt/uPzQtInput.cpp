/*
 * Translates Qt's keys, modifiers and mouse buttons into the codes and flags of the host events,
 * keeping no state between calls. For a key the keypad table is tried first when the keypad
 * modifier is set, then the letter, digit and function key ranges, then a table of single keys. A
 * result of 0 or false means that there is nothing to report.
 */
#include "uPzQtInput.h"

#include <utility>

namespace {

/// The code of a keypad key: its digit with number lock on or its second meaning with it
/// off, and the operators; 0 for keys the keypad does not have.
uint16_t KeypadKey(int qtKey) {
  // Digit 5 gives 96 + 5 = 101, the code the table below gives Key_Clear, so a key keeps its code
  // whichever way number lock stands.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return uint16_t(96 + (qtKey - Qt::Key_0));
  static constexpr std::pair<int, uint16_t> kKeys[] = {
      {Qt::Key_Insert, 96},    {Qt::Key_End, 97},     {Qt::Key_Down, 98},    {Qt::Key_PageDown, 99},
      {Qt::Key_Left, 100},     {Qt::Key_Clear, 101},  {Qt::Key_Right, 102},  {Qt::Key_Home, 103},
      {Qt::Key_Up, 104},       {Qt::Key_PageUp, 105}, {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},
      {Qt::Key_Minus, 109},    {Qt::Key_Period, 110}, {Qt::Key_Comma, 110},  {Qt::Key_Delete, 110},
      {Qt::Key_Slash, 111},
  };
  for (const auto &[qt, vk] : kKeys)
    if (qt == qtKey)
      return vk;
  return 0;
}

} // namespace

uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
  // This has to come before the general tables: Key_Plus gives 107 with the modifier and 187
  // without it. A key KeypadKey does not know, such as Enter, goes on and gets its general code,
  // 13.
  if (modifiers & Qt::KeypadModifier)
    if (const uint16_t vk = KeypadKey(qtKey))
      return vk;
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return uint16_t(qtKey);
  // The function keys are consecutive in Qt as well, so F5 gives 112 + 4 = 116.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return uint16_t(112 + (qtKey - Qt::Key_F1));
  // Several Qt keys may share a code: Backtab, which Qt sends for Shift+Tab, is reported as Tab.
  static constexpr std::pair<int, uint16_t> kKeys[] = {
      {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},
      {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},
      {Qt::Key_Control, 17},   {Qt::Key_Alt, 18},      {Qt::Key_Pause, 19},
      {Qt::Key_CapsLock, 20},  {Qt::Key_Escape, 27},   {Qt::Key_Space, 32},
      {Qt::Key_PageUp, 33},    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
      {Qt::Key_Home, 36},      {Qt::Key_Left, 37},     {Qt::Key_Up, 38},
      {Qt::Key_Right, 39},     {Qt::Key_Down, 40},     {Qt::Key_Print, 44},
      {Qt::Key_Insert, 45},    {Qt::Key_Delete, 46},   {Qt::Key_Help, 47},
      {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 187},    {Qt::Key_Equal, 187},    {Qt::Key_Comma, 188},
      {Qt::Key_Minus, 189},    {Qt::Key_Period, 190},  {Qt::Key_Slash, 191},
      {Qt::Key_NumLock, 144},  {Qt::Key_ScrollLock, 145},
  };
  for (const auto &[qt, vk] : kKeys)
    if (qt == qtKey)
      return vk;
  return 0;
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier)
    s |= ssShift;
  if (modifiers & Qt::AltModifier)
    s |= ssAlt;
  if (modifiers & Qt::ControlModifier)
    s |= ssCtrl;
  if (buttons & Qt::LeftButton)
    s |= ssLeft;
  if (buttons & Qt::RightButton)
    s |= ssRight;
  if (buttons & Qt::MiddleButton)
    s |= ssMiddle;
  return s;
}

// The button is written only when the result is true; after false it must not be read.
bool MouseButtonFromQt(Qt::MouseButton qtButton, TMouseButton &button) {
  switch (qtButton) {
  case Qt::LeftButton:
    button = TMouseButton::mbLeft;
    return true;
  case Qt::RightButton:
    button = TMouseButton::mbRight;
    return true;
  case Qt::MiddleButton:
    button = TMouseButton::mbMiddle;
    return true;
  default:
    return false;
  }
}
