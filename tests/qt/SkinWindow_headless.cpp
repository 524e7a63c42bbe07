// The skinned window's Qt parts on the offscreen platform: the window shape, the image
// buttons and their commands, the clock areas, dragging, the banner controls and their
// layout, and the window timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "uBannerImages.h"
#include "uImgBtn.h"
#include "uJigsawProject.h"
#include "uPzBmpCodec.h"
#include "uPzQtWindowTimer.h"
#include "uScriptAction.h"
#include "uSkinWindow.h"

namespace {

// Runs the deletions asked for with deleteLater, then the other pending events. processEvents
// alone does not carry out deferred deletes, so tests that count child widgets after a rebuild
// call this first.
void Flush() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

/// w x h, black outside [inset, size - inset), a colour inside.
TBitmap32 Framed(int w, int h, int inset, TColor32 inside) {
  // An inset of 0 leaves no border. An inset of half the size or more leaves nothing to fill: 5 on
  // a 10 x 10 picture gives the empty span 5..5, so the result is black all over.
  TBitmap32 bmp(w, h);
  bmp.Clear(clBlack32);
  bmp.FillRect(inset, inset, w - inset, h - inset, inside);
  return bmp;
}

TEST(SkinShape, BlackBorderIsCutFromTheWindow) {
  const QRegion region = SkinRegion(Framed(40, 30, 3, 0xFF336699u));
  // An inset of 3 on 40 x 30 keeps columns 3..36 and rows 3..26, which is 34 x 24. The four points
  // below lie just inside and just outside those limits.
  EXPECT_EQ(region.boundingRect(), QRect(3, 3, 34, 24));
  EXPECT_TRUE(region.contains(QPoint(3, 3)));
  EXPECT_TRUE(region.contains(QPoint(36, 26)));
  EXPECT_FALSE(region.contains(QPoint(2, 10)));
  EXPECT_FALSE(region.contains(QPoint(37, 10)));

  TBitmap32 holed = Framed(20, 20, 0, 0xFF808080u);
  // Black inside the picture is cut too, not just the border. The hole covers 5..9 in both
  // directions, so columns 4 and 10 on either side of it still belong to the window.
  holed.FillRect(5, 5, 10, 10, clBlack32);
  const QRegion withHole = SkinRegion(holed);
  EXPECT_FALSE(withHole.contains(QPoint(7, 7)));
  EXPECT_TRUE(withHole.contains(QPoint(10, 7)));
  EXPECT_TRUE(withHole.contains(QPoint(4, 7)));

  EXPECT_TRUE(SkinRegion(Framed(10, 10, 5, 0)).isEmpty()); // fully black

  // The window takes the region. Where the region only stops input (Wayland) the window
  // is see-through and the background with its controls is cut as well.
  for (const bool cuts : {true, false}) {
    SCOPED_TRACE(cuts ? "region cuts the picture" : "region stops input only");
    const TWindowSystem system{cuts, cuts, false};
    QWidget window;
    auto *back = new QWidget(&window);
    window.resize(40, 30);
    back->resize(40, 30);
    ApplySkinRegion(&window, back, Framed(40, 30, 3, 0xFF336699u), system);
    EXPECT_EQ(window.mask(), region);
    // Where the window's own region cuts the picture, it clips the children as well and the
    // background needs no mask. Otherwise the background has to carry the same region itself.
    EXPECT_EQ(back->mask(), cuts ? QRegion() : region);
    EXPECT_EQ(window.testAttribute(Qt::WA_TranslucentBackground), !cuts);
    // A fully black picture would leave nothing to see or reach: the window stays whole.
    ApplySkinRegion(&window, back, Framed(40, 30, 20, 0), system);
    // An empty mask means no mask in Qt. The call before this one put a region on the same
    // widgets, so this also checks that the old region is taken off.
    EXPECT_TRUE(window.mask().isEmpty());
    EXPECT_TRUE(back->mask().isEmpty());
  }
}

TEST(ImgBtn, ShowsNormalHoverAndPressedPictures) {
  QWidget parent;
  auto *button = new TImgBtn(&parent);
  const auto filled = [](QRgb c) {
    QImage i(8, 6, QImage::Format_ARGB32);
    i.fill(c);
    return i;
  };
  button->SetPictures(filled(0xFF0000FF), filled(0xFF00FF00), filled(0xFFFF0000));
  button->setGeometry(5, 5, 8, 6);
  parent.resize(40, 40);
  parent.show();
  EXPECT_EQ(button->Current().pixel(0, 0), 0xFF0000FFu);
  // The states are driven by hand: an enter event for hover, setDown for pressed. The button is
  // still hovered when it goes down, so the pressed picture has to win over the hover one.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(button->Current().pixel(0, 0), 0xFF00FF00u);
  button->setDown(true);
  EXPECT_EQ(button->Current().pixel(0, 0), 0xFFFF0000u);
  button->setDown(false);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_EQ(button->Current().pixel(0, 0), 0xFF0000FFu);
  // What it paints is the current picture.
  button->setDown(true);
  EXPECT_EQ(button->grab().toImage().pixel(3, 3), 0xFFFF0000u);

  // Missing hover and pressed pictures fall back to the normal one.
  button->SetPictures(filled(0xFF123456), QImage(), QImage());
  // The button is still down from the check above, so this asks for the pressed picture, which is
  // now null, and gets the normal one.
  EXPECT_EQ(button->Current().pixel(0, 0), 0xFF123456u);

  // Raw blocks that never set alpha are shown opaque; blocks with alpha keep it.
  TBitmap32 noAlpha(2, 1);
  // Alpha is judged for the block as a whole. With both pixels at alpha 0 the picture counts as
  // having none and becomes opaque; once the second pixel has alpha 0x80, the first one keeps its
  // 0 and stays transparent.
  noAlpha.SetPixel(0, 0, 0x00102030u);
  EXPECT_EQ(ButtonImage(noAlpha).pixel(0, 0), 0xFF102030u);
  noAlpha.SetPixel(1, 0, 0x80FFFFFFu);
  EXPECT_EQ(qAlpha(ButtonImage(noAlpha).pixel(0, 0)), 0);
  EXPECT_TRUE(ButtonImage(TBitmap32()).isNull());
}

class SkinButtonsTest : public ::testing::Test {
protected:
  // Adds a 20 x 12 button at top 10 whose three pictures share one colour, so a test can tell
  // buttons apart by colour whatever their state. With withScript it also gets a script, tied to
  // it by ID and holding value as its one parameter.
  void AddButton(uint32_t id, int32_t command, int left, TColor32 colour, bool withScript, int32_t value = 0) {
    project.SkinButtons.push_back(std::make_unique<TSkinButtonRec>());
    TSkinButtonRec &b = *project.SkinButtons.back();
    b.ID = id;
    b.Command = command;
    b.Left = left;
    b.Top = 10;
    b.Width = 20;
    b.Height = 12;
    for (TMemoryStream *s : {&b.ImageNormal, &b.ImageUp, &b.ImageDown}) {
      TBitmap32 bmp(20, 12);
      bmp.Clear(colour);
      // The picture streams hold bare pixels without a header: 20 * 12 pixels of 4 bytes, 960
      // bytes in all. Width and Height in the record are what give them a shape.
      s->Bytes().assign(reinterpret_cast<const uint8_t *>(bmp.Bits()),
                        reinterpret_cast<const uint8_t *>(bmp.Bits()) + 20 * 12 * 4);
    }
    if (withScript) {
      project.ButtonScripts.push_back(std::make_unique<TButtonScriptRec>());
      project.ButtonScripts.back()->ButtonID = id;
      project.ButtonScripts.back()->Script->Parameter().Add(kScriptParamInteger, 4, &value);
    }
  }

