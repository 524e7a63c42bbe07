#include "uPzQtHostServices.h"

#include "uPzQtClipboard.h"
#include "uPzQtDialogs.h"
#include "uPzQtMainThread.h"
#include "uPzQtPaintBox.h"
#include "uPzQtShell.h"

TPzQtDialogs &QtDialogs() {
  static TPzQtDialogs dialogs;
  return dialogs;
}

void InstallQtHostServices() {
  // Made once and kept to the end of the process: timers may hand over until then.
  static TPzQtMainThread *mainThread = new TPzQtMainThread;
  static TPzQtShell shell;
  static TPzQtClipboard clipboard;
  THostServices &services = HostServices();
  services.MainThread = mainThread;
  services.Dialogs = &QtDialogs();
  services.Shell = &shell;
  services.Clipboard = &clipboard;
  InstallQtPaintBox();
}
