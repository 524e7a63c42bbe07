// The game's start unit: the application object, the desktop's services, the main window
// and the event loop.
#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

#include "uGameApplication.h"
#include "uPzQtHostServices.h"
#include "uPzQtMediaDevice.h"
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
  form.FormCreate();
  if (form.Terminated())
    return 0;
  form.show();
  return QApplication::exec();
}