  TJigsawProject2 project{nullptr};
  TSkinRec skin;
  QWidget back;
  // Members are destroyed in reverse order, so buttons goes before back, the parent of its
  // widgets, and before the project and skin it was built from.
  TSkinButtons buttons;
  std::vector<std::pair<int32_t, int32_t>> direct; // command, first parameter (-1 none)
  std::vector<int32_t> run;

  // Records the two ways a click can go: the first callback gets a command and a script that may
  // be null, the second gets a script to run. A missing script or one without parameters is logged
  // as -1.
  TSkinButtonActions Actions() {
    return {[this](int32_t command, TScriptItem *script) {
              int32_t v = -1;
              if (script && script->Parameter().Count() > 0)
                std::memcpy(&v, script->Parameter().Items(0).Data.data(), 4);
              direct.emplace_back(command, v);
            },
            [this](TScriptItem &script) { run.push_back(script.ID()); }};
  }
};

TEST_F(SkinButtonsTest, ButtonsStandWhereTheSkinSaysAndRunTheirCommands) {
  AddButton(1, 14, 0, 0xFF0000FFu, true, 3); // play picture 3: direct
  AddButton(2, 8, 30, 0xFF00FF00u, true);    // sound: through the dispatcher
  AddButton(3, 15, 60, 0xFFFF0000u, false);  // new game without a script: still direct
  AddButton(4, 5, 90, 0xFFFFFFFFu, false);   // about without a script: nothing to run
  // ID 2 is listed twice and has to give two separate buttons in the same place, so four records
  // make five buttons.
  skin.ButtonIDs = {1, 2, 2, 3, 4};
  back.resize(200, 60);
  back.show();
  buttons.Create(&back, project, skin, Actions());
  ASSERT_EQ(buttons.Count(), 5);
  EXPECT_EQ(buttons.Items(1).ButtonID, 2u);
  EXPECT_EQ(buttons.Items(2).ButtonID, 2u);
  EXPECT_NE(buttons.Items(1).Button, buttons.Items(2).Button);
  EXPECT_EQ(buttons.Items(1).Button->geometry(), QRect(30, 10, 20, 12));
  EXPECT_EQ(buttons.Items(1).Button->parentWidget(), &back);
  // The button covers columns 30..49 and rows 10..21, so (35, 15) shows its green picture.
  EXPECT_EQ(back.grab().toImage().pixel(35, 15), 0xFF00FF00u);

  // Each click is sent to the given widget, so both buttons stacked at left 30 get theirs although
  // one covers the other.
  for (int i = 0; i < buttons.Count(); ++i)
    QTest::mouseClick(buttons.Items(i).Button, Qt::LeftButton);
  // Command 14 passes on its parameter 3, and 15 arrives with -1 because it has no script. Command
  // 5, also without a script, appears in neither list.
  EXPECT_EQ(direct, (std::vector<std::pair<int32_t, int32_t>>{{14, 3}, {15, -1}}));
  // The fixture sets no ID on the scripts, so the 8 reported for each has to come from the
  // button's Command.
  EXPECT_EQ(run, (std::vector<int32_t>{8, 8}));

  // The QPointer turns null when the button is really deleted. The deletion may be put off until
  // events are handled, hence the Flush between Clear and the check.
  QPointer<TImgBtn> first = buttons.Items(0).Button;
  buttons.Clear();
  EXPECT_EQ(buttons.Count(), 0);
  Flush();
  EXPECT_TRUE(first.isNull());
}

TEST_F(SkinButtonsTest, ACommandThatRebuildsTheButtonsFromTheirClickIsSafe) {
  AddButton(1, 15, 0, 0xFF0000FFu, true, 77);
  skin.ButtonIDs = {1};
  back.show();
  // The handler passes this same object on to Create again, so it is captured by reference and
  // filled in before the first Create.
  TSkinButtonActions actions;
  int rebuilt = 0;
  actions.Direct = [&](int32_t, TScriptItem *script) {
    // This replaces the button whose click is still being handled. Both that button and the script
    // passed in must last until the handler returns, so the script is read after the rebuild.
    buttons.Create(&back, project, skin, actions); // the new game lays the window out again
    ++rebuilt;
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->Parameter().Count(), 1); // the script is still there
  };
  buttons.Create(&back, project, skin, actions);
  QTest::mouseClick(buttons.Items(0).Button, Qt::LeftButton);
  // The replaced button may still be waiting for deletion; without this the count of children
  // below could be 2.
  Flush();
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(buttons.Count(), 1);
  EXPECT_EQ(back.findChildren<TImgBtn *>().size(), 1);
}

