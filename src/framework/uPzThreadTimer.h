#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class IMainThread;

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

/// A periodic tick that waits on its own worker thread and runs its handler on the main
/// thread, the worker waiting until the handler has run (ticks never pile up).
class TPzCustomThreadTimer {
public:
  using TNotifyEvent = std::function<void(TPzCustomThreadTimer &sender)>;

  /// mainThread defaults to the installed host service.
  explicit TPzCustomThreadTimer(IMainThread *mainThread = nullptr);
  virtual ~TPzCustomThreadTimer();
  TPzCustomThreadTimer(const TPzCustomThreadTimer &) = delete;
  TPzCustomThreadTimer &operator=(const TPzCustomThreadTimer &) = delete;

  bool AllowZero() const { return FAllowZero; }
  void SetAllowZero(bool value);
  bool Enabled() const { return FEnabled; }
  /// Enabling restarts the wait, so the first tick comes a full interval later.
  void SetEnabled(bool value);
  uint32_t Interval() const { return FInterval; }
  /// Another value restarts the wait with it; the same value changes nothing.
  void SetInterval(uint32_t value);
  TThreadPriority ThreadPriority() const { return FThreadPriority; }
  void SetThreadPriority(TThreadPriority value) { FThreadPriority = value; }

  TNotifyEvent OnTimer;

protected:
  /// When set, the worker subtracts the time the handler took from the next wait, so
  /// ticks keep their period.
  bool FKeepPeriod = false;

private:
  void Execute();
  bool Running() const { return FEnabled && (FInterval != 0 || FAllowZero); }
  void Tick();

  IMainThread *FMainThread;
  bool FAllowZero = false;
  bool FEnabled = false;
  uint32_t FInterval = 1000;
  TThreadPriority FThreadPriority = TThreadPriority::tpNormal;

  // Shared with the worker, under FLock.
  std::mutex FLock;
  std::condition_variable FWake;
  bool FWakeSignalled = false;
  bool FRunning = false;
  bool FTerminated = false;
  bool FWorkerDone = false;
  uint32_t FWorkerInterval = 1000;
  std::thread FWorker;
};

/// The system's timer (rotation and automatic moves of the board, the media player's
/// loop watch): the next wait starts when the handler has returned.
class TPzThreadTimer : public TPzCustomThreadTimer {
public:
  using TPzCustomThreadTimer::TPzCustomThreadTimer;
};

/// The timer of the application tick and the game clock: it keeps its period even when
/// the handler takes time, waiting only for the rest of the interval.
class TPzPeriodThreadTimer : public TPzCustomThreadTimer {
public:
  explicit TPzPeriodThreadTimer(IMainThread *mainThread = nullptr)
      : TPzCustomThreadTimer(mainThread) {
    FKeepPeriod = true;
  }
};
