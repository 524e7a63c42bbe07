// The Qt paint box: shows the engine's buffer and hands its input to the core.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "uPzGR32GraphicEngine.h"
#include "uPzQtInput.h"
#include "uPzQtPaintBox.h"

namespace {

// Puts the one shared engine onto a Qt paint box inside a shown parent. Each test gets a fresh
// control of 200 x 100, and TearDown detaches the engine again because it outlives the fixture.
class QtPaintBox : public ::testing::Test {
protected:
  void SetUp() override {
    FParent.resize(400, 300);
    FParent.show(); // resize events reach shown widgets only
    // Has to come before CreateControl, which needs to know how a paint box is made; TearDown
    // clears that entry again.
    InstallQtPaintBox();
    Engine().CreateControl(AsHostWidget(&FParent));
    Engine().SetSize(200, 100);
  }
  void TearDown() override {
    // The control goes while FParent still exists, since members are destroyed only after
    // TearDown.
    Engine().FreeControl();
    HostServices().CreatePaintBox = nullptr;
  }
  static TPzGR32GraphicEngine &Engine() { return GR32GraphicEngine(); }
  // The cast holds only while the engine's box was made by the Qt factory that SetUp installs.
  TPzQtPaintBoxHost &Host() { return static_cast<TPzQtPaintBoxHost &>(*Engine().PaintBox()); }
  QWidget &Widget() { return *Host().Widget(); }
  QWidget FParent;
};

TEST_F(QtPaintBox, ShowsTheBufferOpaqueAndFollowsTheEnginesSizeAndAlignment) {
  ASSERT_EQ(Widget().parentWidget(), &FParent);
  EXPECT_EQ(Widget().size(), QSize(200, 100));
  EXPECT_EQ(Engine().GetBuffer()->Width(), 200);
  Engine().FillBox({10, 10, 50, 40}, clRed, 255);
  // The top byte, the alpha, is 0. The box must ignore it, or the background would show through
  // instead of green.
  Engine().GetBuffer()->SetPixel(60, 20, 0x0000FF00u); // a transparent green shows green
  const QImage shot = Widget().grab().toImage();
  EXPECT_EQ(shot.pixel(20, 20), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(60, 20), qRgb(0, 255, 0));
  // The point 150,80 lies outside the red box, so it shows the background. The colour is taken
  // apart because qRgb sets full alpha, which makes the comparison demand an opaque pixel too.
  const TColor32 workspace = Color32(clAppWorkSpace);
  EXPECT_EQ(shot.pixel(150, 80), qRgb(RedComponent(workspace), GreenComponent(workspace),
                                      BlueComponent(workspace)));

  Engine().SetPosition(5, 7);
  EXPECT_EQ(Engine().GetLeft(), 5);
  EXPECT_EQ(Engine().GetTop(), 7);
  // Alignment overrides the position 5,7 set above: the box now takes the parent's whole
  // rectangle.
  Engine().SetAlign(TAlign::alClient);
  EXPECT_EQ(Widget().geometry(), FParent.rect());
  FParent.resize(320, 240);
  EXPECT_EQ(Widget().size(), QSize(320, 240)) << "a client-aligned box fills its parent";
  EXPECT_EQ(Engine().GetBuffer()->Width(), 320) << "and its buffer follows";
}

TEST_F(QtPaintBox, DeliversMouseAndKeysInHostValues) {
  std::vector<std::string> log;
  IPaintBoxHost &host = Host();
  // One log format for the three mouse handlers: name, button, shift state, then the position. A
  // move has no button of its own and logs -1.
  const auto mouse = [&](const char *what, int button, TShiftState s, int x, int y) {
    log.push_back(std::string(what) + " " + std::to_string(button) + " " + std::to_string(s) +
                  " " + std::to_string(x) + "," + std::to_string(y));
  };
  host.OnMouseDown = [&](TMouseButton b, TShiftState s, int x, int y) { mouse("down", int(b), s, x, y); };
  host.OnMouseUp = [&](TMouseButton b, TShiftState s, int x, int y) { mouse("up", int(b), s, x, y); };
  host.OnMouseMove = [&](TShiftState s, int x, int y) { mouse("move", -1, s, x, y); };
  host.OnMouseEnter = [&] { log.push_back("enter"); };
  host.OnMouseLeave = [&] { log.push_back("leave"); };
  host.OnKeyDown = [&](uint16_t &key, TShiftState s) {
    log.push_back("key " + std::to_string(key) + " " + std::to_string(s));
  };
  // The cast to uint8_t keeps a character above 127 from being logged as a negative number where
  // char is signed.
  host.OnKeyPress = [&](char &c) { log.push_back("char " + std::to_string(int(uint8_t(c)))); };

  QWidget &w = Widget();
  // sendEvent calls the widget directly and returns when it is done, so the log order is the order
  // of the calls below, whatever the real mouse does.
  const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers mods, QPoint p) {
    QMouseEvent e(type, QPointF(p), w.mapToGlobal(QPointF(p)), button, buttons, mods);
    QCoreApplication::sendEvent(&w, &e);
  };
  // Shift counts 1 and the held right button 16, giving the 17 in the log. The move after it adds
  // Ctrl 4, left 8 and right 16 to 28.
  send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier, {5, 6});
  send(QEvent::MouseMove, Qt::NoButton, Qt::RightButton | Qt::LeftButton, Qt::ControlModifier, {7, 8});
  send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::NoModifier, {9, 10});
  // The back button has no counterpart among the host's buttons, so the expected log has no entry
  // for this press.
  send(QEvent::MouseButtonPress, Qt::BackButton, Qt::BackButton, Qt::NoModifier, {1, 1});
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(&w, &enter);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&w, &leave);
  QTest::keyClick(&w, Qt::Key_Escape);
  QTest::keyClick(&w, Qt::Key_A);
  // keyClick with a modifier first presses the modifier key itself. That is why key 18 is logged
  // before key 37, both with the Alt state 2.
  QTest::keyClick(&w, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "down 1 17 5,6",    // right button, Shift + right held
                     "move -1 28 7,8",   // Ctrl + left + right held
                     "up 1 0 9,10",      // nothing held any more
                     "enter", "leave",
                     "key 27 0", "char 27", // Escape also types its character
                     "key 65 0", "char 97",
                     "key 18 2", "key 37 2", // Alt first, then Alt + Left: no character
                 }));
}

