// Random play against the real main window: mouse presses, moves and releases with either
// button anywhere, the board's keys, Escape and Enter, every command a player can give
// (all but quitting), and every window the game opens answered at random, on a count-down
// puzzle whose time runs out again and again. Nothing of it may end the program: no
// crash, no hang (a watchdog fails the run when play stops moving), and no error that
// only a fault of the program itself would raise.
//
// One generator, seeded at the start, draws every event; a failure prints the seed and
// the last events, and PW_SOAK_SEED=N replays it. PW_SOAK_SECONDS sets the length of the
// run (scripts/soak MINUTES runs it longer).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include "uErrorBox.h"
#include "uGameApplication.h"
#include "uJigsawProject.h"
#include "uPageHost.h"
#include "uPageWindow.h"
#include "uPzDialogLook.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzJigsawApplication.h"
#include "uPzJpegCodec.h"
#include "uPzQtHostServices.h"
#include "uPzQtPaintBox.h"
#include "uScriptAction.h"
#include "ufrmMain.h"

#include "QtTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

int EnvInt(const char *name, int fallback) {
  const char *value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

/// The last events, for the report of a failure; written on the main thread, read by
/// the watchdog.
class TEventLog {
public:
  void Add(std::string event) {
    std::lock_guard<std::mutex> lock(FLock);
    FEvents.push_back(std::move(event));
    if (FEvents.size() > 40)
      FEvents.pop_front();
  }
  void Print(unsigned seed) {
    std::lock_guard<std::mutex> lock(FLock);
    std::fprintf(stderr, "soak: seed %u (replay with PW_SOAK_SEED=%u); last events:\n", seed, seed);
    for (const std::string &e : FEvents)
      std::fprintf(stderr, "  %s\n", e.c_str());
  }

private:
  std::mutex FLock;
  std::deque<std::string> FEvents;
};

/// Message and file boxes answered at random among the buttons they show.
class TRandomDialogs : public IDialogs {
public:
  TRandomDialogs(std::mt19937 &random, TEventLog &log) : FRandom(random), FLog(log) {}
  std::vector<std::string> Errors;

  TModalResult MessageBox(const std::string &text, const std::string &, TMsgDlgType type, unsigned buttons) override {
    if (type == TMsgDlgType::mtError)
      Errors.push_back(text);
    std::vector<TModalResult> answers;
    if (buttons & mbYes)
      answers.push_back(TModalResult::mrYes);
    if (buttons & mbNo)
      answers.push_back(TModalResult::mrNo);
    if (buttons & mbCancel)
      answers.push_back(TModalResult::mrCancel);
    if (answers.empty())
      answers.push_back(TModalResult::mrOk);
    const TModalResult answer = answers[FRandom() % answers.size()];
    FLog.Add("box \"" + text.substr(0, 60) + "\" -> " + std::to_string(int(answer)));
    return answer;
  }
  bool OpenFileDialog(const std::string &, const std::string &, std::string &, int &) override { return false; }
  bool SaveFileDialog(const std::string &, const std::string &, std::string &, int &) override { return false; }

private:
  std::mt19937 &FRandom;
  TEventLog &FLog;
};

Bytes Jpeg(int width, int height, uint32_t tint) {
  TBitmap32 bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, 0xFF000000u | uint32_t(x * 255 / width) << 16 | uint32_t(y * 255 / height) << 8 | tint);
  return SaveJpeg(bitmap, 80);
}

/// Two pictures chosen by the player, turning pieces, a wallpaper, a count-down of a few
/// seconds and the game's pop-up menu with every command.
void WriteProject(const std::string &path, const std::string &library) {
  TJigsawProject2 project(nullptr);
  project.TemplateLibraryFile = library;
  project.Title.Title = "Soak Jigsaw";
  for (uint32_t id : {1u, 2u}) {
    TBMPData *picture = project.AddPicture(false, id);
    picture->Name = "Picture " + std::to_string(id);
    picture->Data.Bytes() = Jpeg(id == 1 ? 240 : 200, 180, id * 60);
  }
  TBMPData *wallpaper = project.AddPicture(true, 0x10000);
  wallpaper->Data.Bytes() = Jpeg(64, 64, 0x30);
  project.WallpaperIndex = 2;
  project.PlayOrder = 0;
  project.NoRotation = 0;
  project.MinPieces = 0;
  project.MaxPieces = 24;
  project.TimeLimitOn = 1;
  project.TimeLimit = 3;
  project.WinActions().AddScript()->SetID(cmdPlayAgainMarker);
  TMemoryStream stream;
  project.SaveToStream(stream);
  qt_test_support::WriteAll(path, stream.Bytes());
}

