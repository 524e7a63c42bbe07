// A window with the playing area: a preview window and a confirmation box drawn from the
// built-in skin, with Qt text. Set PW_HOLD_MS to keep it on screen for a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdlib>

#include "uPzGR32GraphicEngine.h"
#include "uPzGUIButton.h"
#include "uPzGUIForm.h"
#include "uPzGUIImage.h"
#include "uPzGUILabel.h"
#include "uPzGUIShapeControl.h"
#include "uPzGUIWorkspace.h"
#include "uPzQtPaintBox.h"
#include "uPzQtTextRasterizer.h"

namespace {

// Compares red, green and blue one by one and ignores alpha; the bound is inclusive, so a
// tolerance of 0 demands the exact colour.
bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TEST(SkinnedForm, BuiltInSkinDrawsWindowsAndButtonsOnScreen) {
  TPzQtTextRasterizer text;
  SetTextRasterizer(&text);
  InstallQtPaintBox();
  QWidget window;
  window.setWindowTitle("Pieceworks");
  window.resize(640, 480);
  window.show();
  TPzGR32GraphicEngine &engine = GR32GraphicEngine();
  engine.CreateControl(AsHostWidget(&window));
  engine.SetAlign(TAlign::alClient);
  engine.SetSize(640, 480);
  {
    TPzGUIPtr<TPzGUIWorkspace> root(NewGUI<TPzGUIWorkspace>(nullptr));
    root->SetSize(640, 480);
    auto *preview = NewGUI<TPzGUIForm>(root.get());
    preview->SetCaption("Preview");
    preview->MoveTo(30, 40);
    auto *picture = NewGUI<TPzGUIImage>(preview);
    picture->MoveTo(8, 34);
    picture->SetSize(284, 168);
    picture->Stretch = true;
    TBitmap32 gradient(64, 48);
    // Red climbs to 60 + 3 * 63 = 249 and green to 120 + 2 * 47 = 214, so neither cast to uint8_t
    // wraps.
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        gradient.SetPixel(x, y, Color32(uint8_t(60 + 3 * x), uint8_t(120 + 2 * y), 90));
    picture->Bitmap()->Assign(gradient);

    auto *confirm = NewGUI<TPzGUIForm>(root.get());
    confirm->SetCaption("Quit");
    confirm->SetSize(250, 125);
    confirm->MoveTo(360, 250);
    auto *label = NewGUI<TPzGUILabel>(confirm);
    const std::string question = "Do you want to quit the game?";
    // Centres the question in the 250 wide form: a text width of 190 gives a left edge of 30.
    label->MoveTo((250 - engine.TextWidth(question)) / 2, 40);
    label->SetCaption(question);
    auto *ok = NewGUI<TPzGUIButton>(confirm);
    ok->MoveTo(50, 70);
    ok->SetCaption("OK");
    auto *cancel = NewGUI<TPzGUIButton>(confirm);
    cancel->MoveTo(130, 70);
    cancel->SetCaption("Cancel");

    // Created after both forms and as large as the workspace, yet the pixel checks below expect
    // the forms in front of it.
    auto *background = NewGUI<TPzGUIShapeControl>(root.get());
    background->SetSize(640, 480);
    background->BackgroundColor = 0xFF7F7F7Fu;
    // The preview is being dragged: drawn with its drop shadow.
    root->SetEnabled(true);
    // The point (100, 50) lies 70, 10 inside the preview. The second event is 10 further right and
    // down, so Left goes from 30 to 40; no third event ends the drag before Refresh draws.
    root->DispatchMouse({100, 50}, 0, 1, 0);
    root->DispatchMouse({110, 60}, 2, 1, 0);
    ASSERT_TRUE(preview->Dragging());
    ASSERT_EQ(preview->Left(), 40);
    root->Refresh();
    QApplication::processEvents();

    // Without a paint box the image stays null and the next assertion stops the test before a
    // pixel is read.
    const QImage shot = engine.PaintBox() ? static_cast<TPzQtPaintBoxHost *>(engine.PaintBox())
                                                ->Widget()
                                                ->grab()
                                                .toImage()
                                          : QImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(Near(shot.pixel(200, 62), qRgb(0x3A, 0x66, 0x98), 40)) << "a blue title bar";
    EXPECT_GT(qRed(shot.pixel(40 + 273 + 3, 50 + 4 + 9)), 150) << "a red close button";
    // The preview now stands at (40, 50), so this point is (342, 150); the limit 0x7C lies just
    // below the background's 0x7F.
    EXPECT_LT(qRed(shot.pixel(40 + 300 + 2, 50 + 100)), 0x7C) << "the drop shadow, darker than the grey";
    EXPECT_TRUE(Near(shot.pixel(360 + 60, 250 + 70 + 20), qRgb(0xE4, 0xE9, 0xEF), 20))
        << "a light button face";
    EXPECT_TRUE(Near(shot.pixel(5, 5), qRgb(0x7F, 0x7F, 0x7F), 0)) << "the grey background";

    if (const char *hold = std::getenv("PW_HOLD_MS")) {
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < std::atoi(hold))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
  }
  // The workspace pointer ended with the block above; the control goes next, before the window it
  // was created on is destroyed.
  engine.FreeControl();
  HostServices().CreatePaintBox = nullptr;
  // The rasterizer is local to this test, so it is unset before it goes out of scope.
  SetTextRasterizer(nullptr);
}

} // namespace

int main(int argc, char **argv) {
  // Widgets need a QApplication, so it is built before a test runs.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
