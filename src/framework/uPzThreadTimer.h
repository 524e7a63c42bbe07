#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class IMainThread;

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

/// A periodic tick that waits on its own worker thread and runs its handler on the main
/// thread, the worker waiting until the handler has run (ticks never pile up). The handler
/// may disable or even free its own timer: the worker then ends after the tick returns.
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
  void SetKeepPeriod(bool value);

private:
  /// What the worker shares with the timer. The worker holds it too, so a timer freed by
  /// its own handler leaves the worker something to finish on.
  struct TShared {
    std::mutex Lock;
    std::condition_variable Wake;
    // Under Lock.
    bool WakeSignalled = false;
    bool Running = false;
    bool Terminated = false;
    bool WorkerDone = false;
    uint32_t WorkerInterval = 1000;
    bool KeepPeriod = false;
    // Main thread only: the timer while it exists, and whether its handler runs now.
    TPzCustomThreadTimer *Owner = nullptr;
    bool InTick = false;
  };

  static void Execute(const std::shared_ptr<TShared> &shared, IMainThread *mainThread);
  static void Tick(TShared &shared);
  bool Running() const { return FEnabled && (FInterval != 0 || FAllowZero); }

  IMainThread *FMainThread;
  bool FAllowZero = false;
  bool FEnabled = false;
  uint32_t FInterval = 1000;
  TThreadPriority FThreadPriority = TThreadPriority::tpNormal;
  std::shared_ptr<TShared> FShared;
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
    SetKeepPeriod(true);
  }
};
