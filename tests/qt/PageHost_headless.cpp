// The game's page host: the message reader, and a page window that outlives its host
// (one that stops, cannot start or talks nonsense) without hanging the game.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <string>

#include "uPageHost.h"
#include "uPageHostProtocol.h"
#include "uPageWindow.h"
#include "uPzDialogLook.h"

#include "QtTestSupport.h"

namespace {

using qt_test_support::WaitFor;

// The first Append ends inside a string, so Next has to keep the half line until its line break
// arrives. The second chunk completes that message and also carries three unusable lines, a whole
// second message and the start of a third, which the last Append finishes.
TEST(PageMessageReader, SplitsLinesAcrossReadsAndSkipsWhatIsNoObject) {
  TPageMessageReader reader;
  QJsonObject message;
  ASSERT_TRUE(reader.Append(R"({"event":"prepa)"));
  EXPECT_FALSE(reader.Next(message)) << "half a line is no message";
  ASSERT_TRUE(reader.Append("red\",\"window\":2}\n[1,2]\nnot json\n\n{\"event\":\"closed\"}\n{\"ev"));
  ASSERT_TRUE(reader.Next(message));
  EXPECT_EQ(message.value("event").toString(), "prepared");
  EXPECT_EQ(message.value("window").toInt(), 2);
  ASSERT_TRUE(reader.Next(message)) << "an array, a broken and an empty line are skipped";
  EXPECT_EQ(message.value("event").toString(), "closed");
  EXPECT_FALSE(reader.Next(message));
  ASSERT_TRUE(reader.Append("ent\":\"entry\"}\n"));
  ASSERT_TRUE(reader.Next(message));
  EXPECT_EQ(message.value("event").toString(), "entry");
}

// Up to five chunks of 1 MiB arrive without a line break. Append has to refuse one of them, so the
// limit lies below 5 MiB, and the loop stops at the first refusal.
TEST(PageMessageReader, RefusesALineOverTheLimit) {
  TPageMessageReader reader;
  const QByteArray chunk(1024 * 1024, 'x');
  bool accepted = true;
  for (int i = 0; i < 5 && accepted; ++i)
    accepted = reader.Append(chunk);
  EXPECT_FALSE(accepted) << "an endless line is not buffered without bound";
}

class PageHostWindow : public ::testing::Test {
protected:
  void SetUp() override {
    // The host services outlive the fixture, so the old dialog pointer is kept and put back in
    // TearDown before FDialogs is destroyed.
    FSavedDialogs = HostServices().Dialogs;
    HostServices().Dialogs = &FDialogs;
    ASSERT_TRUE(FDir.isValid());
    FPage = FDir.filePath("page.html").toStdString();
    qt_test_support::WriteAll(FPage, Bytes("<html><head><title>Page</title></head><body>Hello</body></html>"));
  }
  void TearDown() override {
    // The program and the idle time are static settings of TPageHost. A test that changes them
    // would otherwise pass them on to the next one.
    TPageHost::SetProgram(PW_TEST_PAGE_HOST, {});
    TPageHost::SetIdleStop(FIdleStop);
    HostServices().Dialogs = FSavedDialogs;
  }

  static std::vector<uint8_t> Bytes(const std::string &text) { return {text.begin(), text.end()}; }

  /// Waits in exec until the page is prepared, then runs whileWaiting; returns exec's result.
  static int ExecWhile(TPageWindow &window, const std::function<void()> &whileWaiting) {
    // exec blocks, so a timer running in its event loop does the polling. The timer goes on firing
    // every 10 ms, and the flag ran keeps whileWaiting to a single call.
    QTimer timer;
    bool ran = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!ran && window.PagePrepared()) {
        ran = true;
        whileWaiting();
      }
    });
    timer.start(10);
    return window.exec();
  }

  QTemporaryDir FDir;
  std::string FPage;
  // Read while the fixture is constructed, before a test body can change the value.
  int FIdleStop = TPageHost::IdleStop();
  qt_test_support::TRecordedDialogs FDialogs;
  IDialogs *FSavedDialogs = nullptr;
};

TEST_F(PageHostWindow, AStoppedHostEndsTheWaitAndTheNextPageStartsAnother) {
  auto host = std::make_shared<TPageHost>();
  TPageWindow window(host, nullptr);
  window.Navigate(FPage);
  qint64 first = 0;
  const int result = ExecWhile(window, [&] {
    // SIGKILL cannot be caught, so the host sends no farewell and the window has to learn of the
    // end from the process itself.
    first = host->ProcessId();
    ::kill(pid_t(first), SIGKILL);
  });
  EXPECT_EQ(result, TPzDialog::mrNone);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.PagePrepared());

  // The same window and host object are used again; only the process behind them must be new.
  window.Navigate(FPage);
  window.show();
  ASSERT_TRUE(WaitFor([&] { return window.PagePrepared(); }, 30000));
  EXPECT_NE(host->ProcessId(), first);
  EXPECT_EQ(window.windowTitle(), "Page");
  EXPECT_TRUE(window.isVisible());
}

