#pragma once

// The game's application object.

#include <QApplication>

/// An error that escapes an event handler is shown in the standard error box and the
/// program goes on.
class TGameApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject *receiver, QEvent *event) override;
};
