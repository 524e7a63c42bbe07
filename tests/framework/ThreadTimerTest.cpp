#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "TestMainThread.h"
#include "uPzThreadTimer.h"

namespace {

using namespace std::chrono;
using Clock = steady_clock;

double MsSince(Clock::time_point t0) { return duration<double, std::milli>(Clock::now() - t0).count(); }

// Intervals are short and the bounds wide: these check order and pacing, not speed.

TEST(ThreadTimer, TicksOnTheMainThreadAFullIntervalAfterEnabling) {
  TTestMainThread main;
  TPzThreadTimer timer(&main);
  std::vector<double> ticks;
  bool onMain = true;
  timer.SetInterval(30);
  timer.OnTimer = [&](TPzCustomThreadTimer &sender) {
    EXPECT_EQ(&sender, &timer);
    onMain = onMain && main.IsMainThread();
    ticks.push_back(0);
  };
  main.RunFor(milliseconds(80));
  EXPECT_TRUE(ticks.empty()) << "a new timer is disabled";

  const auto t0 = Clock::now();
  timer.OnTimer = [&](TPzCustomThreadTimer &) {
    onMain = onMain && main.IsMainThread();
    ticks.push_back(MsSince(t0));
  };
  timer.SetEnabled(true);
  ASSERT_TRUE(main.RunUntil([&] { return ticks.size() >= 3; }, milliseconds(2000)));
  EXPECT_TRUE(onMain);
  EXPECT_GE(ticks[0], 29.0) << "the first tick waits a whole interval";
  EXPECT_GE(ticks[1] - ticks[0], 29.0);
}

TEST(ThreadTimer, ZeroIntervalRunsOnlyWhenAllowed) {
  TTestMainThread main;
  TPzThreadTimer timer(&main);
  int ticks = 0;
  timer.OnTimer = [&](TPzCustomThreadTimer &) { ++ticks; };
  timer.SetInterval(0);
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  main.RunFor(milliseconds(50));
  EXPECT_EQ(ticks, 0);
  timer.SetAllowZero(true);
  EXPECT_TRUE(main.RunUntil([&] { return ticks >= 5; }, milliseconds(2000)));
}

TEST(ThreadTimer, DisablingInsideTheHandlerStopsFurtherTicks) {
  TTestMainThread main;
  TPzThreadTimer timer(&main);
  int ticks = 0;
  timer.SetInterval(5);
  timer.OnTimer = [&](TPzCustomThreadTimer &t) {
    ++ticks;
    t.SetEnabled(false);
  };
  timer.SetEnabled(true);
  main.RunFor(milliseconds(100));
  EXPECT_EQ(ticks, 1);
}

// A handler that frees its own timer (a game that ends in a tick frees the board and its
// timers): the free returns at once, nothing ticks again and the worker ends by itself.
TEST(ThreadTimer, FreeingTheTimerInsideItsOwnHandlerNeitherHangsNorTicksAgain) {
  TTestMainThread main;
  int ticks = 0;
  bool freed = false;
  auto *timer = new TPzPeriodThreadTimer(&main);
  timer->SetInterval(5);
  timer->OnTimer = [&](TPzCustomThreadTimer &self) {
    ++ticks;
    delete &self;
    freed = true;
  };
  timer->SetEnabled(true);
  ASSERT_TRUE(main.RunUntil([&] { return freed; }, milliseconds(2000)));
  main.RunFor(milliseconds(50));
  EXPECT_EQ(ticks, 1);
  // The main thread goes on serving other timers.
  TPzThreadTimer other(&main);
  int otherTicks = 0;
  other.SetInterval(5);
  other.OnTimer = [&](TPzCustomThreadTimer &) { ++otherTicks; };
  other.SetEnabled(true);
  EXPECT_TRUE(main.RunUntil([&] { return otherTicks >= 2; }, milliseconds(2000)));
}

TEST(ThreadTimer, ChangingTheIntervalRestartsTheWait) {
  TTestMainThread main;
  TPzThreadTimer timer(&main);
  std::vector<double> ticks;
  auto t0 = Clock::now();
  timer.OnTimer = [&](TPzCustomThreadTimer &) { ticks.push_back(MsSince(t0)); };
  timer.SetInterval(1000);
  timer.SetEnabled(true);
  main.RunFor(milliseconds(30));
  t0 = Clock::now();
  timer.SetInterval(40);
  EXPECT_TRUE(timer.Enabled());
  ASSERT_TRUE(main.RunUntil([&] { return !ticks.empty(); }, milliseconds(2000)));
  EXPECT_GE(ticks[0], 39.0);
  EXPECT_LT(ticks[0], 900.0) << "the new interval applies at once";
}

// A handler slower than the interval: the plain timer waits a full interval after the
// handler returns, the period-keeping one only for the rest.
TEST(ThreadTimer, SlowHandlerDelaysThePlainTimerButNotThePeriodTimer) {
  const auto gaps = [](TPzCustomThreadTimer &timer, TTestMainThread &main) {
    std::vector<double> starts;
    const auto t0 = Clock::now();
    timer.SetInterval(40);
    timer.OnTimer = [&](TPzCustomThreadTimer &) {
      starts.push_back(MsSince(t0));
      std::this_thread::sleep_for(milliseconds(30));
    };
    timer.SetEnabled(true);
    main.RunUntil([&] { return starts.size() >= 5; }, milliseconds(3000));
    timer.SetEnabled(false);
    return (starts.back() - starts.front()) / double(starts.size() - 1);
  };
  TTestMainThread main;
  TPzThreadTimer plain(&main);
  TPzPeriodThreadTimer period(&main);
  const double plainGap = gaps(plain, main);
  const double periodGap = gaps(period, main);
  EXPECT_GE(plainGap, 69.0) << "interval plus handler time";
  EXPECT_LT(periodGap, plainGap - 15.0) << "the period is kept";
  EXPECT_GE(periodGap, 39.0);
}

TEST(ThreadTimer, DestroyingWhileATickWaitsForTheMainThreadDoesNotDeadlock) {
  TTestMainThread main;
  int ticks = 0;
  {
    TPzThreadTimer timer(&main);
    timer.SetInterval(1);
    timer.OnTimer = [&](TPzCustomThreadTimer &) { ++ticks; };
    timer.SetEnabled(true);
    // Do not serve: the worker is soon blocked in its hand-over.
    std::this_thread::sleep_for(milliseconds(20));
  } // the destructor serves the pending hand-over, which must not run the handler
  EXPECT_EQ(ticks, 0);
}

} // namespace
