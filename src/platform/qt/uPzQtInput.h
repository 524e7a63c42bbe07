#pragma once

#include <qnamespace.h>
#include <cstdint>

#include "uPzHostServices.h"

/// The virtual-key code of a Qt key (letters and digits as their upper-case ASCII code,
/// 27 Escape, 13 Return, 37..40 arrows, 112.. F1..); 0 for keys without one. A key of the
/// numeric keypad (Qt::KeypadModifier) gives the keypad's own codes, 96..105 for its digits
/// and 106..111 for its operators, whether number lock made it a digit or, say, End.
uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// Shift, Alt and Ctrl from the modifiers, and the held mouse buttons.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
/// False for buttons the host events do not report (back, forward...).
bool MouseButtonFromQt(Qt::MouseButton qtButton, TMouseButton &button);