TEST_F(SkinButtonsTest, ApplyShapesTheWindowOnlyForASkinnedSkin) {
  QWidget window;
  auto *background = new QWidget(&window);
  TSkinWindow skinWindow;
  // Apply answers with no value when there is no skin to put on, first for a project without skins
  // and then for a skin of style 0, which must leave the window's flags and size alone.
  EXPECT_FALSE(skinWindow.Apply(project, 0, &window, background, {}).has_value()); // no skins

  project.Skins.push_back(std::make_unique<TSkinRec>());
  TSkinRec &plain = *project.Skins.back();
  plain.WindowStyle = 0;
  window.resize(64, 48);
  EXPECT_FALSE(skinWindow.Apply(project, 0, &window, background, {}).has_value());
  EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window.size(), QSize(64, 48));

  plain.WindowStyle = 19;
  plain.ID = 3;
  plain.Bitmap.Bytes() = SaveBmp(Framed(40, 30, 4, 0xFF336699u), 24);
  AddButton(1, 15, 6, 0xFF0000FFu, false);
  plain.ButtonIDs = {1};
  project.Labels.push_back(std::make_unique<TSkinLabelRec>());
  // Labels belong to a skin by its ID, here 3, and not by its place in the list, which is 0.
  project.Labels.back()->SkinID = 3;
  project.Labels.back()->Width = 10;
  project.Labels.back()->Height = 5;
  const auto applied = skinWindow.Apply(project, 7, &window, background, {}); // index outside: the first
  ASSERT_TRUE(applied.has_value());
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window.size(), QSize(40, 30));
  // The 40 x 30 picture with a border of 4 leaves 32 x 22 at (4, 4), while the window itself takes
  // the full picture size.
  EXPECT_EQ(window.mask().boundingRect(), QRect(4, 4, 32, 22));
  EXPECT_EQ(applied->Picture.size(), QSize(40, 30));
  EXPECT_EQ(applied->Picture.pixel(10, 10), 0xFF336699u);
  // The banner layout is given the ID of the skin that was used, not the index 7 that was asked
  // for.
  EXPECT_EQ(applied->Layout.BannerSkinID, 3u);
  EXPECT_EQ(skinWindow.Buttons().Count(), 1);
  EXPECT_EQ(skinWindow.TimerDisplays().size(), 1u);
  EXPECT_EQ(background->findChildren<TWindowDragger *>().size(), 1);
  skinWindow.Apply(project, 0, &window, background, {}); // again: rebuilt, not added
  // The first set of buttons and the first dragger may be waiting for deletion, and have to be
  // gone before the children are counted.
  Flush();
  EXPECT_EQ(background->findChildren<TImgBtn *>().size(), 1);
  EXPECT_EQ(background->findChildren<TWindowDragger *>().size(), 1);
}

