#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Start-up settings the embedded browser needs; call before the QApplication exists.

/// What the process sets before the application object is made.
struct TWebEngineStart {
  /// Environment variables to set, in order (name, value).
  std::vector<std::pair<std::string, std::string>> Environment;
  /// Qt::AA_ShareOpenGLContexts, which the browser widgets need when they draw with OpenGL.
  bool ShareOpenGLContexts = false;
};

/// The settings for a process run by root or not, on a machine with or without a render
/// node; getEnv answers the current value of a variable or null. The browser gets
/// --no-sandbox as root (its sandbox refuses to run as root). Without a render node OpenGL
/// is only a processor emulation that costs tens of megabytes as soon as a context exists:
/// the browser gets --disable-gpu, Qt Quick (which shows the pages) draws with its
/// software renderer and Qt makes no OpenGL context, on X11 or Wayland, so no OpenGL
/// driver is loaded. With a
/// render node the pages draw with OpenGL through shared contexts. Variables the user
/// has set are kept; flags are added to the user's browser flags.
TWebEngineStart WebEngineStart(bool root, bool renderNode,
                               const std::function<const char *(const char *)> &getEnv);

/// Applies WebEngineStart for this process and machine. The environment is inherited by
/// the processes this one starts; the OpenGL attribute only matters where the browser
/// itself runs (browserHere).
void PrepareWebEngine(bool browserHere = true);
