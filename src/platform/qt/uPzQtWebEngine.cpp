#include "uPzQtWebEngine.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>
#include <string>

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

void PrepareWebEngine() {
  const char *current = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  std::string flags = current ? current : "";
  if (geteuid() == 0)
    AddFlag(flags, "--no-sandbox");
  if (!HasRenderNode())
    AddFlag(flags, "--disable-gpu");
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
