#pragma once

#include <cstdint>

// Input codes of the game-GUI tree: the games application turns host events into these
// and hands them to the root control.

/// Mouse event kinds.
constexpr uint8_t kGUIMouseDown = 0;
constexpr uint8_t kGUIMouseUp = 1;
constexpr uint8_t kGUIMouseMove = 2;
/// The pointer entered or left the drawing area; the point is (-1, -1).
constexpr uint8_t kGUIMouseEntered = 5;
constexpr uint8_t kGUIMouseLeft = 6;
/// One step of the wheel at the point; the button code gives its direction
/// (kGUIWheelUp ...), the shift bits the keys held.
constexpr uint8_t kGUIMouseWheel = 7;
/// A pinch at the point: the button code b zooms by exp((b - 128) / 100).
constexpr uint8_t kGUIMousePinch = 8;

/// Directions of a wheel step: up (away from the user), down, left and right.
constexpr uint8_t kGUIWheelUp = 1;
constexpr uint8_t kGUIWheelDown = 2;
constexpr uint8_t kGUIWheelLeft = 3;
constexpr uint8_t kGUIWheelRight = 4;

/// Mouse buttons; a middle-button press or release also gives kGUIButtonRight.
constexpr uint8_t kGUIButtonNone = 0;
constexpr uint8_t kGUIButtonLeft = 1;
constexpr uint8_t kGUIButtonRight = 2;

/// Shift bits.
constexpr uint8_t kGUIShift = 1 << 0;
constexpr uint8_t kGUICtrl = 1 << 1;
constexpr uint8_t kGUIAlt = 1 << 2;
/// The middle button is pressed, released or held (its presses and releases still come
/// as kGUIButtonRight).
constexpr uint8_t kGUIMiddle = 1 << 3;

/// Key kinds: a key pressed or released (virtual-key code) or a character typed
/// (character code).
constexpr uint8_t kGUIKeyPressed = 0;
constexpr uint8_t kGUIKeyReleased = 1;
constexpr uint8_t kGUICharTyped = 2;

/// Virtual-key code of Escape.
constexpr uint16_t kVkEscape = 27;

/// Draw states handed to the engine's AcceptPaint.
constexpr uint8_t kDrawNormal = 0;
constexpr uint8_t kDrawHot = 1;
constexpr uint8_t kDrawPressed = 2; ///< reserved; no control enters it
constexpr uint8_t kDrawFocused = 3;
constexpr uint8_t kDrawDisabled = 4;

/// Application message of the GUI and its request to close the main window.
constexpr uint32_t kAppMessage = 1024;
constexpr int32_t kAppCloseMainWindow = 16;
