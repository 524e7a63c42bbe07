// The form player: a borderless, per-pixel transparent window centred on the screen that
// Escape and a click close only when the player is told to close on input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "../gui/BGVTestHelpers.h"
#include "uPzBGVFormPlayer.h"

namespace {

/// A 120 x 80 picture: a half-transparent red square on a transparent ground.
class BGVFormPlayerTest : public ::testing::Test {
protected:
  // The first test samples (20, 20) inside the square and (100, 70) outside it; moving or resizing
  // the square must keep both true.
  BGVFormPlayerTest() : Picture(nullptr) {
    Picture.SetWidth(120);
    Picture.SetHeight(80);
    AddRect(Picture, 1, 10, 10, 50, 50, 0xFFFF0000, -1, 128);
    AddPlace(Picture, 0, 1);
    AddShowFrame(Picture);
  }
  // Players are given a pointer to this picture. As a member of the fixture it outlives the
  // players, which are local to the tests.
  TPzBGVClass Picture;
};

TEST_F(BGVFormPlayerTest, ShowsThePremultipliedPictureCentred) {
  TPzBGVFormPlayer player;
  player.SetClass(&Picture);
  player.Play();
  TPzBGVForm *form = player.Form();
  ASSERT_TRUE(form->isVisible());
  EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form->testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_EQ(form->size(), QSize(120, 80));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(form->geometry().center(), QRect(screen.left() + (screen.width() - 120) / 2,
                                             screen.top() + (screen.height() - 80) / 2, 120, 80)
                                           .center());
  const QImage &dib = form->DibBitmap();
  ASSERT_EQ(dib.size(), QSize(120, 80));
  // Premultiplied, red is 255 * 128 / 255 = 128 = 0x80, the same as the alpha, while green and
  // blue stay 0.
  EXPECT_EQ(dib.pixel(20, 20), 0x80800000u); // red 255 at alpha 128
  EXPECT_EQ(dib.pixel(100, 70), 0u);
  // The mask takes in half-transparent pixels too and leaves out those with nothing drawn.
  EXPECT_TRUE(form->mask().contains(QPoint(20, 20)));
  EXPECT_FALSE(form->mask().contains(QPoint(100, 70)));
  // A change of the class plays it again.
  Picture.SetWidth(60);
  // The new width is announced by this call. The player keeps the same form, so the pointer taken
  // above is still used, while the bitmap is asked for anew.
  Picture.Changed();
  EXPECT_EQ(form->size(), QSize(60, 80));
  EXPECT_EQ(form->DibBitmap().size(), QSize(60, 80));
  EXPECT_EQ(form->DibBitmap().pixel(20, 20), 0x80800000u);
  player.Stop();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(BGVFormPlayerTest, InputClosesTheAboutWindowButNotTheSplash) {
  struct TCase {
    const char *What;
    bool CloseOnInput;
    bool ByKey;
    bool VisibleAfter;
  } cases[] = {
      {"splash, Escape", false, true, true},
      {"splash, click", false, false, true},
      {"about, Escape", true, true, false},
      {"about, click", true, false, false},
  };
  for (const TCase &c : cases) {
    TPzBGVFormPlayer player;
    player.CloseOnInput = c.CloseOnInput;
    player.SetClass(&Picture);
    player.Play();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(player.Form())) << c.What;
    // A key other than Escape must leave the window open in all four cases, or the step after it
    // would prove nothing.
    QTest::keyClick(player.Form(), Qt::Key_A);
    EXPECT_TRUE(player.Form()->isVisible()) << c.What;
    if (c.ByKey)
      QTest::keyClick(player.Form(), Qt::Key_Escape);
    else
      QTest::mouseClick(player.Form(), Qt::LeftButton, {}, QPoint(30, 30));
    // Only CloseOnInput decides the outcome; key and click must agree.
    EXPECT_EQ(player.Form()->isVisible(), c.VisibleAfter) << c.What;
  }
}

TEST_F(BGVFormPlayerTest, AnOpenPictureDoesNotKeepTheProgramRunning) {
  QWidget main;
  main.show();
  TPzBGVFormPlayer player;
  player.CloseOnInput = true;
  player.SetClass(&Picture);
  player.Play();
  ASSERT_TRUE(player.Form()->isVisible());
  // Runs out only once exec is processing events, so the main window closes inside the loop.
  QTimer::singleShot(50, &main, &QWidget::close);
  bool timedOut = false;
  QTimer guard;
  guard.setSingleShot(true);
  // The flag tells a quit forced after five seconds from the loop ending by itself. It is declared
  // before the timer, so the captured reference stays valid as long as the timer.
  QObject::connect(&guard, &QTimer::timeout, [&] {
    timedOut = true;
    QCoreApplication::quit();
  });
  guard.start(5000);
  QApplication::exec(); // ends when the last window that counts has closed
  guard.stop();
  EXPECT_FALSE(timedOut) << "the picture's window kept the program running";
  player.Stop();
}

TEST_F(BGVFormPlayerTest, NothingShownWithoutASize) {
  TPzBGVClass empty(nullptr);
  TPzBGVFormPlayer player;
  // First a class that was given no width or height, then no class at all. Form() is used after
  // both, so the form must exist even when nothing is shown.
  player.SetClass(&empty);
  player.Play();
  EXPECT_FALSE(player.Form()->isVisible());
  player.SetClass(nullptr);
  player.Play();
  EXPECT_FALSE(player.Form()->isVisible());
}

} // namespace

int main(int argc, char **argv) {
  // Created before the tests run, as the windows and the screen they ask about need it.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
