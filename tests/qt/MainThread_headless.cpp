// Thread timers run their handlers on the Qt main thread and stop without deadlock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <thread>

#include "uPzQtMainThread.h"
#include "uPzThreadTimer.h"

namespace {

TEST(QtMainThread, TimerTicksRunOnTheGuiThread) {
  TPzQtMainThread main;
  TPzThreadTimer timer(&main);
  int ticks = 0;
  bool onGui = true;
  timer.SetInterval(5);
  // The handler runs while this thread processes events, so the plain counter and flag need no
  // lock. One tick on another thread leaves onGui false for good.
  timer.OnTimer = [&](TPzCustomThreadTimer &) {
    ++ticks;
    onGui = onGui && QThread::currentThread() == QCoreApplication::instance()->thread();
  };
  timer.SetEnabled(true);
  QElapsedTimer clock;
  clock.start();
  // Ticks arrive only while events are processed; the 3000 ms limit ends the loop if none come.
  while (ticks < 5 && clock.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_GE(ticks, 5);
  EXPECT_TRUE(onGui);
}

TEST(QtMainThread, DestroyingATimerBlockedInItsHandOverReturns) {
  TPzQtMainThread main;
  int ticks = 0;
  {
    TPzThreadTimer timer(&main);
    timer.SetInterval(1);
    timer.OnTimer = [&](TPzCustomThreadTimer &) { ++ticks; };
    timer.SetEnabled(true);
    // Twenty intervals pass without a tick being delivered, so the destructor meets a timer thread
    // still waiting and has to release it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // no event loop: it blocks
  }
  EXPECT_EQ(ticks, 0);
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
