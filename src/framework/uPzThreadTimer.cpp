#include "uPzThreadTimer.h"

#include <cassert>
#include <chrono>

#include "uPzHostServices.h"

using Clock = std::chrono::steady_clock;

TPzCustomThreadTimer::TPzCustomThreadTimer(IMainThread *mainThread)
    : FMainThread(mainThread ? mainThread : HostServices().MainThread), FShared(std::make_shared<TShared>()) {
  assert(FMainThread && "A thread timer needs the main-thread service (framework\\uPzThreadTimer)");
  FShared->Owner = this;
  FWorker = std::thread([shared = FShared, mainThread = FMainThread] { Execute(shared, mainThread); });
}

TPzCustomThreadTimer::~TPzCustomThreadTimer() {
  TShared &shared = *FShared;
  shared.Owner = nullptr;
  {
    std::lock_guard<std::mutex> lock(shared.Lock);
    shared.Terminated = true;
    shared.WakeSignalled = true;
  }
  shared.Wake.notify_all();
  if (shared.InTick) {
    // Freed by its own handler: the worker waits for this very tick, so it cannot be
    // joined here. It ends by itself once the tick has returned.
    FWorker.detach();
    return;
  }
  // The worker may be waiting for the main thread to run a tick: keep serving
  // hand-overs until it has left its loop.
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(shared.Lock);
      if (shared.Wake.wait_for(lock, std::chrono::milliseconds(1), [&shared] { return shared.WorkerDone; }))
        break;
    }
    FMainThread->ServePending();
  }
  FWorker.join();
}

void TPzCustomThreadTimer::SetKeepPeriod(bool value) {
  std::lock_guard<std::mutex> lock(FShared->Lock);
  FShared->KeepPeriod = value;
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
    std::lock_guard<std::mutex> lock(FShared->Lock);
    FShared->Running = Running();
    FShared->WorkerInterval = FInterval;
    FShared->WakeSignalled = true; // ends a wait in progress without a tick
  }
  FShared->Wake.notify_all();
}

void TPzCustomThreadTimer::SetInterval(uint32_t value) {
  if (value == FInterval)
    return;
  const bool wasEnabled = FEnabled;
  SetEnabled(false);
  FInterval = value;
  SetEnabled(wasEnabled);
}

void TPzCustomThreadTimer::Tick(TShared &shared) {
  // Runs on the main thread. The timer may have been disabled or be going away since the
  // worker decided to tick.
  {
    std::lock_guard<std::mutex> lock(shared.Lock);
    if (shared.Terminated)
      return;
  }
  TPzCustomThreadTimer *timer = shared.Owner;
  if (!timer || !timer->FEnabled || !timer->OnTimer)
    return;
  // The handler may free the timer and with it OnTimer: it runs from a copy.
  const TNotifyEvent handler = timer->OnTimer;
  shared.InTick = true;
  handler(*timer);
  shared.InTick = false;
}

void TPzCustomThreadTimer::Execute(const std::shared_ptr<TShared> &sharedPtr, IMainThread *mainThread) {
  TShared &shared = *sharedPtr;
  std::unique_lock<std::mutex> lock(shared.Lock);
  Clock::duration handlerTime{};
  while (!shared.Terminated) {
    if (!shared.Running) {
      shared.Wake.wait(lock, [&shared] { return shared.Running || shared.Terminated; });
      shared.WakeSignalled = false;
      handlerTime = {};
      continue;
    }
    auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(shared.WorkerInterval));
    if (shared.KeepPeriod)
      wait = std::max(Clock::duration::zero(), wait - handlerTime);
    if (shared.Wake.wait_for(lock, wait, [&shared] { return shared.WakeSignalled; })) {
      shared.WakeSignalled = false;
      handlerTime = {};
      continue;
    }
    lock.unlock();
    const auto start = Clock::now();
    mainThread->Synchronize([&shared] { Tick(shared); });
    handlerTime = Clock::now() - start;
    lock.lock();
  }
  shared.WorkerDone = true;
  shared.Wake.notify_all();
}
