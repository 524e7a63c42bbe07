// The main window's shapes on the offscreen platform: the framed window with its banner
// strip, the full-screen styles with the clock in the menu bar, the window shaped by a
// skin with its buttons, clock and banners, and the skinned demo puzzle.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <cstring>

#include "MainWindowFixture.h"
#include "uBannerImages.h"
#include "uBannerSwitcher.h"
#include "UfmChooseImage.h"
#include "uImgBtn.h"
#include "uMenus.h"
#include "uPageWindow.h"
#include "uPzBmpCodec.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzJigsawApplication.h"
#include "uPzJpegCodec.h"
#include "uScriptAction.h"

using namespace main_window_test;

namespace {

Bytes Jpeg(int width, int height) {
  TBitmap32 bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, 0xFF000000u | uint32_t(x * 255 / width) << 16 | uint32_t(y * 255 / height) << 8 | 0x40u);
  return SaveJpeg(bitmap, 85);
}

/// w x h of one colour, black outside [inset, size - inset).
TBitmap32 Framed(int w, int h, int inset, TColor32 inside) {
  TBitmap32 bmp(w, h);
  bmp.Clear(clBlack32);
  bmp.FillRect(inset, inset, w - inset, h - inset, inside);
  return bmp;
}

QRect Geometry(const TRect &r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

class WindowStyles : public MainWindowFixture {
protected:
  /// A project of one 240 x 180 picture in the given window style.
  std::unique_ptr<TJigsawProject2> Project(uint16_t style) {
    auto project = NewProject();
    TBMPData *picture = project->AddPicture(false, 1);
    picture->Name = "Bands";
    picture->Data.Bytes() = Jpeg(240, 180);
    project->WindowStyle = style;
    return project;
  }

  static TBanner *AddBanner(TJigsawProject2 &project, int w, int h, int32_t interval, TColor32 colour) {
    TBanner *b = project.Banners().Add();
    b->TypeData = TTypeData::tdBMP;
    TBitmap32 picture(w, h);
    picture.Clear(colour);
    b->Data.Bytes() = SaveBmp(picture, 24);
    b->Interval = interval;
    b->UpdateSize();
    return b;
  }

  /// The shown banners: the IDs the strip's or skin's image controls had, in order of
  /// change, while waiting until count changes were seen.
  std::vector<uint32_t> SwitchesSeen(TfrmMain &form, size_t count) {
    std::vector<uint32_t> seen;
    WaitFor([&] {
      auto *image = form.BannerPanel()->findChild<TBannerImage *>();
      if (!image)
        image = form.ImageBack()->findChild<TBannerImage *>();
      const uint32_t id = image && image->Banner() ? image->Banner()->ID : 0;
      if (id != 0 && (seen.empty() || seen.back() != id))
        seen.push_back(id);
      return seen.size() >= count;
    });
    return seen;
  }
};

// ---- the framed window ----

TEST_F(WindowStyles, FramedWindowCoversTheWorkAreaWithTheBannersRotatingInTheStrip) {
  auto project = Project(15);
  TBanner *a = AddBanner(*project, 120, 30, 150, 0xFF2060A0u);
  TBanner *b = AddBanner(*project, 100, 50, 250, 0xFFA06020u);
  TfrmMain &form = Start(*project);
  ASSERT_NE(form.Project(), nullptr);
  // The window covers the work area; maximized, so that a window manager fits its frame
  // in too (the offscreen platform knows no frame before the window is first shown).
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(form.frameGeometry().topLeft(), work.topLeft());
  EXPECT_EQ(form.geometry().size(), work.size());
  EXPECT_TRUE(form.isMaximized());
  EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.statusBar()->isVisible());

  // The strip is as high as the tallest banner and 4 more; the banner is centred in it.
  QWidget *strip = form.BannerPanel();
  EXPECT_TRUE(strip->isVisible());
  EXPECT_EQ(strip->height(), 54);
  auto *image = strip->findChild<TBannerImage *>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Banner()->ID, a->ID);
  EXPECT_EQ(image->geometry(), QRect((strip->width() - 120) / 2, 12, 120, 30));
  ASSERT_NE(form.Banners(), nullptr);
  ASSERT_EQ(form.Banners()->Switchers().Count(), 1);
  EXPECT_EQ(form.Banners()->Container()->Count(), 2);

  // The playing surface fills the background below the strip.
  EXPECT_EQ(form.ImageBack()->y(), strip->y() + 54);
  EXPECT_EQ(Geometry(GR32GraphicEngine().PaintBox()->BoundsRect()), form.ImageBack()->rect());
  EXPECT_EQ(form.Application().PlayRect().Width(), form.ImageBack()->width());

  // In order, each for its own time, and the first again after the last.
  EXPECT_EQ(SwitchesSeen(form, 4), (std::vector<uint32_t>{a->ID, b->ID, a->ID, b->ID}));
  EXPECT_EQ(form.Banners()->Switchers().Items(0)->Timer().Interval(), 250);
}

