#pragma once

class TPzThemeBitmapCollection;

/// Adds the built-in theme pictures, drawn by the program: "window_top", "window_left",
/// "window_right", "window_bottom", "window_background" (a window with a blue title bar
/// 28 pixels high and a 4-pixel border), "window_buttons" (a 19 x 19 close button:
/// cells 0 normal, 2 hot, 3 pressed) and "button" (a nine-part push button).
void AddDefaultSkinItems(TPzThemeBitmapCollection &collection);
