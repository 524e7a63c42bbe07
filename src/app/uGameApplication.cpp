/*
 * Wraps Qt's event delivery, so an event whose handler throws is reported as not handled.
 */
#include "uGameApplication.h"

#include "uErrorBox.h"

bool TGameApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentErrorBox();
  }
  return false;
}