TEST_F(WindowStyles, ASingleBannerStaysAndWithoutBannersTheStripHides) {
  auto project = Project(0);
  TBanner *only = AddBanner(*project, 60, 20, 30, 0xFF20A040u);
  TfrmMain &form = Start(*project);
  TBannerSwitcher *switcher = form.Banners()->Switchers().Items(0);
  ASSERT_NE(switcher, nullptr);
  EXPECT_EQ(switcher->Timer().Interval(), 0);
  QTest::qWait(300); // ten times its interval
  EXPECT_EQ(switcher->BannerIndex(), 0);
  EXPECT_EQ(form.BannerPanel()->findChild<TBannerImage *>()->Banner()->ID, only->ID);

  FForm.reset();
  TfrmMain &plain = Start(*Project(0));
  EXPECT_FALSE(plain.BannerPanel()->isVisible());
  EXPECT_EQ(plain.Banners()->Switchers().Count(), 0);
  EXPECT_EQ(plain.ImageBack()->y(), 0);
}

TEST_F(WindowStyles, ABannerShowsItsLinkAndItsClickRunsItsScriptThroughTheDispatcher) {
  auto project = Project(15);
  TBanner *link = AddBanner(*project, 80, 20, 1000, 0xFF2060A0u);
  link->URL = "https://packages.debian.org/sound-icons";
  link->SetEventID(kOpenLinkCommand);
  TfrmMain &form = Start(*project);
  auto *image = form.BannerPanel()->findChild<TBannerImage *>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->toolTip(), "Visit https://packages.debian.org/sound-icons");
  EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(FShell.Opened, std::vector<std::string>{"https://packages.debian.org/sound-icons"});

  // A banner whose script starts a new game: the layout it rebuilds frees the clicked
  // control only after the click.
  FForm.reset();
  auto again = Project(15);
  AddBanner(*again, 80, 20, 1000, 0xFF2060A0u)->SetEventID(cmdNewGame);
  TfrmMain &second = Start(*again);
  const int32_t pictureID = int32_t(second.PictureID());
  QTest::mouseClick(second.BannerPanel()->findChild<TBannerImage *>(), Qt::LeftButton, {}, QPoint(5, 5));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(int32_t(second.PictureID()), pictureID);
  EXPECT_EQ(second.Application().State(), kAppRunning);
  EXPECT_EQ(second.BannerPanel()->findChildren<TBannerImage *>().size(), 1);
}

// ---- full screen ----

struct TFullScreenCase {
  uint16_t Style;
  const char *ClockAfterASecond;
};

class FullScreen : public WindowStyles, public ::testing::WithParamInterface<TFullScreenCase> {};