TEST_F(PageHostWindow, AHostWithNoPageShownForItsIdleTimeEndsAndTheNextPageStartsAnother) {
  TPageHost::SetIdleStop(300);
  auto host = std::make_shared<TPageHost>();
  TPageWindow window(host, nullptr);
  TPageWindow hidden(host, nullptr); // registered, never shown
  const auto showPage = [&] {
    window.Navigate(FPage);
    window.show();
    return WaitFor([&] { return window.PagePrepared(); }, 30000);
  };
  ASSERT_TRUE(showPage());
  const qint64 first = host->ProcessId();
  // Twice the idle time of 300 ms, so a stop that ignored the shown page would have happened by
  // now.
  QTest::qWait(600);
  EXPECT_EQ(host->ProcessId(), first) << "a host with a page shown stays";

  // Shown again within the idle time, the page keeps its host.
  window.hide();
  // 100 ms hidden is within the 300 ms. The 400 ms wait after showing then passes the moment at
  // which a stop still pending from the hide would end the process.
  QTest::qWait(100);
  ASSERT_TRUE(showPage());
  QTest::qWait(400);
  EXPECT_EQ(host->ProcessId(), first);

  window.hide();
  ASSERT_TRUE(WaitFor([&] { return host->ProcessId() == 0; }));
  // Signal 0 delivers nothing and only asks whether the process exists. An ended child that nobody
  // has waited for still counts as existing, so this also needs the host to be reaped.
  EXPECT_TRUE(WaitFor([&] { return ::kill(pid_t(first), 0) != 0; })) << "the host's process has ended";
  EXPECT_FALSE(window.HostLost()) << "an idle host ends on purpose";
  EXPECT_TRUE(FDialogs.Messages.empty());

  ASSERT_TRUE(showPage());
  EXPECT_NE(host->ProcessId(), first);
  EXPECT_NE(host->ProcessId(), 0);
  EXPECT_EQ(window.windowTitle(), "Page");
}

TEST_F(PageHostWindow, AHostThatCannotRunOrTalksNonsenseLeavesTheWindowClosed) {
  // Each row fails at another stage: starting the program, staying alive, ending a line, and
  // sending valid JSON. The third row sends x without a line break and so runs into the reader's
  // line limit.
  struct TCase {
    const char *What;
    QString Program;
    QStringList Arguments;
    bool Told; // the player is told that pages cannot be shown
  } cases[] = {
      {"no such program", FDir.filePath("no-such-host"), {}, true},
      {"a host that stops at once", "/bin/true", {}, false},
      {"a line without end", "/bin/sh", {"-c", "yes x | tr -d '\\n'"}, false},
      {"lines that are no messages", "/bin/sh", {"-c", "yes '{\"window\":1,\"event\":' & cat >/dev/null"}, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    // The recorder belongs to the fixture and lasts through the whole loop, so messages of the
    // case before would spoil the count below.
    FDialogs.Messages.clear();
    TPageHost::SetProgram(c.Program, c.Arguments);
    auto host = std::make_shared<TPageHost>();
    TPageWindow window(host, nullptr);
    window.Navigate(FPage);
    QTimer guard; // a window whose host hangs is closed after a while
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { window.close(); });
    guard.start(3000);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(window.exec(), TPzDialog::mrNone);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.PagePrepared());
    // The last case is exempt from the time limit: its shell waits in cat until its input closes,
    // so the process need not end by itself and the guard may be what closes the window.
    if (QString(c.What) != "lines that are no messages")
      EXPECT_LT(waited.elapsed(), 3000) << "the wait ends when the host goes";
    // Only a program that cannot be started is told to the player. One that starts and then goes
    // away closes the window silently.
    if (c.Told) {
      ASSERT_EQ(FDialogs.Messages.size(), 1u);
      EXPECT_NE(FDialogs.Messages[0].find("The HTML pages cannot be shown: " + c.Program.toStdString()),
                std::string::npos);
    } else {
      EXPECT_TRUE(FDialogs.Messages.empty());
    }
  }
}

} // namespace

// Widgets need a QApplication, so it is made before the tests run and lives until they have
// finished.
int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
