// The board's view: table pixels to device and logical pixels at any ratio, zoom and pan.
#include <gtest/gtest.h>

#include "uPzBoardView.h"

namespace {

TEST(BoardView, RatioOneUnzoomedIsTheIdentity) {
  TPzBoardView view;
  view.SetArea(800, 600, 1);
  EXPECT_TRUE(view.Identity());
  EXPECT_EQ(view.TableWidth(), 800);
  EXPECT_EQ(view.FitZoom(), 1);
  for (const TPoint p : {TPoint{0, 0}, TPoint{799, 599}, TPoint{-5, 650}})
    EXPECT_EQ(view.LogicalToTable(p.X, p.Y), p);
  EXPECT_EQ(view.LogicalToTableDistance(6), 6);
  EXPECT_EQ(view.VisibleTable(), (TRect{0, 0, 800, 600}));
}

TEST(BoardView, ScalesLogicalPixelsByRatioAndZoom) {
  struct TCase {
    double ratio, zoom;
    TPoint logical, table;
    int magnet; // 6 logical pixels in table pixels
  } cases[] = {
      {2, 1, {100, 50}, {200, 100}, 12},
      {1.25, 1, {100, 50}, {125, 62}, 8},
      {1.5, 1, {3, 3}, {4, 4}, 9},
      {1, 2, {100, 50}, {50, 25}, 3},
      {2, 4, {100, 50}, {50, 25}, 3},
      {1, 4, {1, 1}, {0, 0}, 2},
  };
  for (const TCase &c : cases) {
    TPzBoardView view;
    view.SetArea(800, 600, c.ratio);
    view.ZoomAbout(c.zoom, 0, 0);
    SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " zoom " << c.zoom);
    EXPECT_DOUBLE_EQ(view.Zoom(), c.zoom);
    EXPECT_EQ(view.LogicalToTable(c.logical.X, c.logical.Y), c.table);
    EXPECT_EQ(view.LogicalToTableDistance(6), c.magnet);
  }
}

TEST(BoardView, ZoomKeepsThePointUnderThePointerAndStaysWithinLimits) {
  TPzBoardView view;
  view.SetArea(1000, 500, 1);
  const TFloatPoint before = view.DeviceToTable(700, 300);
  view.ZoomAbout(2.5, 700, 300);
  const TFloatPoint after = view.DeviceToTable(700, 300);
  EXPECT_NEAR(after.X, before.X, 1e-3);
  EXPECT_NEAR(after.Y, before.Y, 1e-3);
  view.ZoomAbout(100, 0, 0);
  EXPECT_DOUBLE_EQ(view.Zoom(), 4);
  view.ZoomAbout(0.001, 0, 0);
  EXPECT_DOUBLE_EQ(view.Zoom(), 1);
  EXPECT_TRUE(view.Identity());
}

TEST(BoardView, PanNeverShowsPastTheTable) {
  TPzBoardView view;
  view.SetArea(1000, 500, 1);
  view.ZoomAbout(2, 0, 0);
  view.PanBy(-5000, -5000); // dragged far left and up: the far corner comes into view
  EXPECT_EQ(view.VisibleTable(), (TRect{500, 250, 1000, 500}));
  view.PanBy(300, 100);
  EXPECT_EQ(view.VisibleTable(), (TRect{350, 200, 850, 450}));
  view.PanBy(5000, 5000);
  EXPECT_EQ(view.VisibleTable(), (TRect{0, 0, 500, 250}));
}

TEST(BoardView, ALargeTableFitsAndCentresAlongItsShortSide) {
  TPzBoardView view;
  view.SetArea(1920, 1080, 2); // 3840 x 2160 device pixels
  view.SetTable(7680, 7680);
  view.Reset();
  EXPECT_DOUBLE_EQ(view.FitZoom(), 2160.0 / 7680);
  EXPECT_DOUBLE_EQ(view.Zoom(), view.FitZoom());
  EXPECT_DOUBLE_EQ(view.MaxZoom(), 4);
  // The whole table is in view, in the middle of the wide area.
  const TFloatPoint topLeft = view.TableToDevice(0, 0), bottomRight = view.TableToDevice(7680, 7680);
  EXPECT_NEAR(topLeft.X, (3840 - 2160) / 2.0, 1e-3);
  EXPECT_NEAR(topLeft.Y, 0, 1e-3);
  EXPECT_NEAR(bottomRight.X, 3840 - (3840 - 2160) / 2.0, 1e-2);
  EXPECT_NEAR(bottomRight.Y, 2160, 1e-2);
  // Zoomed in and back out: the whole table again.
  view.ZoomAbout(8, 100, 100);
  view.ZoomAbout(1.0 / 64, 3000, 2000);
  EXPECT_NEAR(view.TableToDevice(0, 0).X, topLeft.X, 1e-2);
}

} // namespace
