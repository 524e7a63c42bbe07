#pragma once

// What the window system lets the game do with its top-level windows. X11 lets a program
// place its windows, cut a window to a region and name a window of another process as a
// window's parent. Wayland leaves the placing to the compositor, takes a window's region
// only as the part that receives input, and gives a program no name for another
// program's window.

#include <QStringView>

struct TWindowSystem {
  /// Moving a top-level window places it on the screen.
  bool PlacesWindows = true;
  /// A window's region cuts away what lies outside it; otherwise what lies outside still
  /// shows and the window has to be transparent there.
  bool RegionCutsPicture = true;
  /// A window of another process can be named as a window's transient parent.
  bool ForeignParents = false;
};

/// The window system behind a Qt platform plugin name ("xcb", "wayland", "offscreen").
TWindowSystem WindowSystemOf(QStringView platformName);
/// The window system this process shows its windows on.
TWindowSystem CurrentWindowSystem();
