// The game's start unit: the application object, the desktop's services, the main window
// and the event loop.
#include <QApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "uGameApplication.h"
#include "uPzQtHostServices.h"
#include "uPzQtMediaDevice.h"
#include "uPzQtSignalWatch.h"
#include "uPzQtTextRasterizer.h"
#include "uPzQtWebEngine.h"
#include "uPzVersion.h"
#include "ufrmMain.h"


int main(int argc, char **argv) {
  // Answered before anything needs a display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("jigsaw %s\n", kPzVersion);
    return 0;
  }
  // The page host (jigsaw-pages) inherits the browser's flags; the same settings keep OpenGL out of
  // the game itself where it would only be emulated.
  PrepareWebEngine(false);
  TGameApplication app(argc, argv);
  QApplication::setApplicationName("Quellmora Jigsaw");
  InstallQtHostServices();
  TPzQtMediaDevice::Install();
  // Captions and texts drawn on the playing surface (preview window, in-game boxes).
  static TPzQtTextRasterizer textRasterizer;
  SetTextRasterizer(&textRasterizer);

  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  TfrmMain form(arguments);
  // Asked to end (by the session, the terminal or kill), the game in progress is kept.
  // The watch goes before the window does.
  TPzQtSignalWatch endSignals({SIGTERM, SIGINT, SIGHUP});
  endSignals.OnSignal = [&form](int signal) { form.EndBySignal(signal); };
  form.FormCreate();
  if (form.Terminated() || form.EndingBySignal())
    return 0;
  form.show();
  return QApplication::exec();
}
