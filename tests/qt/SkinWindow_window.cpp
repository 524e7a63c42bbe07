// A shaped, skinned window on a real display, X11 or Wayland: the skin's black border is
// cut from the window, two image buttons, a clock area and a banner stand on its
// background, and the background drags the window (on Wayland: asks the compositor to).
// Set PW_HOLD_MS to keep it on screen for a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "uBannerImages.h"
#include "uImgBtn.h"
#include "uJigsawProject.h"
#include "uPzBmpCodec.h"
#include "uPzQtWindowTimer.h"
#include "uScriptAction.h"
#include "uSkinWindow.h"

#include "ScreenShot.h"

namespace {

TBitmap32 ToBitmap(const QImage &source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  TBitmap32 bmp(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(bmp.ScanLine(y), image.constScanLine(y), size_t(image.width()) * 4);
  return bmp;
}

/// A rounded panel with a title band and a sunken playing area, black around it.
QImage SkinPicture() {
  QImage image(520, 380, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  QPainterPath panel;
  panel.addRoundedRect(QRectF(0, 0, 520, 380), 46, 46);
  QLinearGradient g(0, 0, 0, 380);
  g.setColorAt(0, QColor(54, 92, 128));
  g.setColorAt(1, QColor(24, 44, 70));
  p.fillPath(panel, g);
  p.fillRect(QRect(40, 14, 440, 30), QColor(92, 140, 180));
  p.setPen(QColor(240, 240, 230));
  p.setFont(QFont("DejaVu Sans", 13, QFont::Bold));
  p.drawText(QRect(40, 14, 440, 30), Qt::AlignCenter, "Pieceworks");
  p.fillRect(QRect(20, 56, 350, 250), QColor(16, 26, 40));
  return image;
}

QImage ButtonPicture(const QString &text, QColor face) {
  QImage image(120, 34, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(face);
  p.setPen(QPen(face.darker(160), 2));
  p.drawRoundedRect(QRectF(1, 1, 118, 32), 14, 14);
  p.setPen(Qt::white);
  p.setFont(QFont("DejaVu Sans", 11, QFont::Bold));
  p.drawText(QRect(0, 0, 120, 34), Qt::AlignCenter, text);
  return image;
}

QImage BannerPicture() {
  QImage image(200, 46, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 200, 0);
  g.setColorAt(0, QColor(230, 160, 40));
  g.setColorAt(1, QColor(200, 70, 40));
  p.fillRect(image.rect(), g);
  p.setPen(Qt::white);
  p.setFont(QFont("DejaVu Sans", 12, QFont::Bold));
  p.drawText(image.rect(), Qt::AlignCenter, "More puzzles!");
  return image;
}

std::vector<uint8_t> Raw(const QImage &image) {
  const TBitmap32 bmp = ToBitmap(image);
  const auto *b = reinterpret_cast<const uint8_t *>(bmp.Bits());
  return {b, b + size_t(bmp.Width()) * size_t(bmp.Height()) * 4};
}

/// Stands for the main window's background image: shows a picture at the top left.
class TBack : public QWidget {
public:
  using QWidget::QWidget;
  QImage Picture;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter(this).drawImage(0, 0, Picture);
  }
};

void Settle(int ms = 300) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(SkinnedWindow, ShapedWindowWithButtonsClockAndBannerOnScreen) {
  // Something plain behind the window, to tell what the shape lets through.
  QWidget backdrop;
  ASSERT_TRUE(screen_test::ShowBackdrop(backdrop, QColor(0xc0, 0x40, 0xc0)));

  TJigsawProject2 project(nullptr);
  project.WindowStyle = 19;
  project.Skins.push_back(std::make_unique<TSkinRec>());
  TSkinRec &skin = *project.Skins.back();
  skin.ID = 1;
  skin.WindowStyle = 19;
  skin.Bitmap.Bytes() = SaveBmp(ToBitmap(SkinPicture()), 24);
  int n = 0;
  for (auto [text, face, command] : {std::tuple{"New game", QColor(60, 150, 80), 15},
                                     std::tuple{"Exit", QColor(170, 60, 50), 3}}) {
    project.SkinButtons.push_back(std::make_unique<TSkinButtonRec>());
    TSkinButtonRec &b = *project.SkinButtons.back();
    b.ID = uint32_t(10 + n);
    b.Left = 385;
    b.Top = 70 + 46 * n;
    b.Width = 120;
    b.Height = 34;
    b.Command = command;
    b.ImageNormal.Bytes() = Raw(ButtonPicture(text, face));
    b.ImageUp.Bytes() = Raw(ButtonPicture(text, face.lighter(130)));
    b.ImageDown.Bytes() = Raw(ButtonPicture(text, face.darker(130)));
    project.ButtonScripts.push_back(std::make_unique<TButtonScriptRec>());
    project.ButtonScripts.back()->ButtonID = b.ID;
    skin.ButtonIDs.push_back(b.ID);
    ++n;
  }
  project.Labels.push_back(std::make_unique<TSkinLabelRec>());
  TSkinLabelRec &clock = *project.Labels.back();
  clock.SkinID = 1;
  clock.Left = 385, clock.Top = 170, clock.Width = 120, clock.Height = 30;
  clock.Transparent = 1;
  clock.Font.Name = "DejaVu Sans Mono";
  clock.Font.Height = -18;
  clock.Font.Style = kFontBold;
  clock.Font.Color = clYellow;
  TBanner *banner = project.Banners().Add();
  banner->Data.Bytes() = SaveBmp(ToBitmap(BannerPicture()), 24);
  banner->TypeData = TTypeData::tdBMP;
  banner->URL = "https://example.org/puzzles";
  banner->SetEventID(kOpenLinkCommand);
  banner->UpdateSize();
  TBannerContainer *container = project.BannerContainers().Add();
  container->SkinID = 1;
  container->Left = 170;
  container->Top = 318;
  container->Add(banner);
  skin.AreaLeft = 20, skin.AreaTop = 56, skin.AreaWidth = 350, skin.AreaHeight = 250;

  // The window as the main window lays out a skinned style.
  QWidget window;
  auto *back = new TBack(&window);
  std::vector<int32_t> direct;
  TSkinWindow skinWindow;
  const auto applied =
      skinWindow.Apply(project, 5, &window, back, {[&](int32_t c, TScriptItem *) { direct.push_back(c); }, {}});
  ASSERT_TRUE(applied.has_value());
  back->Picture = applied->Picture;
  back->setGeometry(0, 0, window.width(), window.height());
  EXPECT_EQ(window.size(), QSize(520, 380));
  const TRect area = applied->Layout.SurfaceBounds;
  auto *surface = new QWidget(back); // the playing surface stands on the skin's area
  surface->setStyleSheet("background: #2a4d3a");
  surface->setGeometry(area.Left, area.Top, area.Width(), area.Height());
  skinWindow.DrawTime(back->Picture, "00:12:34");
  TSkinButtons &buttons = skinWindow.Buttons();
  TBannerLayout banners(QtBannerHost(nullptr, back, [](TScriptItem &) {}), QtWindowTimers());
  banners.Layout(project, applied->Layout.BannerSkinID);
  window.move(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Settle();

  // Where the window is: placed by the program on X11, by the compositor on Wayland.
  auto [shot, place] = screen_test::ShotOfWindow(&window);
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(place.has_value()) << "the window is not on the screen";
  if (!screen_test::OnWayland())
    EXPECT_EQ(*place, QPoint(300, 200));
  const auto pixel = [&](int x, int y) { return shot.pixel(place->x() + x, place->y() + y) | 0xFF000000u; };
  // The black corner is not part of the window: the backdrop shows through; inside the
  // panel the skin is drawn.
  EXPECT_EQ(pixel(2, 2), 0xFFC040C0u);
  EXPECT_EQ(pixel(519, 379), 0xFFC040C0u);
  EXPECT_NE(pixel(260, 50), 0xFFC040C0u);
  EXPECT_EQ(pixel(100, 100), 0xFF2A4D3Au); // the playing surface
  // A button shows its normal picture, its hover picture under the pointer (which a
  // program can move on X11 only; on Wayland the compositor brings it).
  EXPECT_EQ(pixel(385 + 20, 70 + 17), ButtonPicture("New game", QColor(60, 150, 80)).pixel(20, 17));
  if (!screen_test::OnWayland()) {
    QTest::mouseMove(buttons.Items(0).Button, QPoint(20, 17));
    Settle(200);
    shot = screen_test::ScreenShot();
    EXPECT_EQ(pixel(385 + 20, 70 + 17), ButtonPicture("New game", QColor(60, 150, 80).lighter(130)).pixel(20, 17));
  }
  QTest::mouseClick(buttons.Items(0).Button, Qt::LeftButton, {}, QPoint(20, 17));
  EXPECT_EQ(direct, std::vector<int32_t>{15});
  // The banner stands where its container says, with its hint.
  auto *image = back->findChild<TBannerImage *>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->geometry(), QRect(170, 318, 200, 46));
  EXPECT_EQ(image->toolTip(), "Visit https://example.org/puzzles");
  QTest::mouseMove(back, QPoint(400, 250)); // away from the button
  Settle(100);

  // Dragging the uncovered background moves the window with the pointer; on Wayland the
  // press asks the compositor to move it.
  TWindowDragger *dragger = skinWindow.Dragger();
  ASSERT_NE(dragger, nullptr);
  std::vector<QWindow *> asked;
  dragger->SystemMove = [&asked, system = dragger->SystemMove](QWindow *w) {
    asked.push_back(w);
    return system(w);
  };
  QTest::mousePress(back, Qt::LeftButton, {}, QPoint(30, 340));
  QTest::mouseMove(back, QPoint(70, 360));
  Settle(200);
  QTest::mouseRelease(back, Qt::LeftButton, {}, QPoint(30, 340));
  if (screen_test::OnWayland()) {
    EXPECT_EQ(asked, std::vector<QWindow *>{window.windowHandle()});
  } else {
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(window.pos(), QPoint(340, 220));
    window.move(300, 200);
  }
  Settle(200);

  if (const char *hold = std::getenv("PW_HOLD_MS"))
    Settle(std::atoi(hold));
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
