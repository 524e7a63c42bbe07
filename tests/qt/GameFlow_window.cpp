// The game on a real display: the running game on screen, a piece dragged with the
// mouse to its neighbour, and closing the window through the in-game question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "uJigsawProject.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzGUIForm.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzJpegCodec.h"
#include "uPzPieceworks.h"
#include "uPzQtHostServices.h"
#include "uPzQtPaintBox.h"
#include "uPzTemplateGenerator.h"
#include "ufrmMain.h"

#include "QtTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using namespace qt_test_support;

class GameWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // The desktop's own shell: the game in progress is kept in the test's folder.
    qputenv("XDG_STATE_HOME", FDir.filePath("state").toUtf8());
    InstallQtHostServices();
    const std::string library = TemplateLibrary("pw_gamewindow_all.pzkt");
    TJigsawProject2 project(nullptr);
    project.TemplateLibraryFile = library;
    TBitmap32 bitmap(320, 240);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        bitmap.SetPixel(x, y, 0xFF000000u | uint32_t(x * 255 / 320) << 16 | uint32_t(y) << 8 | 0x80u);
    TBMPData *picture = project.AddPicture(false, 1);
    picture->Name = "Bands";
    picture->Data.Bytes() = SaveJpeg(bitmap, 85);
    project.Title.Title = "Window Jigsaw";
    project.NoRotation = 1;
    project.HighScoreFile.clear();
    TMemoryStream stream;
    project.SaveToStream(stream);
    WriteAll(Path("w.pzp"), stream.Bytes());
    FForm = std::make_unique<TfrmMain>(QStringList{QString::fromStdString(Path("w.pzp"))});
    FForm->FormCreate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    // The window covers the work area once the window system has sized it (a compositor
    // maximizes it after it is shown): pieces are placed on the surface of that size.
    ASSERT_TRUE(WaitFor([&] {
      return FForm->frameGeometry().size() == QGuiApplication::primaryScreen()->availableGeometry().size();
    }));
  }
  void TearDown() override { FForm.reset(); }

  std::string Path(const std::string &name) const { return FDir.filePath(QString::fromStdString(name)).toStdString(); }
  QWidget *Surface() const { return static_cast<TPzQtPaintBoxHost *>(GR32GraphicEngine().PaintBox())->Widget(); }

  QTemporaryDir FDir;
  std::unique_ptr<TfrmMain> FForm;
};

TEST_F(GameWindow, TheRunningGameIsOnScreenAndADraggedPieceSnapsToItsNeighbour) {
  TfrmMain &form = *FForm;
  TPzJigsawBoard *board = form.Application().Board();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(form.Application().State(), kAppRunning);
  QWidget *surface = Surface();
  EXPECT_TRUE(surface->isVisible());
  EXPECT_EQ(surface->size(), form.ImageBack()->size());

  TPiece &a = board->Piece(0, 0);
  TPiece &b = board->Piece(1, 0);
  for (int r = 0; r < board->Rows(); ++r)
    for (int c = 0; c < board->Columns(); ++c) {
      TPiece &p = board->Piece(c, r);
      p.X = surface->width() - p.Width - 5;
      p.Y = surface->height() - p.Height - 5;
    }
  a.X = 60;
  a.Y = 250;
  b.X = 380;
  b.Y = 300;
  surface->repaint();
  // Take b well inside its own pixels (clear of its dark outline): the cut shapes are
  // random, so the middle of its box may be a notch of the background.
  const auto inner = [&](QPoint at) {
    for (const QPoint &d : {QPoint(0, 0), QPoint(5, 0), QPoint(-5, 0), QPoint(0, 5), QPoint(0, -5)})
      if (board->PieceAt(at.x() + d.x(), at.y() + d.y()) != &b)
        return false;
    return true;
  };
  QPoint grab(-1, -1);
  for (int d = 0; d < b.Width / 2 && grab.x() < 0; ++d)
    for (const QPoint &at : {QPoint(b.X + b.Width / 2 + d, b.Y + b.Height / 2),
                             QPoint(b.X + b.Width / 2 - d, b.Y + b.Height / 2)})
      if (grab.x() < 0 && inner(at))
        grab = at;
  ASSERT_GE(grab.x(), 0) << "no pixel of b on its middle row";
  // The screen shows the piece picture where b lies, not the background.
  const QImage shown = surface->grab().toImage();
  const QColor inside = shown.pixelColor(grab);
  EXPECT_GT(inside.blue(), 100) << "the picture's blue bands";

  // Dropped 3 pixels left of and 2 below its place beside a.
  const QPoint home = grab + QPoint(a.X + (b.HomeX - a.HomeX) - b.X - 3, a.Y + (b.HomeY - a.HomeY) - b.Y + 2);
  // Moves with the button held, as the window system reports a drag.
  const auto send = [surface](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(surface->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(surface, &event);
    QTest::qWait(5);
  };
  send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
  for (int i = 1; i <= 6; ++i)
    send(QEvent::MouseMove, grab + (home - grab) * i / 6, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, home, Qt::NoButton);
  ASSERT_TRUE(WaitFor([&] { return !board->Busy(); }));
  EXPECT_EQ(b.X - a.X, b.HomeX - a.HomeX);
  EXPECT_EQ(b.Y - a.Y, b.HomeY - a.HomeY);
  EXPECT_TRUE(board->IsConnected(a, b));
}

TEST_F(GameWindow, ClosingAsksInTheGameAndItsOKClosesTheWindow) {
  TfrmMain &form = *FForm;
  EXPECT_FALSE(form.close());
  TPzGUIForm *box = form.Application().ConfirmBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->Visible());
  std::set<std::string> captions;
  TPzGUIControl *ok = nullptr;
  for (int i = 0; i < box->ChildCount(); ++i) {
    auto *child = dynamic_cast<TPzGUIControl *>(box->GetChild(i));
    if (!child)
      continue;
    captions.insert(child->Caption());
    if (child->Caption() == "OK")
      ok = child;
  }
  EXPECT_TRUE(captions.count("Quit Window Jigsaw ?")) << "the in-game question";
  ASSERT_NE(ok, nullptr);
  const TRect r = ok->GetScreenRect();
  QTest::mouseClick(Surface(), Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  EXPECT_TRUE(WaitFor([&] { return !form.isVisible(); })) << "OK closes the window";
  EXPECT_EQ(form.Application().State(), kAppStopped);
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
