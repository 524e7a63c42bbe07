// The main window's shapes on a real display, X11 or Wayland: the framed window over the
// work area with its banner strip, the full-screen window, and the skinned demo puzzle
// cut to the shape of its skin, with its buttons, clock and banner drawn where the skin
// places them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <optional>

#include "MainWindowFixture.h"
#include "uBannerImages.h"
#include "uImgBtn.h"
#include "uPzBmpCodec.h"
#include "uPzJpegCodec.h"

#include "ScreenShot.h"

using namespace main_window_test;

namespace {

class WindowStylesOnScreen : public MainWindowFixture {};

/// The window, frame and all, covers the work area. A Wayland client learns only the
/// size: the compositor maximizes the window where the work area lies.
void ExpectCoversTheWorkArea(const QWidget &form) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  WaitFor([&] { return form.frameGeometry().size() == work.size(); }, 4000);
  if (screen_test::OnWayland()) {
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.frameGeometry().size(), work.size());
  } else {
    EXPECT_EQ(form.frameGeometry(), work);
  }
}

TEST_F(WindowStylesOnScreen, TheFramedWindowCoversTheWorkAreaWithTheBannerInItsStrip) {
  auto project = NewProject();
  TBitmap32 picture(240, 180);
  picture.Clear(0xFF808080u);
  project->AddPicture(false, 1)->Data.Bytes() = SaveJpeg(picture, 85);
  project->WindowStyle = 15;
  TBanner *banner = project->Banners().Add();
  TBitmap32 red(200, 40);
  red.Clear(0xFFD02020u);
  banner->TypeData = TTypeData::tdBMP;
  banner->Data.Bytes() = SaveBmp(red, 24);
  banner->UpdateSize();
  TfrmMain &form = Start(*project);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::qWait(300);
  ExpectCoversTheWorkArea(form);

  // The banner is centred in its strip, the strip in the workspace colour around it.
  const QWidget *strip = form.BannerPanel();
  const auto [shot, place] = screen_test::ShotOfWindow(&form);
  ASSERT_TRUE(place.has_value());
  const QPoint centre = *place + strip->mapTo(&form, QPoint(strip->width() / 2, strip->height() / 2));
  EXPECT_EQ(shot.pixel(centre), 0xFFD02020u);
  EXPECT_EQ(shot.pixel(centre.x() - 102, centre.y()), 0xFFABABABu);
  EXPECT_EQ(shot.pixel(centre.x() + 102, centre.y()), 0xFFABABABu);

  // The next game lays the window out again the same way.
  form.NewGame();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::qWait(300);
  ExpectCoversTheWorkArea(form);
  EXPECT_EQ(strip->height(), 44);
}

TEST_F(WindowStylesOnScreen, TheSkinnedDemoShowsItsShapeButtonsClockAndBanner) {
  const std::string executable = (std::filesystem::path(BuildDir()) / "QuellmoraJigsawSkinned").string();
  if (!std::filesystem::exists(executable))
    GTEST_SKIP() << "built without the demo puzzles";
  // Something plain behind the window, to tell what its shape lets through.
  QWidget backdrop;
  ASSERT_TRUE(screen_test::ShowBackdrop(backdrop, QColor(0xc0, 0x40, 0xc0)));

  TfrmMain &form = StartExecutable(executable);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.raise();
  ASSERT_TRUE(WaitFor([&] { return form.StatusPanel(2)->text() == "00:00:01"; }, 4000));
  QTest::qWait(200);
  const auto [shot, place] = screen_test::ShotOfWindow(&form);
  ASSERT_TRUE(place.has_value()) << "the window is not on the screen";
  const QPoint at = *place;
  const auto pixel = [&](int x, int y) { return shot.pixel(at.x() + x, at.y() + y); };
  // Centred on the screen where the program places its windows; the compositor places
  // it on Wayland.
  if (!screen_test::OnWayland())
    EXPECT_EQ(at, QPoint((shot.width() - 960) / 2, (shot.height() - 720) / 2));
  // The black corners and the blank in the right side are cut away; the knob on top is not.
  EXPECT_EQ(pixel(3, 3), 0xFFC040C0u);
  EXPECT_EQ(pixel(955, 520), 0xFFC040C0u);
  EXPECT_EQ(pixel(200, 5), 0xFFC040C0u);
  EXPECT_NE(pixel(480, 5), 0xFFC040C0u);
  EXPECT_EQ(pixel(480, 5), form.ImageBack()->Picture().pixel(480, 5));
  // A button shows its normal picture where the skin places it.
  const TImgBtn *newGame = form.SkinWindow().Buttons().Items(0).Button;
  EXPECT_EQ(pixel(772 + 76, 92 + 22), newGame->Normal().pixel(76, 22));
  // The clock is drawn into its area of the skin: yellow text on the dark inset.
  int yellow = 0;
  for (int y = 352; y < 404; ++y)
    for (int x = 772; x < 924; ++x)
      yellow += qRed(pixel(x, y)) > 200 && qGreen(pixel(x, y)) > 180 && qBlue(pixel(x, y)) < 160;
  EXPECT_GT(yellow, 50);
  // The banner stands on the skin at its container's place.
  const auto *banner = form.ImageBack()->findChild<TBannerImage *>();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(pixel(154 + 400, 638 + 30), banner->Picture().pixel(400, 30));
}

TEST_F(WindowStylesOnScreen, TheFullScreenStylesCoverTheWholeScreen) {
  QWidget backdrop;
  ASSERT_TRUE(screen_test::ShowBackdrop(backdrop, QColor(0xc0, 0x40, 0xc0)));
  auto project = NewProject();
  TBitmap32 picture(240, 180);
  picture.Clear(0xFF808080u);
  project->AddPicture(false, 1)->Data.Bytes() = SaveJpeg(picture, 85);
  project->WindowStyle = 49;
  TfrmMain &form = Start(*project);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Placed by the program on X11; asked of the compositor as the full-screen state on
  // Wayland, which has no other way to the screen's corner.
  if (screen_test::OnWayland())
    EXPECT_TRUE(form.windowState() & Qt::WindowFullScreen);
  ASSERT_TRUE(WaitFor([&] { return form.geometry() == screen; }, 4000))
      << form.x() << "," << form.y() << " " << form.width() << "x" << form.height();
  QTest::qWait(300);
  const auto [shot, place] = screen_test::ShotOfWindow(&form);
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(place, QPoint(0, 0));
  for (const QPoint corner : {QPoint(0, 0), QPoint(shot.width() - 1, 0), QPoint(0, shot.height() - 1),
                              QPoint(shot.width() - 1, shot.height() - 1)})
    EXPECT_NE(shot.pixel(corner) | 0xFF000000u, 0xFFC040C0u)
        << "the backdrop shows at " << corner.x() << "," << corner.y();
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