// The handlers write whole numbers into the log, so wheel steps and zoom factors can be compared
// as text.
TEST_F(QtPaintBox, DeliversTheWheelAndPinchesInHostValues) {
  std::vector<std::string> log;
  IPaintBoxHost &host = Host();
  host.OnMouseWheel = [&](TShiftState s, int x, int y, int dx, int dy) {
    log.push_back("wheel " + std::to_string(s) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                  std::to_string(dx) + "," + std::to_string(dy));
  };
  // The factor is logged in hundredths and rounded, so a tiny floating-point error does not change
  // the text.
  host.OnZoomGesture = [&](double factor, int x, int y) {
    log.push_back("zoom " + std::to_string(int(factor * 100 + 0.5)) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  QWidget &w = Widget();
  // The angle delta of -120,240 must arrive unscaled and with its signs, the horizontal part
  // first. Ctrl gives the state 4.
  QWheelEvent wheel(QPointF(5, 6), w.mapToGlobal(QPointF(5, 6)), QPoint(), QPoint(-120, 240), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&w, &wheel);
  // Qt reports a pinch as a change relative to the present size, while the host expects a factor:
  // 0.25 becomes 1.25, logged as 125.
  QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(7, 8),
                            QPointF(7, 8), w.mapToGlobal(QPointF(7, 8)), 0.25, QPointF());
  QCoreApplication::sendEvent(&w, &pinch);
  // A rotation is the same event class with another gesture type. It must not reach the zoom
  // handler, so the log ends after the pinch.
  QNativeGestureEvent rotate(Qt::RotateNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(7, 8),
                             QPointF(7, 8), w.mapToGlobal(QPointF(7, 8)), 10, QPointF());
  QCoreApplication::sendEvent(&w, &rotate);
  EXPECT_EQ(log, (std::vector<std::string>{"wheel 4 5,6 -120,240", "zoom 125 7,8"}));
}

// Return and Enter share the code 13. A key without a host code, such as the accented letter in
// the last row, maps to 0.
TEST(QtInput, KeysAndShiftStatesMapToHostValues) {
  struct TCase {
    int qt;
    uint16_t vk;
  } cases[] = {{Qt::Key_Escape, 27}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
               {Qt::Key_Space, 32},  {Qt::Key_Down, 40},   {Qt::Key_F1, 112},
               {Qt::Key_Z, 'Z'},     {Qt::Key_7, '7'},     {Qt::Key_Delete, 46},
               {Qt::Key_Eacute, 0}};
  for (const TCase &c : cases)
    EXPECT_EQ(VirtualKeyFromQt(c.qt), c.vk) << c.qt;
  // Keyboard modifiers and mouse buttons come from two separate Qt values and are joined into one
  // set of flags.
  EXPECT_EQ(ShiftStateFromQt(Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier,
                             Qt::MiddleButton),
            ssShift | ssAlt | ssCtrl | ssMiddle);
}

// The keypad modifier decides the table. Key_End with it is the keypad's 1 and gives 97, the same
// as Key_1 with it; without it, Key_End gives 35. Other modifiers, such as Ctrl, must not change
// the code.
TEST(QtInput, KeypadKeysMapToTheKeypadCodesWhateverNumLockSays) {
  struct TCase {
    int qt;
    Qt::KeyboardModifiers modifiers;
    uint16_t vk;
  } cases[] = {
      // Number lock on: digits and operators.
      {Qt::Key_0, Qt::KeypadModifier, 96},
      {Qt::Key_1, Qt::KeypadModifier, 97},
      {Qt::Key_4, Qt::KeypadModifier | Qt::ControlModifier, 100},
      {Qt::Key_9, Qt::KeypadModifier, 105},
      {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
      {Qt::Key_Plus, Qt::KeypadModifier, 107},
      {Qt::Key_Minus, Qt::KeypadModifier, 109},
      {Qt::Key_Period, Qt::KeypadModifier, 110},
      {Qt::Key_Comma, Qt::KeypadModifier, 110}, // the decimal key of some layouts
      {Qt::Key_Slash, Qt::KeypadModifier, 111},
      {Qt::Key_Enter, Qt::KeypadModifier, 13},
      // Number lock off: the same keys give their second meaning.
      {Qt::Key_Insert, Qt::KeypadModifier, 96},
      {Qt::Key_End, Qt::KeypadModifier | Qt::ControlModifier, 97},
      {Qt::Key_Down, Qt::KeypadModifier, 98},
      {Qt::Key_PageDown, Qt::KeypadModifier, 99},
      {Qt::Key_Left, Qt::KeypadModifier, 100},
      {Qt::Key_Clear, Qt::KeypadModifier, 101},
      {Qt::Key_Right, Qt::KeypadModifier, 102},
      {Qt::Key_Home, Qt::KeypadModifier, 103},
      {Qt::Key_Up, Qt::KeypadModifier, 104},
      {Qt::Key_PageUp, Qt::KeypadModifier, 105},
      {Qt::Key_Delete, Qt::KeypadModifier, 110},
      // The same keys off the keypad keep their own codes.
      {Qt::Key_1, Qt::ControlModifier, '1'},
      {Qt::Key_4, Qt::NoModifier, '4'},
      {Qt::Key_End, Qt::NoModifier, 35},
      {Qt::Key_Left, Qt::ControlModifier, 37},
      {Qt::Key_Plus, Qt::NoModifier, 187},
      {Qt::Key_Delete, Qt::NoModifier, 46},
  };
  // A failure prints the key in hexadecimal together with its modifiers, since several rows share
  // the same key and differ only in these.
  for (const TCase &c : cases)
    EXPECT_EQ(VirtualKeyFromQt(c.qt, c.modifiers), c.vk) << std::hex << c.qt << " " << c.modifiers.toInt();
}

// Follows the keypad mapping through the widget's event handling, on release as well as on press.
TEST_F(QtPaintBox, CtrlWithKeypadOneOrFourReachesTheCoreAsTheKeypadCode) {
  std::vector<std::string> log;
  IPaintBoxHost &host = Host();
  host.OnKeyDown = [&](uint16_t &key, TShiftState s) {
    log.push_back("down " + std::to_string(key) + " " + std::to_string(s));
  };
  host.OnKeyUp = [&](uint16_t &key, TShiftState s) {
    log.push_back("up " + std::to_string(key) + " " + std::to_string(s));
  };
  QWidget &w = Widget();
  // The events are built by hand because keyClick would also press and release Ctrl itself and add
  // entries to the log.
  const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(&w, &up);
  };
  const Qt::KeyboardModifiers ctrlPad = Qt::ControlModifier | Qt::KeypadModifier;
  press(Qt::Key_1, ctrlPad);
  press(Qt::Key_Left, ctrlPad); // keypad 4 with number lock off
  // The digit 4 off the keypad, with the same Ctrl state, has to stay 52 and not become the
  // keypad's 100.
  press(Qt::Key_4, Qt::ControlModifier);
  const std::string ctrl = std::to_string(ssCtrl);
  EXPECT_EQ(log, (std::vector<std::string>{"down 97 " + ctrl, "up 97 " + ctrl, "down 100 " + ctrl,
                                           "up 100 " + ctrl, "down 52 " + ctrl, "up 52 " + ctrl}));
}

// A hidden widget gets its resize event only when it is shown. The buffer therefore has to take
// its size from the engine's call itself, and the later event must not wipe the picture.
TEST(QtPaintBoxHost, InAHiddenWindowTheBufferTakesItsSizeAtOnceAndKeepsWhatIsDrawn) {
  // The game lays out and draws its first picture before its window is first shown.
  QWidget window;
  window.resize(300, 200);
  InstallQtPaintBox();
  TPzGR32GraphicEngine &engine = GR32GraphicEngine();
  engine.CreateControl(AsHostWidget(&window));
  engine.SetAlign(TAlign::alClient);
  engine.SetSize(300, 200);
  // Checked before show, because showing the window would bring the resize event and hide a buffer
  // that had stayed too small.
  ASSERT_EQ(engine.GetBuffer()->Width(), 300);
  ASSERT_EQ(engine.GetBuffer()->Height(), 200);
  engine.FillBox({10, 10, 50, 40}, clRed, 255);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Lets the events that came with showing the window run, so that a late resize has had its
  // chance to clear the buffer before the pixel is read.
  QApplication::processEvents();
  QWidget *box = static_cast<TPzQtPaintBoxHost *>(engine.PaintBox())->Widget();
  EXPECT_EQ(box->grab().toImage().pixel(20, 20), qRgb(255, 0, 0)) << "drawn before the window was shown";
  // The engine outlives this test's window, so it lets go of its control before the window is
  // destroyed.
  engine.FreeControl();
  HostServices().CreatePaintBox = nullptr;
}

// The widget has two possible owners, the host and its Qt parent. Either may go first, and the
// widget must be deleted exactly once.
TEST(QtPaintBoxHost, FreesItsWidgetUnlessTheParentDidAlready) {
  auto *parent = new QWidget;
  auto *host = new TPzQtPaintBoxHost(parent);
  EXPECT_EQ(parent->findChildren<QWidget *>().size(), 1);
  delete host;
  EXPECT_EQ(parent->findChildren<QWidget *>().size(), 0);
  host = new TPzQtPaintBoxHost(parent);
  // Deleting a QWidget deletes its children. The host has to notice this and give null from
  // Widget, or its own destructor would delete the widget a second time.
  delete parent; // takes the widget with it
  EXPECT_EQ(host->Widget(), nullptr);
  // Without a widget these calls do nothing, and the bounds read as an empty rectangle, even after
  // SetBounds asked for 10 x 10.
  host->Invalidate();
  host->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(host->BoundsRect(), TRect{});
  delete host;
}

} // namespace

// The application object has to exist before the first widget, and the fixture's FParent is one.
int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