TEST_P(FullScreen, CoversTheScreenWithoutBorderOrStatusBarAndAddsTheClockItem) {
  auto project = Project(GetParam().Style);
  auto game = std::make_unique<TMenuExRec>();
  game->Caption = "&Game";
  game->MenuKind = kMenuKindMain;
  game->Visible = 1;
  project->Menu.push_back(std::move(game));
  TfrmMain &form = Start(*project);
  EXPECT_EQ(form.geometry(), QGuiApplication::primaryScreen()->geometry());
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(form.statusBar()->isVisible());
  EXPECT_FALSE(form.BannerPanel()->isVisible());
  ASSERT_NE(form.ClockItem(), nullptr);
  const int count = form.MainMenu().Count();
  ASSERT_GE(count, 2);
  EXPECT_EQ(form.MainMenu().Items(count - 2)->Caption(), "&Game");
  EXPECT_EQ(form.MainMenu().Items(count - 1), form.ClockItem()) << "appended after the project's items";
  EXPECT_EQ(form.ClockItem()->Caption(), "");
  EXPECT_EQ(form.menuBar()->actions().back(), form.ClockItem()->Action());
  EXPECT_EQ(Geometry(GR32GraphicEngine().PaintBox()->BoundsRect()), form.ImageBack()->rect());

  ASSERT_TRUE(WaitFor([&] { return form.StatusPanel(2)->text() == "00:00:01"; }, 3000));
  EXPECT_EQ(form.ClockItem()->Caption(), GetParam().ClockAfterASecond);

  // The next game keeps one clock item.
  form.NewGame();
  EXPECT_EQ(form.MainMenu().Count(), count);
  EXPECT_NE(form.ClockItem(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Styles, FullScreen,
                         ::testing::Values(TFullScreenCase{49, "00:00:01"}, TFullScreenCase{50, ""}),
                         [](const auto &info) { return "Style" + std::to_string(info.param.Style); });

// ---- the skinned window ----

TEST_F(WindowStyles, ASkinWithABlackBorderGivesAWindowWithoutItAndSkinChangesRebuildItsBanners) {
  auto project = Project(19);
  for (uint32_t id : {11u, 12u}) {
    project->Skins.push_back(std::make_unique<TSkinRec>());
    TSkinRec &skin = *project->Skins.back();
    skin.ID = id;
    skin.WindowStyle = 19;
    skin.Bitmap.Bytes() = SaveBmp(Framed(id == 11 ? 400 : 360, 300, id == 11 ? 6 : 10, 0xFF336699u), 24);
    skin.AreaLeft = 20, skin.AreaTop = 20, skin.AreaWidth = 300, skin.AreaHeight = 200;
  }
  TBanner *a = AddBanner(*project, 90, 30, 1000, 0xFF20A040u);
  TBanner *b = AddBanner(*project, 70, 40, 1000, 0xFFA02040u);
  for (auto [skin, banner, left] : {std::tuple{11u, a, 30}, std::tuple{12u, b, 50}}) {
    TBannerContainer *c = project->BannerContainers().Add();
    c->SkinID = skin;
    c->Left = left;
    c->Top = 240;
    c->Add(banner);
  }
  TfrmMain &form = Start(*project);
  ASSERT_NE(form.Project(), nullptr);
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form.size(), QSize(400, 300));
  EXPECT_EQ(form.mask().boundingRect(), QRect(6, 6, 388, 288));
  EXPECT_FALSE(form.mask().contains(QPoint(5, 100)));
  EXPECT_FALSE(form.statusBar()->isVisible());
  EXPECT_FALSE(form.menuBar()->isVisible());
  EXPECT_FALSE(form.BannerPanel()->isVisible());
  EXPECT_EQ(Geometry(GR32GraphicEngine().PaintBox()->BoundsRect()), QRect(20, 20, 300, 200));
  auto banners = form.ImageBack()->findChildren<TBannerImage *>();
  ASSERT_EQ(banners.size(), 1);
  EXPECT_EQ(banners[0]->Banner()->ID, a->ID);
  EXPECT_EQ(banners[0]->geometry(), QRect(30, 240, 90, 30));

  // Another skin: its shape, and only its own container.
  ASSERT_TRUE(form.ApplySkinWindow(1));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form.size(), QSize(360, 300));
  EXPECT_EQ(form.mask().boundingRect(), QRect(10, 10, 340, 280));
  banners = form.ImageBack()->findChildren<TBannerImage *>();
  ASSERT_EQ(banners.size(), 1);
  EXPECT_EQ(banners[0]->Banner()->ID, b->ID);
  EXPECT_EQ(banners[0]->geometry(), QRect(50, 240, 70, 40));

  // A skin of another style changes nothing.
  form.Project()->Skins[0]->WindowStyle = 15;
  EXPECT_FALSE(form.ApplySkinWindow(0));
  EXPECT_EQ(form.size(), QSize(360, 300));
  EXPECT_EQ(form.mask().boundingRect(), QRect(10, 10, 340, 280));
}

