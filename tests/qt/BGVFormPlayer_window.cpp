// The form player on a real display: what the screen shows where the picture is opaque,
// half transparent and fully transparent over a window behind it, and that Escape sent to
// the active window closes the About window but leaves the splash.
// Set PW_HOLD_MS to keep the picture on screen for a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdlib>

#include "../gui/BGVTestHelpers.h"
#include "uPzBGVFormPlayer.h"

namespace {

/// A 160 x 100 picture: an opaque blue band at the top, a half-transparent red band in
/// the middle and nothing at the bottom.
class BGVFormPlayerWindow : public ::testing::Test {
protected:
  BGVFormPlayerWindow() : Picture(nullptr) {
    Picture.SetWidth(160);
    Picture.SetHeight(100);
    AddRect(Picture, 1, 0, 0, 160, 30, 0xFF0000FF, -1, 255);
    AddRect(Picture, 2, 0, 30, 160, 60, 0xFFFF0000, -1, 128);
    AddPlace(Picture, 0, 1);
    AddPlace(Picture, 1, 2);
    AddShowFrame(Picture);
    // A plain green window over the whole screen stands for the desktop.
    Ground.setWindowFlag(Qt::FramelessWindowHint);
    Ground.setAutoFillBackground(true);
    QPalette pal = Ground.palette();
    pal.setColor(QPalette::Window, QColor(0, 200, 0));
    Ground.setPalette(pal);
    Ground.setGeometry(QGuiApplication::primaryScreen()->geometry());
    Ground.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Ground));
  }

  /// The screen's colour at a point of the player's window.
  static QRgb ScreenAt(const QWidget &window, QPoint at) {
    const QPoint global = window.mapToGlobal(at);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return shot.pixel(0, 0) & 0xFFFFFFu;
  }

  static void Hold() {
    if (const char *ms = std::getenv("PW_HOLD_MS"))
      QTest::qWait(std::atoi(ms));
  }

  TPzBGVClass Picture;
  QWidget Ground;
};

TEST_F(BGVFormPlayerWindow, TheDesktopShowsThroughWhereThePictureIsTransparent) {
  TPzBGVFormPlayer player;
  player.SetClass(&Picture);
  player.Play();
  TPzBGVForm *form = player.Form();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  QTest::qWait(300);
  Hold();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(form->frameGeometry().topLeft(),
            QPoint(screen.left() + (screen.width() - 160) / 2, screen.top() + (screen.height() - 100) / 2));
  EXPECT_EQ(ScreenAt(*form, {80, 15}), 0x0000FFu) << "opaque blue";
  EXPECT_EQ(ScreenAt(*form, {80, 80}), 0x00C800u) << "the window behind, where nothing is drawn";
  // Half-transparent red over green: blended by a compositor, red or green without one
  // (the window's shape keeps every pixel that is not fully transparent).
  const QRgb middle = ScreenAt(*form, {80, 45});
  EXPECT_GE(qRed(middle), 120) << std::hex << middle;
  EXPECT_EQ(qBlue(middle), 0) << std::hex << middle;
  player.Stop();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(BGVFormPlayerWindow, EscapeToTheActiveWindowClosesOnlyTheAboutWindow) {
  for (const bool about : {false, true}) {
    SCOPED_TRACE(about ? "about" : "splash");
    TPzBGVFormPlayer player;
    player.CloseOnInput = about;
    player.SetClass(&Picture);
    player.Play();
    TPzBGVForm *form = player.Form();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Escape);
    QTest::qWait(100);
    EXPECT_EQ(form->isVisible(), !about);
    player.Stop();
  }
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
