#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "uPzHostServices.h"

/// A main thread for tests: hand-overs queue up until the test thread serves them.
class TTestMainThread : public IMainThread {
public:
  TTestMainThread() : FMainId(std::this_thread::get_id()) {}

  bool IsMainThread() const override { return std::this_thread::get_id() == FMainId; }

  void Synchronize(const std::function<void()> &fn) override {
    if (IsMainThread()) {
      fn();
      return;
    }
    bool done = false;
    std::unique_lock<std::mutex> lock(FLock);
    FQueue.push_back([&] {
      fn();
      std::lock_guard<std::mutex> inner(FLock);
      done = true;
      FDone.notify_all();
    });
    FArrived.notify_all();
    FDone.wait(lock, [&] { return done; });
  }

  void ServePending() override {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard<std::mutex> lock(FLock);
        if (FQueue.empty())
          return;
        task = std::move(FQueue.front());
        FQueue.pop_front();
      }
      task();
    }
  }

  /// Serves hand-overs as they arrive for the given time, like a message loop.
  void RunFor(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
      {
        std::unique_lock<std::mutex> lock(FLock);
        FArrived.wait_until(lock, end, [&] { return !FQueue.empty(); });
      }
      ServePending();
    }
  }

  /// Serves hand-overs until pred holds or the time is up; answers pred.
  bool RunUntil(const std::function<bool()> &pred, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred() && std::chrono::steady_clock::now() < end) {
      {
        std::unique_lock<std::mutex> lock(FLock);
        FArrived.wait_for(lock, std::chrono::milliseconds(1), [&] { return !FQueue.empty(); });
      }
      ServePending();
    }
    return pred();
  }

private:
  std::thread::id FMainId;
  std::mutex FLock;
  std::condition_variable FArrived, FDone;
  std::deque<std::function<void()>> FQueue;
};
