// The game's start unit: the application object, the desktop's services, the main window
// and the event loop.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <exception>

#include "uPzQtHostServices.h"
#include "uPzQtMediaDevice.h"
#include "uPzQtTextRasterizer.h"
#include "uPzQtWebEngine.h"
#include "uPzVersion.h"
#include "ufrmMain.h"

namespace {

/// The application object: an error that escapes a handler is shown in the standard
/// error box and the program goes on.
class TJigsawApplication : public QApplication {
public:
  using QApplication::QApplication;

  bool notify(QObject *receiver, QEvent *event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
      QMessageBox::critical(activeWindow(), applicationName(), QString::fromUtf8(error.what()));
    } catch (...) {
      QMessageBox::critical(activeWindow(), applicationName(), "Unknown error.");
    }
    return false;
  }
};

} // namespace

int main(int argc, char **argv) {
  // Answered before anything needs a display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("jigsaw %s\n", kPzVersion);
    return 0;
  }
  // The page host (jigsaw-pages) inherits the browser's flags; the same settings keep OpenGL out of
  // the game itself where it would only be emulated.
  PrepareWebEngine(false);
  TJigsawApplication app(argc, argv);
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