TEST_F(WindowStyles, ASkinWithoutAPictureAfterOneWithAPictureKeepsItsClockBackground) {
  auto project = Project(19);
  for (uint32_t id : {21u, 22u}) {
    project->Skins.push_back(std::make_unique<TSkinRec>());
    TSkinRec &skin = *project->Skins.back();
    skin.ID = id;
    skin.WindowStyle = 19;
    skin.AreaLeft = 20, skin.AreaTop = 20, skin.AreaWidth = 300, skin.AreaHeight = 200;
    project->Labels.push_back(std::make_unique<TSkinLabelRec>());
    TSkinLabelRec &clock = *project->Labels.back();
    clock.SkinID = id;
    clock.Left = 40, clock.Top = 240, clock.Width = 120, clock.Height = 30;
    clock.Transparent = 1;
    clock.Font.Name = "DejaVu Sans";
    clock.Font.Height = -16;
    clock.Font.Color = clYellow;
  }
  // The first skin has a picture, the second none: the window keeps showing the first.
  project->Skins[0]->Bitmap.Bytes() = SaveBmp(Framed(400, 300, 6, 0xFF336699u), 24);
  TfrmMain &form = Start(*project);
  ASSERT_EQ(form.size(), QSize(400, 300));
  ASSERT_TRUE(form.ApplySkinWindow(1));
  const QImage shown = form.ImageBack()->Picture();
  ASSERT_EQ(shown.size(), QSize(400, 300));
  ASSERT_EQ(form.SkinWindow().TimerDisplays().size(), 1u);
  const TTimerDisplay &clock = form.SkinWindow().TimerDisplays()[0];
  ASSERT_FALSE(clock.Bitmap.Empty()) << "the clock's background comes from the picture shown";
  EXPECT_EQ(clock.Place, (TRect{40, 240, 160, 270}));
  EXPECT_EQ(clock.Bitmap.Pixel(5, 5) | 0xFF000000u, shown.pixel(45, 245));
  // Each second's time replaces the last instead of being drawn over it.
  QImage twice = shown, once = shown;
  form.SkinWindow().DrawTime(twice, "00:00:01");
  form.SkinWindow().DrawTime(twice, "00:00:02");
  form.SkinWindow().DrawTime(once, "00:00:02");
  EXPECT_EQ(twice, once);
  EXPECT_NE(once, shown) << "the time was drawn";
}

// ---- the skinned demo puzzle ----

class SkinnedDemo : public WindowStyles {
protected:
  void SetUp() override {
    WindowStyles::SetUp();
    FExecutable = (std::filesystem::path(BuildDir()) / "QuellmoraJigsawSkinned").string();
    if (!std::filesystem::exists(FExecutable))
      GTEST_SKIP() << "built without the demo puzzles";
  }
  std::string FExecutable;
};

TEST_F(SkinnedDemo, LoadsIntoTheShapedWindowWithItsButtonsClockAndBanners) {
  TfrmMain &form = StartExecutable(FExecutable);
  ASSERT_NE(form.Project(), nullptr);
  EXPECT_EQ(form.windowTitle(), "Quellmora Jigsaw Skinned Demo");
  EXPECT_EQ(Answered, std::vector<std::string>{"Choose Image to Play"});
  EXPECT_EQ(form.Application().State(), kAppRunning);

  // Shaped like a puzzle piece: the knob on top belongs to the window, the corners and
  // the blank cut into the right side do not.
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form.size(), QSize(960, 720));
  const QRegion shape = form.mask();
  EXPECT_TRUE(shape.contains(QPoint(480, 2)));
  EXPECT_FALSE(shape.contains(QPoint(2, 2)));
  EXPECT_FALSE(shape.contains(QPoint(10, 10)));
  EXPECT_FALSE(shape.contains(QPoint(955, 520)));
  EXPECT_TRUE(shape.contains(QPoint(955, 400)));
  EXPECT_EQ(Geometry(GR32GraphicEngine().PaintBox()->BoundsRect()), QRect(28, 72, 720, 540));

  // New game, solve, sound and exit, each with its three pictures.
  TSkinButtons &buttons = form.SkinWindow().Buttons();
  ASSERT_EQ(buttons.Count(), 4);
  std::vector<int32_t> commands;
  for (int i = 0; i < buttons.Count(); ++i) {
    const TImgBtn *button = buttons.Items(i).Button;
    commands.push_back(buttons.Items(i).Command);
    EXPECT_EQ(button->geometry(), QRect(772, 92 + 56 * i, 152, 44));
    EXPECT_NE(button->Normal(), button->Hover());
    EXPECT_NE(button->Normal(), button->Pressed());
    EXPECT_EQ(qAlpha(button->Normal().pixel(0, 0)), 0) << "rounded corners show the skin";
  }
  EXPECT_EQ(commands, (std::vector<int32_t>{cmdNewGame, cmdSolve, cmdSound, cmdExit}));

  // The clock area, and the banners on the skin.
  ASSERT_EQ(form.SkinWindow().TimerDisplays().size(), 1u);
  EXPECT_EQ(Geometry(form.SkinWindow().TimerDisplays()[0].Area), QRect(772, 352, 152, 52));
  EXPECT_FALSE(form.BannerPanel()->isVisible());
  ASSERT_EQ(form.Banners()->Switchers().Count(), 1);
  EXPECT_EQ(form.Banners()->Switchers().Items(0)->Banners()->Count(), 3);
  auto *banner = form.ImageBack()->findChild<TBannerImage *>();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->geometry(), QRect(154, 638, 468, 60));
  EXPECT_EQ(banner->toolTip(), "Visit https://packages.debian.org/lomiri-wallpapers-16.04");
  QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(FShell.Opened, std::vector<std::string>{"https://packages.debian.org/lomiri-wallpapers-16.04"});
}

