#include "uPzQtWindowSystem.h"

#include <QGuiApplication>

TWindowSystem WindowSystemOf(QStringView platformName) {
  if (platformName == u"xcb")
    return {true, true, true};
  // "wayland", "wayland-egl" and the other Wayland plugins.
  if (platformName.startsWith(u"wayland"))
    return {false, false, false};
  // Platforms without a window system of their own (offscreen, minimal) keep the places
  // and shapes they are given and know only this process's windows.
  return {true, true, false};
}

TWindowSystem CurrentWindowSystem() { return WindowSystemOf(QGuiApplication::platformName()); }
