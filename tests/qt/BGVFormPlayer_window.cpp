// The form player on a real display: what the screen shows where the picture is opaque,
// half transparent and fully transparent over a window behind it, and that Escape sent to
// the active window closes the About window but leaves the splash.
// Set PW_HOLD_MS to keep the picture on screen for a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>

#include <cstdlib>

#include "../gui/BGVTestHelpers.h"
#include "uPzBGVFormPlayer.h"

#include "ScreenShot.h"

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
    EXPECT_TRUE(screen_test::ShowBackdrop(Ground, QColor(0, 200, 0)));
  }

  /// What the screen shows of the player's window, and where.
  struct TShown {
    QImage Shot;
    std::optional<QPoint> Place;
    /// The screen's colour at a point of the window.
    QRgb At(QPoint at) const { return Shot.pixel(*Place + at) & 0xFFFFFFu; }
  };
  static TShown Shown(QWidget &window) {
    const screen_test::TWindowShot shot = screen_test::ShotOfWindow(&window);
    return {shot.Shot, shot.Place};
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
  // Centred where the program places its windows; placed by the compositor on Wayland.
  if (!screen_test::OnWayland())
    EXPECT_EQ(form->frameGeometry().topLeft(),
              QPoint(screen.left() + (screen.width() - 160) / 2, screen.top() + (screen.height() - 100) / 2));
  const TShown shown = Shown(*form);
  ASSERT_TRUE(shown.Place.has_value()) << "the picture is not on the screen";
  EXPECT_EQ(shown.At({80, 15}), 0x0000FFu) << "opaque blue";
  EXPECT_EQ(shown.At({80, 80}), 0x00C800u) << "the window behind, where nothing is drawn";
  // Half-transparent red over green: blended by a compositor, red or green without one
  // (the window's shape keeps every pixel that is not fully transparent).
  const QRgb middle = shown.At({80, 45});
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
    // Wayland gives no window to a program that asks; the key goes to the window there.
    if (!screen_test::OnWayland()) {
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Escape);
    QTest::qWait(100);
    EXPECT_EQ(form->isVisible(), !about);
    player.Stop();
  }
}

TEST_F(BGVFormPlayerWindow, ThePictureStaysAboveTheWindowItBelongsTo) {
  QWidget owner;
  owner.resize(300, 200);
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "owner shown" : "owner hidden");
    owner.setVisible(shown);
    TPzBGVFormPlayer player;
    player.Owner = &owner;
    player.SetClass(&Picture);
    player.Play();
    TPzBGVForm *form = player.Form();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->windowHandle()->transientParent(), shown ? owner.windowHandle() : nullptr);
    player.Stop();
  }
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