QWidget *Surface() {
  auto *box = static_cast<TPzQtPaintBoxHost *>(GR32GraphicEngine().PaintBox());
  return box ? box->Widget() : nullptr;
}

TEST(Soak, RandomPlayNeverEndsTheGame) {
  const unsigned seed = unsigned(EnvInt("PW_SOAK_SEED", int(std::random_device()() & 0x7FFFFFFF)));
  const auto length = std::chrono::seconds(EnvInt("PW_SOAK_SECONDS", 45));
  std::mt19937 random(seed);
  TEventLog log;
  std::printf("soak: seed %u, %lld s\n", seed, (long long)length.count());

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  qt_test_support::TFakeShell shell;
  shell.Documents = dir.path().toStdString();
  shell.Exe = dir.filePath("jigsaw").toStdString();
  qt_test_support::WriteAll(shell.Exe, Bytes(4096, 0x7F));
  const std::string projectFile = dir.filePath("soak.pzp").toStdString();
  WriteProject(projectFile, qt_test_support::TemplateLibrary("pw_soak_all.pzkt"));
  InstallQtHostServices();
  TRandomDialogs dialogs(random, log);
  HostServices().Shell = &shell;
  HostServices().Dialogs = &dialogs;
  // Pages go to a host that takes every message and never answers; a page that waits is
  // answered below like any other window.
  TPageHost::SetProgram("/bin/sh", {"-c", "cat >/dev/null"});

  // The watchdog: play must move on. A tick that never returns, a dialog nobody can
  // answer or a dead lock all stop the step count.
  std::atomic<uint64_t> steps{0};
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    uint64_t seen = 0;
    auto last = Clock::now();
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (steps != seen) {
        seen = steps;
        last = Clock::now();
      } else if (Clock::now() - last > std::chrono::seconds(60)) {
        std::fprintf(stderr, "soak: no progress for 60 s: the game hangs\n");
        log.Print(seed);
        std::_Exit(3);
      }
    }
  });

  // Every window the game opens is answered at random: dialogs, waiting pages and pop-up
  // menus.
  int losses = 0;
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
      log.Add("pop-up menu closed");
      menu->close();
    }
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
      static const int kResults[] = {TPzDialog::mrNone, TPzDialog::mrOk, TPzDialog::mrCancel, TPzDialog::mrYes,
                                     7 /* No */};
      const int result = kResults[random() % std::size(kResults)];
      log.Add("window \"" + dialog->windowTitle().toStdString() + "\" -> " + std::to_string(result));
      if (dialog->windowTitle() == "Lose")
        ++losses;
      dialog->done(result);
    } else if (TPageWindow *page = TPageWindow::Waiting()) {
      log.Add("waiting page -> OK");
      page->done(TPzDialog::mrOk);
    }
  });
  answerer.start(15);

  std::unique_ptr<TfrmMain> form;
  int windows = 0, commands = 0;
  const auto open = [&] {
    form.reset();
    log.Add("window opened");
    form = std::make_unique<TfrmMain>(QStringList{QString::fromStdString(projectFile)});
    RunGuarded([&] { form->FormCreate(); });
    form->show();
    ++windows;
  };
  open();

  static const int kKeys[] = {Qt::Key_A, Qt::Key_D, Qt::Key_1, Qt::Key_4, Qt::Key_Escape, Qt::Key_Return,
                              Qt::Key_Space, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
  const auto start = Clock::now();
  auto lastNewGame = start;
  QPoint held(100, 100);
  while (Clock::now() - start < length) {
    ++steps;
    if (!form->isVisible() || form->Terminated()) {
      open(); // the player starts the program again
      continue;
    }
    QWidget *surface = Surface();
    // Every ten seconds the player stops giving commands for a while, and the count-down
    // of a running game runs out.
    const bool quiet = (Clock::now() - start) % std::chrono::seconds(10) > std::chrono::seconds(5);
    TPzJigsawApplication &app = form->Application();
    if (quiet && app.State() == kAppPaused) {
      log.Add("resume");
      app.Resume();
    } else if (quiet && (app.Finished() || app.State() == kAppStopped) && !form->LoseTimer()->isActive() &&
               Clock::now() - lastNewGame > std::chrono::seconds(1)) {
      // A game set finished, won or never made has no clock to run out: a new one has.
      lastNewGame = Clock::now();
      log.Add("new game");
      RunGuarded([&] { form->NewGame(); });
    }
    int kind = int(random() % 100);
    if (quiet && kind >= 55 && kind < 90)
      kind = 95;
    if (surface && kind < 55) {
      // Mostly near the last press, so that pieces are dragged, not only clicked.
      const QPoint at = random() % 3 == 0 ? QPoint(int(random() % 900) - 50, int(random() % 700) - 50)
                                           : held + QPoint(int(random() % 61) - 30, int(random() % 61) - 30);
      const int what = int(random() % 3);
      const Qt::MouseButton button = random() % 4 == 0 ? Qt::RightButton : Qt::LeftButton;
      const QEvent::Type type =
          what == 0 ? QEvent::MouseButtonPress : what == 1 ? QEvent::MouseMove : QEvent::MouseButtonRelease;
      if (type == QEvent::MouseButtonPress)
        held = at;
      log.Add("mouse " + std::to_string(what) + " button " + std::to_string(int(button)) + " at " +
              std::to_string(at.x()) + "," + std::to_string(at.y()));
      QMouseEvent event(type, QPointF(at), QPointF(surface->mapToGlobal(at)),
                        type == QEvent::MouseMove ? Qt::NoButton : button,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
      QApplication::sendEvent(surface, &event);
    } else if (surface && kind < 75) {
      const int key = kKeys[random() % std::size(kKeys)];
      Qt::KeyboardModifiers modifiers = Qt::NoModifier;
      if (random() % 3 == 0)
        modifiers |= Qt::ControlModifier;
      if (random() % 3 == 0)
        modifiers |= Qt::KeypadModifier;
      log.Add("key " + std::to_string(key) + " modifiers " + std::to_string(int(modifiers)));
      QTest::keyClick(surface, Qt::Key(key), modifiers);
    } else if (kind < 77) {
      // Commands as menus, buttons and pages give them: through the event loop, where
      // an error that escapes is shown in the error box.
      int32_t command;
      do
        command = int32_t(1 + random() % 28);
      while (command == cmdExit || command == cmdExitNoConfirm);
      auto script = std::make_shared<TScriptItem>(nullptr);
      script->SetID(command);
      if (command == cmdPlayPicture) {
        const int32_t n = int32_t(random() % 3);
        script->Parameter().Add(kScriptParamInteger, 4, &n);
      } else if (command == cmdShowPage) {
        const std::string page = random() % 2 ? "best.html" : "best.html,300,200";
        script->Parameter().Add(kScriptParamText, int32_t(page.size()), page.data());
      }
      log.Add("command " + std::to_string(command));
      ++commands;
      QTimer::singleShot(0, qApp, [script] { script->Execute(); });
    } else {
      // Time passes: the clock, the animations and deferred endings run.
      const int ms = int(random() % 40);
      log.Add("wait " + std::to_string(ms) + " ms");
      QTest::qWait(ms);
    }
    QCoreApplication::processEvents();
  }
  answerer.stop();
  form.reset();
  done = true;
  watchdog.join();

  std::printf("soak: %llu events, %d commands, %d windows, %zu error boxes, count-down ran out %d times\n",
              (unsigned long long)steps.load(), commands, windows, dialogs.Errors.size(), losses);
  for (const std::string &error : dialogs.Errors)
    std::printf("soak: error box \"%s\"\n", error.c_str());
  // Errors of the player's own making are shown by the game in its words; the text of a
  // library's internal error (std::out_of_range and the like) would be a fault of ours.
  for (const std::string &error : dialogs.Errors)
    EXPECT_EQ(error.find("::"), std::string::npos) << error;
  EXPECT_GT(steps.load(), 1000u) << "the run played";
  if (length >= std::chrono::seconds(30))
    EXPECT_GT(losses, 0) << "the count-down ran out";
  if (HasFailure())
    log.Print(seed);
}

} // namespace

int main(int argc, char **argv) {
  TGameApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
