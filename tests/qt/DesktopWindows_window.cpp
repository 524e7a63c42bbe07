// The game's other windows on a real display, X11 or Wayland: its boxes and dialogs name
// the game's window as their parent (the compositor places them by it on Wayland, where
// the game cannot), and a page window opens above the game's window - kept above it on
// X11, where the page host is told which window that is.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QWindow>

#include <map>
#include <string>

#include "MainWindowFixture.h"
#include "ScreenShot.h"
#include "uPageWindow.h"
#include "uPzJpegCodec.h"
#include "uPzQtDialogs.h"
#include "uScriptAction.h"

using namespace main_window_test;

namespace {

class DesktopWindows : public MainWindowFixture {
protected:
  /// A framed game over the work area on a grey picture.
  TfrmMain &StartFramed() {
    auto project = NewProject();
    TBitmap32 picture(240, 180);
    picture.Clear(0xFF808080u);
    project->AddPicture(false, 1)->Data.Bytes() = SaveJpeg(picture, 85);
    project->WindowStyle = 15;
    TfrmMain &form = Start(*project);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    return form;
  }

  static void RunCommand(int32_t id, const std::string &text = {}) {
    TScriptItem script(nullptr);
    script.SetID(id);
    if (!text.empty())
      script.Parameter().Add(kScriptParamText, int32_t(text.size()), text.data());
    script.Execute();
  }
};

TEST_F(DesktopWindows, TheGamesBoxesAndDialogsBelongToItsWindow) {
  TfrmMain &form = StartFramed();
  // The desktop's own boxes, as the game shows them.
  TPzQtDialogs boxes;
  HostServices().Dialogs = &boxes;
  std::map<std::string, QWindow *> parents;
  OnModal = [&](QDialog *dialog) {
    parents[dialog->windowTitle().toStdString() + "/" + dialog->metaObject()->className()] =
        dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
    return false;
  };
  RunCommand(cmdAbout);          // the About box
  RunCommand(cmdSolve);          // a question box of the desktop
  RunCommand(cmdChangeDifficulty); // a dialog of the game
  HostServices().Dialogs = &FDialogs;
  ASSERT_EQ(parents.size(), 3u);
  for (const auto &[dialog, parent] : parents)
    EXPECT_EQ(parent, form.windowHandle()) << dialog;
}

TEST_F(DesktopWindows, APageOpensAboveTheGamesWindow) {
  WriteAll(Path("above.html"),
           [] {
             const std::string page = "<html><head><title>Above the game</title></head>"
                                      "<body style='margin:0;background:#20a040'></body></html>";
             return Bytes(page.begin(), page.end());
           }());
  TfrmMain &form = StartFramed();
  QTest::qWait(300);
  RunCommand(cmdShowPage, "above.html,400,300");
  TPageWindow *page = form.HTMLPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(WaitFor([&] { return page->PagePrepared(); }, 30000));
  // The page is in front of the game's window, which covers the work area.
  int green = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        const QImage shot = screen_test::ScreenShot();
        green = 0;
        for (int y = 0; y < shot.height(); ++y)
          for (int x = 0; x < shot.width(); ++x)
            green += (shot.pixel(x, y) & 0xFFFFFFu) == 0x20A040u;
        return green >= 400 * 300;
      },
      10000))
      << green << " pixels of the page";
  if (screen_test::OnWayland())
    return; // a window of another process cannot be named there: it only opens in front
  // X11: the page host names the game's window as the page's parent, so the page stays
  // above it whatever the player clicks.
  QProcess tree;
  tree.start("xwininfo", {"-root", "-tree"});
  ASSERT_TRUE(tree.waitForFinished(10000));
  const QString windows = QString::fromLocal8Bit(tree.readAllStandardOutput());
  QStringList parents;
  auto found = QRegularExpression(R"((0x[0-9a-f]+) "Above the game")").globalMatch(windows);
  while (found.hasNext()) {
    QProcess property;
    property.start("xprop", {"-id", found.next().captured(1), "WM_TRANSIENT_FOR"});
    ASSERT_TRUE(property.waitForFinished(10000));
    const auto id = QRegularExpression(R"(# (0x[0-9a-f]+))").match(QString::fromLocal8Bit(property.readAll()));
    if (id.hasMatch())
      parents << id.captured(1);
  }
  EXPECT_EQ(parents, QStringList{"0x" + QString::number(form.winId(), 16)}) << windows.toStdString();
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
