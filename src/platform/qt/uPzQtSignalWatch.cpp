#include "uPzQtSignalWatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

/// The pipe from the handler to the event loop: [0] read, [1] write.
int SignalPipe[2] = {-1, -1};
volatile std::sig_atomic_t FirstSignal = 0;

extern "C" void OnEndSignal(int signal) {
  // Only what is safe in a handler: a flag and one byte into a non-blocking pipe.
  const int savedErrno = errno;
  if (FirstSignal == 0)
    FirstSignal = signal;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (SignalPipe[1] >= 0)
    (void)!::write(SignalPipe[1], &byte, 1);
  errno = savedErrno;
}

} // namespace

TPzQtSignalWatch::TPzQtSignalWatch(std::vector<int> endSignals, QObject *parent)
    : QObject(parent), FSignals(std::move(endSignals)) {
  if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    SignalPipe[0] = SignalPipe[1] = -1;
    return; // the signals keep their default action
  }
  FNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { Drain(); });
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : FSignals)
    ::sigaction(signal, &action, nullptr);
}

TPzQtSignalWatch::~TPzQtSignalWatch() {
  for (int signal : FSignals)
    std::signal(signal, SIG_DFL);
}

int TPzQtSignalWatch::Received() { return FirstSignal; }

void TPzQtSignalWatch::Drain() {
  unsigned char bytes[16];
  for (ssize_t got; (got = ::read(SignalPipe[0], bytes, sizeof bytes)) > 0;)
    for (ssize_t i = 0; i < got; ++i)
      if (OnSignal)
        OnSignal(bytes[i]);
}
