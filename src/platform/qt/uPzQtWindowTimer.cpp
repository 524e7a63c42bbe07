/*
 * Runs a repeating Qt timer whose interval and enabled flag are stored apart; both setters end in
 * Apply, which restarts the timer from the pair, so they may be called in either order.
 */
#include "uPzQtWindowTimer.h"

TPzQtWindowTimer::TPzQtWindowTimer() {
  QObject::connect(&FTimer, &QTimer::timeout, [this] {
    if (OnTimer)
      OnTimer();
  });
}

void TPzQtWindowTimer::SetInterval(int32_t milliseconds) {
  FInterval = milliseconds;
  Apply();
}

void TPzQtWindowTimer::SetEnabled(bool enabled) {
  FEnabled = enabled;
  Apply();
}

void TPzQtWindowTimer::Apply() {
  // Changing the interval or enabling starts the count afresh.
  FTimer.stop();
  if (FEnabled && FInterval > 0)
    FTimer.start(FInterval);
}

TWindowTimerFactory QtWindowTimers() {
  return [] { return std::make_unique<TPzQtWindowTimer>(); };
}