TEST(TimerDisplays, TimeIsDrawnOnTheSavedBackgroundInsideItsArea) {
  TJigsawProject2 project(nullptr);
  TSkinRec skin;
  skin.ID = 4;
  project.Labels.push_back(std::make_unique<TSkinLabelRec>());
  TSkinLabelRec &l = *project.Labels.back();
  l.SkinID = 4;
  // The area covers columns 20..139 and rows 10..39 of the 200 x 60 picture; outside it no pixel
  // may change.
  l.Left = 20, l.Top = 10, l.Width = 120, l.Height = 30;
  l.Color = clBlue;
  l.Font.Name = "DejaVu Sans";
  l.Font.Height = -16;
  l.Font.Color = clYellow;
  TBitmap32 picture(200, 60);
  picture.Clear(0xFF404040u);
  // The displays are made from the clean picture before any time is drawn, so that a new time can
  // be drawn over an old one without traces of it.
  const std::vector<TTimerDisplay> displays = CreateTimerDisplays(project, skin, picture);
  ASSERT_EQ(displays.size(), 1u);

  QImage back(200, 60, QImage::Format_RGB32);
  back.fill(0xFF404040u);
  {
    // The painter lives in its own block because it must be finished with the image before
    // DrawTimerDisplays paints on the same one.
    QPainter p(&back);
    p.fillRect(20, 10, 120, 30, Qt::white); // yesterday's time, to be covered
  }
  DrawTimerDisplays(back, displays, "01:02:03");
  int yellow = 0, white = 0;
  for (int y = 0; y < back.height(); ++y)
    for (int x = 0; x < back.width(); ++x) {
      const QRgb c = back.pixel(x, y);
      const bool inside = QRect(20, 10, 120, 30).contains(x, y);
      if (!inside)
        ASSERT_EQ(c, 0xFF404040u) << x << "," << y;
      // Smoothed glyph edges mix yellow with the blue behind them, so only nearly pure yellow
      // counts. The limit of 20 below is low because the exact number depends on the font found.
      yellow += qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 60;
      white += c == 0xFFFFFFFFu;
    }
  EXPECT_GT(yellow, 20);
  // The white box stood for an older time; one white pixel left would mean the area was not fully
  // repainted.
  EXPECT_EQ(white, 0);
  EXPECT_EQ(back.pixel(21, 11), 0xFF0000FFu); // the blue fill of the area
  // A negative font height gives the size of the characters in pixels, so -16 becomes 16.
  EXPECT_EQ(SkinLabelFont(l.Font).pixelSize(), 16);
}