TEST_F(SkinnedDemo, ItsPopUpMenuOpensTheHelpPageBesideIt) {
  TfrmMain &form = StartExecutable(FExecutable);
  ASSERT_NE(form.Project(), nullptr);
  const TPopupMenu &popup = form.PopupMenu();
  std::vector<std::string> captions;
  for (int i = 0; i < popup.Count(); ++i)
    captions.push_back(popup.Items(i)->Caption());
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.front(), "&How to play") << "the project's own item comes first";
  EXPECT_EQ(captions.back(), "About Pieceworks");
  popup.Items(0)->Click();
  TPageWindow *page = form.HTMLPage();
  ASSERT_NE(page, nullptr) << "no help page beside the skinned demo";
  ASSERT_TRUE(WaitFor([&] { return page->PagePrepared(); }, 30000));
  EXPECT_TRUE(std::filesystem::equivalent(page->Url().toLocalFile().toStdString(),
                                          std::filesystem::path(FExecutable).parent_path() / TfrmMain::kHelpPageName));
  EXPECT_EQ(page->windowTitle(), "How to Play");
}

TEST_F(SkinnedDemo, ItsSkinButtonsRunTheirCommands) {
  TfrmMain &form = StartExecutable(FExecutable);
  ASSERT_NE(form.Project(), nullptr);
  TSkinButtons &buttons = form.SkinWindow().Buttons();
  ASSERT_EQ(buttons.Count(), 4);

  // Sound, through the command dispatcher.
  const bool sound = form.Application().SoundOn();
  QTest::mouseClick(buttons.Items(2).Button, Qt::LeftButton);
  EXPECT_EQ(form.Application().SoundOn(), !sound);

  // New game, the window's own operation: the picture is chosen again and the buttons
  // are made anew for the new layout.
  int chosen = -1;
  OnModal = [&](QDialog *dialog) {
    auto *choose = qobject_cast<TfrmChooseBitmap *>(dialog);
    if (!choose)
      return false;
    choose->lstBitmaps->setCurrentRow(2);
    chosen = choose->PictureIndexOfRow(2);
    choose->btnPlay->click();
    return true;
  };
  QPointer<TImgBtn> first = buttons.Items(0).Button;
  QTest::mouseClick(first, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Answered.size(), 2u);
  EXPECT_EQ(form.PictureIndex(), chosen);
  EXPECT_EQ(form.Application().PictureName(), "Colour Wave");
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(form.ImageBack()->findChildren<TImgBtn *>().size(), 4);

  // Exit asks in the game's own box while the game runs.
  QTest::mouseClick(form.SkinWindow().Buttons().Items(3).Button, Qt::LeftButton);
  EXPECT_TRUE(form.TerminateRequested());
  EXPECT_TRUE(form.isVisible()) << "the question keeps the window";
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
