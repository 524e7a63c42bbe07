#include "uPzThreadTimer.h"

#include <cassert>
#include <chrono>

#include "uPzHostServices.h"

using Clock = std::chrono::steady_clock;

TPzCustomThreadTimer::TPzCustomThreadTimer(IMainThread *mainThread)
    : FMainThread(mainThread ? mainThread : HostServices().MainThread) {
  assert(FMainThread && "A thread timer needs the main-thread service (framework\\uPzThreadTimer)");
  FWorker = std::thread([this] { Execute(); });
}

TPzCustomThreadTimer::~TPzCustomThreadTimer() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FTerminated = true;
    FWakeSignalled = true;
  }
  FWake.notify_all();
  // The worker may be waiting for the main thread to run a tick: keep serving
  // hand-overs until it has left its loop.
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(FLock);
      if (FWake.wait_for(lock, std::chrono::milliseconds(1), [this] { return FWorkerDone; }))
        break;
    }
    FMainThread->ServePending();
  }
  FWorker.join();
}

void TPzCustomThreadTimer::SetAllowZero(bool value) {
  if (value == FAllowZero)
    return;
  const bool wasEnabled = FEnabled;
  SetEnabled(false);
  FAllowZero = value;
  SetEnabled(wasEnabled);
}

void TPzCustomThreadTimer::SetEnabled(bool value) {
  if (value == FEnabled)
    return;
  FEnabled = value;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FRunning = Running();
    FWorkerInterval = FInterval;
    FWakeSignalled = true; // ends a wait in progress without a tick
  }
  FWake.notify_all();
}

void TPzCustomThreadTimer::SetInterval(uint32_t value) {
  if (value == FInterval)
    return;
  const bool wasEnabled = FEnabled;
  SetEnabled(false);
  FInterval = value;
  SetEnabled(wasEnabled);
}

void TPzCustomThreadTimer::Tick() {
  // Runs on the main thread. The timer may have been disabled or be going away since the
  // worker decided to tick.
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (FTerminated)
      return;
  }
  if (FEnabled && OnTimer)
    OnTimer(*this);
}

void TPzCustomThreadTimer::Execute() {
  std::unique_lock<std::mutex> lock(FLock);
  Clock::duration handlerTime{};
  while (!FTerminated) {
    if (!FRunning) {
      FWake.wait(lock, [this] { return FRunning || FTerminated; });
      FWakeSignalled = false;
      handlerTime = {};
      continue;
    }
    auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(FWorkerInterval));
    if (FKeepPeriod)
      wait = std::max(Clock::duration::zero(), wait - handlerTime);
    if (FWake.wait_for(lock, wait, [this] { return FWakeSignalled; })) {
      FWakeSignalled = false;
      handlerTime = {};
      continue;
    }
    lock.unlock();
    const auto start = Clock::now();
    FMainThread->Synchronize([this] { Tick(); });
    handlerTime = Clock::now() - start;
    lock.lock();
  }
  FWorkerDone = true;
  FWake.notify_all();
}