TEST(WindowDragger, BackgroundDragMovesTheWindowOrAsksTheWindowSystemTo) {
  struct TCase {
    const char *What;
    bool Places;      // the program places its windows (X11)
    bool SystemMoves; // the window system's answer to a move request
    bool Asked;       // a move was asked of the window system
    QPoint After;     // the window's place after the drag
  };
  // The drag runs from (10, 12) to (310, 212), so a window moved by the program goes from (0, 0)
  // to (300, 200). When the window system accepts the request the program must leave the position
  // alone, and when it refuses, the program moves the window itself.
  const TCase cases[] = {
      {"the program places the window", true, true, false, {300, 200}},
      {"the window system moves it", false, true, true, {0, 0}},
      {"the window system cannot move it", false, false, true, {300, 200}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    auto *back = new QWidget(&window);
    back->setGeometry(0, 0, 100, 80);
    auto *surface = new QWidget(back); // a child that covers part of the background
    surface->setGeometry(50, 0, 50, 80);
    window.resize(100, 80);
    window.move(0, 0);
    window.show();
    TWindowDragger dragger(back, &window, TWindowSystem{c.Places, true, false});
    std::vector<QWindow *> asked;
    // Stands in for the request to the window system, so the test can see which window was asked
    // for and choose the answer.
    dragger.SystemMove = [&](QWindow *w) {
      asked.push_back(w);
      return c.SystemMoves;
    };

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 12), QPointF(10, 12), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(back, &press);
    // The dragger keeps the point where the window was grabbed, and later places come from the
    // pointer minus this offset.
    EXPECT_EQ(dragger.DragX(), 10);
    EXPECT_EQ(dragger.DragY(), 12);
    // The request is made at the press, before any movement, and names the top-level window
    // although the press landed on the background widget.
    EXPECT_EQ(asked, c.Asked ? std::vector<QWindow *>{window.windowHandle()} : std::vector<QWindow *>{});
    // The local position still says (10, 12) and just the global one has changed, so the drag has
    // to work from the global position: 310 - 10 = 300 and 212 - 12 = 200.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 12), QPointF(310, 212), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(back, &move);
    EXPECT_EQ(window.pos(), c.After);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 12), QPointF(310, 212), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(back, &release);
    // If the drag were still on after the release, this would take the window to (490, 488).
    QMouseEvent hover(QEvent::MouseMove, QPointF(10, 12), QPointF(500, 500), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(back, &hover);
    EXPECT_EQ(window.pos(), c.After); // no button held: no move
    // A press with the right button asks nothing.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(10, 12), QPointF(10, 12), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(back, &right);
    EXPECT_EQ(asked.size(), c.Asked ? 1u : 0u);
  }
}

