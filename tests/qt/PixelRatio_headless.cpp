// The playing surface on a screen of pixel ratio 2: a buffer of device pixels shown one
// to one, input in logical pixels, and a game whose pieces are cut at the screen's pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <vector>

#include "MainWindowFixture.h"
#include "uPzJpegCodec.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzPieceDraw.h"
#include "uPzQtPaintBox.h"

namespace {

using main_window_test::MainWindowFixture;
using qt_test_support::WaitFor;

// Each case runs with one 200 x 100 logical control on a shown parent. The engine comes from a
// free function and outlives the fixture, so whatever a case changes in it has to be undone in
// TearDown.
class PixelRatioBox : public ::testing::Test {
protected:
  void SetUp() override {
    FParent.resize(400, 300);
    FParent.show();
    InstallQtPaintBox();
    Engine().CreateControl(AsHostWidget(&FParent));
    Engine().SetSize(200, 100);
  }
  void TearDown() override {
    // The control goes while its parent still exists, since FParent is destroyed after TearDown.
    // The ratio and the paint box factory are reset because later tests in this program use the
    // same engine and host services.
    Engine().FreeControl();
    Engine().SetPixelRatio(1);
    HostServices().CreatePaintBox = nullptr;
  }
  static TPzGR32GraphicEngine &Engine() { return GR32GraphicEngine(); }
  // The cast is unchecked: it holds because SetUp installs the Qt paint box before creating the
  // control. Call this between SetUp and TearDown, while the engine has a paint box.
  QWidget &Widget() { return *static_cast<TPzQtPaintBoxHost &>(*Engine().PaintBox()).Widget(); }
  QWidget FParent;
};

TEST_F(PixelRatioBox, TheBufferHoldsTheDevicePixelsAndTheScreenShowsEachOfThem) {
  // Fatal when it fails, because the pixel numbers below are worked out for a ratio of 2.
  ASSERT_EQ(Widget().devicePixelRatioF(), 2.0) << "QT_SCALE_FACTOR=2 is set by main";
  EXPECT_EQ(Engine().PixelRatio(), 2.0) << "the engine takes the box's ratio";
  EXPECT_EQ(Widget().size(), QSize(200, 100)) << "the box is logical";
  TBitmap32 &buffer = *Engine().GetBuffer();
  EXPECT_EQ(buffer.Width(), 400);
  EXPECT_EQ(buffer.Height(), 200);

  buffer.Clear(clWhite32);
  // Odd coordinates on purpose: 101 = 2 * 50 + 1 is the second device pixel of logical column 50,
  // a place that drawing in whole logical pixels could not reach alone.
  buffer.SetPixel(101, 51, clRed32); // one device pixel
  Engine().FillBox({10, 10, 20, 15}, clBlue, 255); // logical, 20 x 10 device pixels
  const QImage shot = Widget().grab().toImage();
  ASSERT_EQ(shot.size(), QSize(400, 200)) << "the screenshot has the device pixels";
  EXPECT_EQ(shot.pixel(101, 51), qRgb(255, 0, 0));
  for (const QPoint &near : {QPoint(100, 51), QPoint(102, 51), QPoint(101, 50), QPoint(101, 52)})
    EXPECT_EQ(shot.pixel(near), qRgb(255, 255, 255)) << "a single pixel stays single";
  // The box 10..20 by 10..15 doubles to 20..40 by 20..30 with the far edges left out, so (39, 29)
  // is its last blue pixel and column 40 and row 30 are white again.
  EXPECT_EQ(shot.pixel(20, 20), qRgb(0, 0, 255));
  EXPECT_EQ(shot.pixel(39, 29), qRgb(0, 0, 255));
  EXPECT_EQ(shot.pixel(40, 29), qRgb(255, 255, 255));
  EXPECT_EQ(shot.pixel(39, 30), qRgb(255, 255, 255));
}

TEST_F(PixelRatioBox, InputArrivesInLogicalPixels) {
  std::vector<QPoint> at;
  IPaintBoxHost &host = *Engine().PaintBox();
  host.OnMouseDown = [&](TMouseButton, TShiftState, int x, int y) { at.emplace_back(x, y); };
  host.OnMouseMove = [&](TShiftState, int x, int y) { at.emplace_back(x, y); };
  // Were the position scaled to the buffer, (150, 80) would arrive as (300, 160). The second
  // point, (199, 99), is the last logical pixel of the control.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(150, 80), QPointF(Widget().mapToGlobal(QPoint(150, 80))),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Widget(), &press);
  QMouseEvent move(QEvent::MouseMove, QPointF(199, 99), QPointF(Widget().mapToGlobal(QPoint(199, 99))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Widget(), &move);
  EXPECT_EQ(at, (std::vector<QPoint>{{150, 80}, {199, 99}}));
}

class PixelRatioGame : public MainWindowFixture {};

TEST_F(PixelRatioGame, PiecesAreCutAtTheScreensPixelsAndShownPixelForPixel) {
  // A picture of fine stripes: every column differs from its neighbours.
  std::unique_ptr<TJigsawProject2> project = NewProject();
  // The colour depends on x + y, so rows alternate as well as columns, and a sprite shown enlarged
  // or one pixel off would not match.
  TBitmap32 stripes(240, 180);
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 240; ++x)
      stripes.SetPixel(x, y, (x + y) % 2 ? Color32(230, 200, 40) : Color32(30, 60, 160));
  TBMPData *picture = project->AddPicture(false, 1);
  picture->Name = "Stripes";
  // JPEG loses some detail, which does no harm here: the screen is compared with the decoded
  // sprite, not with these stripes.
  picture->Data.Bytes() = SaveJpeg(stripes, 95);
  TfrmMain &form = Start(*project);
  form.show();
  TPzJigsawBoard *board = form.Application().Board();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(GR32GraphicEngine().PixelRatio(), 2.0);
  EXPECT_EQ(board->TableRatio, 2.0);
  QWidget *surface = static_cast<TPzQtPaintBoxHost *>(GR32GraphicEngine().PaintBox())->Widget();
  EXPECT_EQ(GR32GraphicEngine().GetBuffer()->Width(), 2 * surface->width());

  // One piece alone, the others out of the way, where nothing else is drawn.
  for (int r = 0; r < board->Rows(); ++r)
    for (int c = 0; c < board->Columns(); ++c) {
      TPiece &p = board->Piece(c, r);
      // Piece positions are in device pixels, hence the doubled surface size. With a surface 400
      // wide and a piece 60 wide, X is 800 - 60 - 2 = 738, two pixels short of the right edge.
      p.X = 2 * surface->width() - p.RotatedWidth() - 2;
      p.Y = 2 * surface->height() - p.RotatedHeight() - 2;
    }
  TPiece &piece = board->Piece(0, 0);
  EXPECT_EQ(piece.Width, 2 * piece.LogicalWidth) << "cut at twice the logical size";
  // In device pixels this is halfway across the surface and a quarter of the way down, away from
  // the pieces stacked in the bottom right corner.
  piece.X = surface->width();
  piece.Y = surface->height() / 2;
  std::vector<TColor32> sprite(size_t(piece.RotatedWidth()) * size_t(piece.RotatedHeight()));
  ASSERT_TRUE(DecodePieceSprite(piece, piece.Rotation, sprite.data()));
  // Every opaque pixel of the sprite is a pixel of the screenshot: nothing is enlarged.
  int opaque = 0, same = 0;
  // Each attempt repaints, takes a new picture and counts from zero, so the numbers in the failure
  // message belong to the last complete comparison.
  const bool shown = WaitFor([&] {
    form.Application().Root()->Invalidate();
    GR32GraphicEngine().Flush();
    const QImage shot = surface->grab().toImage();
    if (shot.width() != 2 * surface->width())
      return false;
    opaque = same = 0;
    for (int y = 0; y < piece.RotatedHeight(); ++y)
      for (int x = 0; x < piece.RotatedWidth(); ++x) {
        const TColor32 s = sprite[size_t(y * piece.RotatedWidth() + x)];
        // Partly transparent edge pixels are blended with the table beneath, so their colour on
        // screen is not the sprite's.
        if ((s >> 24) != 255)
          continue;
        ++opaque;
        same += shot.pixel(piece.X + x, piece.Y + y) == (s | 0xFF000000u);
      }
    // Without opaque > 0 a fully transparent sprite would pass with 0 of 0.
    return opaque > 0 && same == opaque;
  });
  EXPECT_TRUE(shown) << same << " of " << opaque << " opaque sprite pixels on screen";
}

} // namespace

int main(int argc, char **argv) {
  // Every window of this program is on a screen of pixel ratio 2.
  qputenv("QT_SCALE_FACTOR", "2");
  // Qt reads the scale factor while the application object is built, so the variable has to be set
  // before this line.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
