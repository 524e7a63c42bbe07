#pragma once

#include <QTimer>

#include "uPzHostServices.h"

/// A window timer on a QTimer. An interval of 0 never ticks (a QTimer of 0 would tick
/// whenever the event loop is idle).
class TPzQtWindowTimer : public IWindowTimer {
public:
  TPzQtWindowTimer();
  void SetInterval(int32_t milliseconds) override;
  int32_t Interval() const override { return FInterval; }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return FEnabled; }

private:
  void Apply();

  QTimer FTimer;
  int32_t FInterval = 1000;
  bool FEnabled = false;
};

/// Makes Qt window timers.
TWindowTimerFactory QtWindowTimers();