class BannerControls : public ::testing::Test {
protected:
  // The data and its type are stored before UpdateSize, which works out the size from them. The
  // banner belongs to the project; the pointer returned is just for setting it up further.
  TBanner *AddBanner(int w, int h, int32_t interval) {
    TBanner *b = project.Banners().Add();
    TBitmap32 bmp(w, h);
    bmp.Clear(0xFF20A040u);
    b->TypeData = TTypeData::tdBMP;
    b->Data.Bytes() = SaveBmp(bmp, 24);
    b->Interval = interval;
    b->UpdateSize();
    return b;
  }
  TJigsawProject2 project{nullptr};
  std::vector<int32_t> clicked;
};

TEST_F(BannerControls, ImageShowsPictureHintCursorAndRunsTheScriptOnClick) {
  TBanner *b = AddBanner(30, 10, 1000);
  b->URL = "https://example.org";
  b->SetEventID(kOpenLinkCommand);
  QWidget parent;
  parent.resize(100, 50);
  auto *image = new TBannerImage(&parent);
  // The script reaches OnRun ready to use: for this link banner it has one parameter, although the
  // test adds none itself.
  image->OnRun = [this](TScriptItem &s) {
    clicked.push_back(s.ID());
    EXPECT_EQ(s.Parameter().Count(), 1);
  };
  parent.show();
  image->SetBanner(*b);
  EXPECT_EQ(image->size(), QSize(30, 10));
  EXPECT_EQ(image->toolTip(), "Visit https://example.org");
  EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(5, 5));
  // The right click must not run anything, so the list below holds a single entry for two clicks.
  QTest::mouseClick(image, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicked, (std::vector<int32_t>{kOpenLinkCommand}));

  // A banner without a link or command: no hint, the default cursor; a picture that
  // does not decode leaves the last one.
  TBanner *plain = AddBanner(8, 8, 0);
  // These two bytes are no bitmap. The hint and the cursor still follow the new banner, while the
  // picture stays at 30 x 10.
  plain->Data.Bytes() = {'n', 'o'};
  image->SetBanner(*plain);
  EXPECT_EQ(image->toolTip(), "");
  EXPECT_EQ(image->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(image->Picture().size(), QSize(30, 10));
}

