// The main window's shapes on a real display: the framed window over the work area with
// its banner strip, and the skinned demo puzzle cut to the shape of its skin, with its
// buttons, clock and banner drawn where the skin places them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "MainWindowFixture.h"
#include "uBannerImages.h"
#include "uImgBtn.h"
#include "uPzBmpCodec.h"
#include "uPzJpegCodec.h"

using namespace main_window_test;

namespace {

QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

class WindowStylesOnScreen : public MainWindowFixture {};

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
  EXPECT_EQ(form.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());

  // The banner is centred in its strip, the strip in the workspace colour around it.
  const QWidget *strip = form.BannerPanel();
  const QPoint centre = strip->mapToGlobal(QPoint(strip->width() / 2, strip->height() / 2));
  const QImage shot = Screen();
  EXPECT_EQ(shot.pixel(centre), 0xFFD02020u);
  EXPECT_EQ(shot.pixel(centre.x() - 102, centre.y()), 0xFFABABABu);
  EXPECT_EQ(shot.pixel(centre.x() + 102, centre.y()), 0xFFABABABu);

  // The next game lays the window out again the same way.
  form.NewGame();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::qWait(300);
  EXPECT_EQ(form.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
  EXPECT_EQ(strip->height(), 44);
}

TEST_F(WindowStylesOnScreen, TheSkinnedDemoShowsItsShapeButtonsClockAndBanner) {
  const std::string executable = (std::filesystem::path(BuildDir()) / "QuellmoraJigsawSkinned").string();
  if (!std::filesystem::exists(executable))
    GTEST_SKIP() << "built without the demo puzzles";
  // Something plain behind the window, to tell what its shape lets through.
  QWidget backdrop;
  backdrop.setWindowFlag(Qt::FramelessWindowHint);
  backdrop.setStyleSheet("background: #c040c0");
  backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
  backdrop.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));

  TfrmMain &form = StartExecutable(executable);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.raise();
  ASSERT_TRUE(WaitFor([&] { return form.StatusPanel(2)->text() == "00:00:01"; }, 4000));
  QTest::qWait(200);
  const QPoint at = form.pos();
  const QImage shot = Screen();
  const auto pixel = [&](int x, int y) { return shot.pixel(at.x() + x, at.y() + y); };
  // Centred on the screen.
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

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
