#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QSocketNotifier;

/// Turns the signals that ask a program to end (SIGTERM, SIGINT, SIGHUP) into a call on
/// the main thread. The handler only writes the signal's number to a pipe whose other
/// end the event loop watches; it runs once, so a second signal ends the program the
/// default way even when the main thread does not answer.
class TPzQtSignalWatch : public QObject {
public:
  explicit TPzQtSignalWatch(std::vector<int> endSignals, QObject *parent = nullptr);
  /// Gives the signals their default action back.
  ~TPzQtSignalWatch() override;
  /// The first signal caught, 0 while none.
  static int Received();

  /// Called on the main thread with the signal's number, once a signal.
  std::function<void(int signal)> OnSignal;

private:
  void Drain();

  QSocketNotifier *FNotifier = nullptr;
  std::vector<int> FSignals;
};