TEST_F(BannerControls, StripTakesTheBannerHeightAndCentresItSkinPlacesItAtTheContainer) {
  QWidget window;
  window.resize(300, 200);
  auto *strip = new QWidget(&window);
  strip->setGeometry(0, 0, 300, 74);
  auto *back = new QWidget(&window);
  back->setGeometry(0, 74, 300, 126);
  window.show();
  AddBanner(100, 20, 50);
  AddBanner(60, 40, 50);
  // The layout gets its widgets and timers from outside: strip is used for a plain window, back
  // for a skinned one, and the callback receives the script of a clicked banner.
  TBannerLayout layout(QtBannerHost(strip, back, [this](TScriptItem &s) { clicked.push_back(s.ID()); }),
                       QtWindowTimers());
  layout.Layout(project, 0);
  ASSERT_EQ(layout.Images().Count(), 1);
  auto *image = strip->findChild<TBannerImage *>();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(strip->isVisible());
  EXPECT_EQ(strip->height(), 44); // the tallest banner + 4
  // The strip is 40 + 4 = 44 high, so the 100 x 20 banner sits at (300 - 100) / 2 = 100 across and
  // (44 - 20) / 2 = 12 down.
  EXPECT_EQ(image->geometry(), QRect(100, 12, 100, 20));
  // Resizing the strip must centre the picture again without another Layout: (500 - 100) / 2 =
  // 200. The test has not run the event loop since Layout, so the first banner is still the one
  // shown.
  strip->resize(500, 44);
  EXPECT_EQ(image->pos(), QPoint(200, 12));
  // The Qt timer switches to the second banner.
  QTRY_COMPARE_WITH_TIMEOUT(image->size(), QSize(60, 40), 5000);

  project.WindowStyle = 19;
  TBannerContainer *c = project.BannerContainers().Add();
  // The container is found by this ID, which has to equal the second argument of Layout below. The
  // banner then stands at the container's corner with its own size of 60 x 40.
  c->SkinID = 5;
  c->Left = 17;
  c->Top = 23;
  c->Add(project.Banners().Items(1));
  layout.Layout(project, 5);
  // Removes the strip's old image, which would otherwise still be found among its children.
  Flush();
  EXPECT_FALSE(strip->isVisible());
  EXPECT_TRUE(strip->findChildren<TBannerImage *>().isEmpty());
  auto *onSkin = back->findChild<TBannerImage *>();
  ASSERT_NE(onSkin, nullptr);
  EXPECT_EQ(onSkin->geometry(), QRect(17, 23, 60, 40));
}

TEST_F(BannerControls, AClickWhoseCommandLaysTheBannersOutAgainIsSafe) {
  QWidget strip;
  strip.resize(300, 74);
  strip.show();
  TBanner *b = AddBanner(50, 20, 0);
  b->SetEventID(15);
  // The callback needs the layout it is passed to, which does not exist yet while the callback is
  // written. The pointer is set right after construction, before any click can use it.
  TBannerLayout *current = nullptr;
  TBannerLayout layout(QtBannerHost(&strip, nullptr,
                                    [&](TScriptItem &s) {
                                      clicked.push_back(s.ID());
                                      // Lays out again while the clicked image is still handling
                                      // its click, so the image and its script must survive until
                                      // the callback returns. The ID is read a second time
                                      // afterwards to check that.
                                      current->Layout(project, 0); // a new game lays the window out
                                      EXPECT_EQ(s.ID(), 15);      // the script is still there
                                    }),
                       QtWindowTimers());
  current = &layout;
  layout.Layout(project, 0);
  QTest::mouseClick(strip.findChild<TBannerImage *>(), Qt::LeftButton, {}, QPoint(3, 3));
  Flush();
  EXPECT_EQ(clicked, std::vector<int32_t>{15});
  EXPECT_EQ(strip.findChildren<TBannerImage *>().size(), 1);
}

TEST(QtWindowTimer, ZeroIntervalNeverTicksAndChangingTheIntervalRestarts) {
  TPzQtWindowTimer timer;
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  // A plain Qt timer with interval 0 fires on each pass of the event loop; here 0 has to mean no
  // ticks, even when the timer is enabled.
  timer.SetInterval(0);
  timer.SetEnabled(true);
  for (int i = 0; i < 20; ++i)
    QApplication::processEvents();
  EXPECT_EQ(ticks, 0);
  // The timer is still enabled, so a new interval has to start it without another SetEnabled.
  timer.SetInterval(5);
  QTRY_VERIFY_WITH_TIMEOUT(ticks > 0, 5000);
  timer.SetEnabled(false);
  const int seen = ticks;
  for (int i = 0; i < 20; ++i)
    QApplication::processEvents();
  EXPECT_EQ(ticks, seen);
}

} // namespace

int main(int argc, char **argv) {
  // The widgets and timers in the tests need a live application object, so it is built before they
  // run and lasts until they are done.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
