#include "uPzQtWebEngine.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

#include <unistd.h>

namespace {

void AddFlag(std::string &flags, const std::string &flag) {
  if ((" " + flags + " ").find(" " + flag + " ") != std::string::npos)
    return;
  if (!flags.empty())
    flags += ' ';
  flags += flag;
}

bool HasRenderNode() {
  return !QDir("/dev/dri").entryList({"renderD*"}, QDir::System).isEmpty();
}

} // namespace

TWebEngineStart WebEngineStart(bool root, bool renderNode,
                               const std::function<const char *(const char *)> &getEnv) {
  TWebEngineStart start;
  const char *current = getEnv("QTWEBENGINE_CHROMIUM_FLAGS");
  std::string flags = current ? current : "";
  if (root)
    AddFlag(flags, "--no-sandbox");
  if (!renderNode)
    AddFlag(flags, "--disable-gpu");
  start.Environment.emplace_back("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  if (renderNode) {
    start.ShareOpenGLContexts = true;
    return start;
  }
  // The browser library asks for a shared OpenGL context when the application object is
  // made; without OpenGL in the window system plugin that request costs nothing. X11 and
  // Wayland each have their plugin's switch; on Wayland the windows are then drawn into
  // shared memory (Qt names the integration it cannot load once).
  if (!getEnv("QT_XCB_GL_INTEGRATION"))
    start.Environment.emplace_back("QT_XCB_GL_INTEGRATION", "none");
  if (!getEnv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"))
    start.Environment.emplace_back("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
  if (!getEnv("QT_QUICK_BACKEND"))
    start.Environment.emplace_back("QT_QUICK_BACKEND", "software");
  return start;
}

void PrepareWebEngine(bool browserHere) {
  const TWebEngineStart start =
      WebEngineStart(geteuid() == 0, HasRenderNode(), [](const char *name) { return std::getenv(name); });
  for (const auto &[name, value] : start.Environment)
    setenv(name.c_str(), value.c_str(), 1);
  if (start.ShareOpenGLContexts && browserHere)
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
