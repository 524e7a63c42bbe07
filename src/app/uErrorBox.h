#pragma once

// The standard error box: an error that escapes a command, an event handler or a step of
// the window's start and end is shown to the player, and the program goes on.

#include <functional>
#include <string>

/// Shows the error in flight (call it inside a catch block) in the standard error box,
/// captioned with the application's name.
void ShowCurrentErrorBox();

/// Runs action; an error that escapes it is shown in the standard error box. False when
/// it failed.
bool RunGuarded(const std::function<void()> &action);
