/*
 * Shows the host's buffer in a widget and passes the widget's input to the host's handlers.
 * TPzQtPaintBoxHost holds the buffer, the pixel ratio and the handlers, and TPzPaintBox works on
 * them through FHost. Sizes are set in logical pixels, and FollowSize turns them into the buffer's
 * size in device pixels right after each change. A new ratio is noticed in an event or while
 * painting, but taken over later from the event loop: the buffer is resized and cleared, then the
 * handler is told, then the widget is repainted.
 */
#include "uPzQtPaintBox.h"

#include <QCoreApplication>
#include <QGestureEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include "uPzAnsi.h"
#include "uPzPixelRatio.h"
#include "uPzQtInput.h"

namespace {

QColor HostColor(TColor color) {
  // The lowest byte is red: 0x0080FF gives red 255, green 128 and blue 0.
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace

// ---- TPzPaintBox ----

TPzPaintBox::TPzPaintBox(TPzQtPaintBoxHost &host, QWidget *parent) : QWidget(parent), FHost(host) {
  // Qt no longer erases the background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves would arrive only while a button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Touches that are no pinch still reach the game as the mouse.
  setAttribute(Qt::WA_AcceptTouchEvents);
  grabGesture(Qt::PinchGesture);
  if (parent)
    parent->installEventFilter(this);
}

void TPzPaintBox::paintEvent(QPaintEvent *) {
  // This painting still uses the old ratio, because the buffer was made for it; resizing the
  // buffer here would change it in the middle of a paint.
  if (devicePixelRatioF() != FHost.FPixelRatio)
    FollowPixelRatioLater();
  QPainter painter(this);
  const TBitmap32 &buffer = FHost.Buffer();
  const double ratio = FHost.FPixelRatio;
  // The logical size the buffer covers.
  const int shownW = int(std::lround(buffer.Width() / ratio));
  const int shownH = int(std::lround(buffer.Height() / ratio));
  if (!buffer.Empty()) {
    // The buffer's own memory; the alpha byte is ignored. At the buffer's ratio each of
    // its pixels lands on one pixel of the screen.
    QImage image(reinterpret_cast<const uchar *>(buffer.Bits()), buffer.Width(), buffer.Height(),
                 buffer.Width() * 4, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    painter.drawImage(0, 0, image);
  }
  // The brush fills what the buffer does not cover. With a widget of 120 x 80 and a shown size of
  // 100 x 60, the right strip is 20 x 80 and the bottom one 100 x 20, so they do not overlap. An
  // empty buffer gives a shown width of 0, and the first strip is then the whole widget.
  const QColor brush = HostColor(FHost.BrushColor());
  if (shownW < width())
    painter.fillRect(shownW, 0, width() - shownW, height(), brush);
  if (shownH < height())
    painter.fillRect(0, shownH, std::min(shownW, width()), height() - shownH, brush);
}

void TPzPaintBox::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (devicePixelRatioF() != FHost.FPixelRatio)
    FollowPixelRatioLater();
  FollowSize();
}

void TPzPaintBox::FollowSize() {
  TBitmap32 &buffer = FHost.Buffer();
  const int w = DevicePixels(width(), FHost.FPixelRatio), h = DevicePixels(height(), FHost.FPixelRatio);
  // A buffer that already fits is left alone, which keeps its picture.
  if (buffer.Width() != w || buffer.Height() != h)
    buffer.SetSize(w, h);
}

void TPzPaintBox::FollowPixelRatio() {
  // Cleared before the early return, or no later change could schedule a check again.
  FRatioCheckPending = false;
  const double ratio = devicePixelRatioF();
  if (ratio <= 0 || ratio == FHost.FPixelRatio)
    return;
  // Stored before FollowSize, which computes the buffer's size from it.
  FHost.FPixelRatio = ratio;
  FollowSize();
  // The old picture was drawn for the old ratio. The handler can draw a new one before update()
  // has it shown.
  FHost.Buffer().Clear(0);
  if (FHost.OnPixelRatioChange)
    FHost.OnPixelRatioChange(ratio);
  update();
}

void TPzPaintBox::FollowPixelRatioLater() {
  // Several events in a row lead to one check. The timer is bound to this widget, so nothing runs
  // once the widget is gone.
  if (FRatioCheckPending)
    return;
  FRatioCheckPending = true;
  QTimer::singleShot(0, this, [this] { FollowPixelRatio(); });
}

bool TPzPaintBox::event(QEvent *event) {
  // A window that goes to another screen tells its widgets; the ratio is read afresh.
  if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
    FollowPixelRatioLater();
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  if (event->type() == QEvent::DevicePixelRatioChange)
    FollowPixelRatioLater();
#endif
  // Pinches: a touchpad's zoom gesture and a two-finger pinch on a touch screen.
  if (event->type() == QEvent::NativeGesture) {
    const auto *gesture = static_cast<QNativeGestureEvent *>(event);
    if (gesture->gestureType() == Qt::ZoomNativeGesture && FHost.OnZoomGesture) {
      const QPoint p = gesture->position().toPoint();
      // The touchpad gives the change of scale, so a value of 0.25 becomes the factor 1.25. A
      // pinch gives its factor since the previous step directly.
      FHost.OnZoomGesture(1 + gesture->value(), p.x(), p.y());
      return true;
    }
  } else if (event->type() == QEvent::Gesture) {
    auto *gestures = static_cast<QGestureEvent *>(event);
    if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
      if ((pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) && FHost.OnZoomGesture) {
        // The pinch centre is in screen coordinates, while the handler expects the widget's own.
        const QPoint p = mapFromGlobal(pinch->centerPoint().toPoint());
        FHost.OnZoomGesture(pinch->scaleFactor(), p.x(), p.y());
      }
      // Accepted even when the scale did not change or no handler is set, so the pinch stays with
      // this widget.
      gestures->accept(pinch);
      return true;
    }
  }
  return QWidget::event(event);
}

void TPzPaintBox::mousePressEvent(QMouseEvent *event) {
  TMouseButton button;
  if (!MouseButtonFromQt(event->button(), button) || !FHost.OnMouseDown)
    return;
  const QPoint p = event->position().toPoint();
  // Qt's set of held buttons includes the one just pressed. On release it no longer does, so
  // OnMouseUp learns that button only from its first argument.
  FHost.OnMouseDown(button, ShiftStateFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TPzPaintBox::mouseDoubleClickEvent(QMouseEvent *event) {
  TMouseButton button;
  if (!MouseButtonFromQt(event->button(), button) || !FHost.OnMouseDown)
    return;
  const QPoint p = event->position().toPoint();
  // Qt sends the second press of a double click as this event instead of a press, so it is passed
  // on as a mouse down marked with ssDouble.
  FHost.OnMouseDown(button, ShiftStateFromQt(event->modifiers(), event->buttons()) | ssDouble,
                    p.x(), p.y());
}

void TPzPaintBox::mouseReleaseEvent(QMouseEvent *event) {
  TMouseButton button;
  if (!MouseButtonFromQt(event->button(), button) || !FHost.OnMouseUp)
    return;
  const QPoint p = event->position().toPoint();
  FHost.OnMouseUp(button, ShiftStateFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TPzPaintBox::mouseMoveEvent(QMouseEvent *event) {
  if (!FHost.OnMouseMove)
    return;
  const QPoint p = event->position().toPoint();
  FHost.OnMouseMove(ShiftStateFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TPzPaintBox::wheelEvent(QWheelEvent *event) {
  if (!FHost.OnMouseWheel) {
    // An ignored wheel event goes on to the parent widget.
    event->ignore();
    return;
  }
  const QPoint p = event->position().toPoint();
  // The angle is in eighths of a degree, so one step of a common wheel is 120.
  const QPoint delta = event->angleDelta();
  FHost.OnMouseWheel(ShiftStateFromQt(event->modifiers(), event->buttons()), p.x(), p.y(), delta.x(), delta.y());
  event->accept();
}

void TPzPaintBox::enterEvent(QEnterEvent *) {
  if (FHost.OnMouseEnter)
    FHost.OnMouseEnter();
}

void TPzPaintBox::leaveEvent(QEvent *) {
  if (FHost.OnMouseLeave)
    FHost.OnMouseLeave();
}

void TPzPaintBox::keyPressEvent(QKeyEvent *event) {
  uint16_t key = VirtualKeyFromQt(event->key(), event->modifiers());
  // The key and its character are reported separately and in this order: a letter gives both
  // calls, an arrow key only this one.
  if (key != 0 && FHost.OnKeyDown)
    FHost.OnKeyDown(key, ShiftStateFromQt(event->modifiers(), Qt::NoButton));
  const std::string typed = Utf8ToAnsi(event->text().toStdString());
  // One character from the code page; characters it lacks are not typed.
  if (typed.size() == 1 && (typed != "?" || event->text() == "?") && FHost.OnKeyPress) {
    char c = typed[0];
    FHost.OnKeyPress(c);
  }
}

void TPzPaintBox::keyReleaseEvent(QKeyEvent *event) {
  uint16_t key = VirtualKeyFromQt(event->key(), event->modifiers());
  if (key != 0 && FHost.OnKeyUp)
    FHost.OnKeyUp(key, ShiftStateFromQt(event->modifiers(), Qt::NoButton));
}

bool TPzPaintBox::eventFilter(QObject *watched, QEvent *event) {
  // The parent already has its new size when this event arrives. The event is not swallowed, so
  // the parent handles it too.
  if (watched == parent() && event->type() == QEvent::Resize && FHost.Align() == TAlign::alClient)
    FillParent();
  return QWidget::eventFilter(watched, event);
}

void TPzPaintBox::FillParent() {
  if (QWidget *p = parentWidget()) {
    setGeometry(p->rect());
    FollowSize();
  }
}

// ---- TPzQtPaintBoxHost ----

TPzQtPaintBoxHost::TPzQtPaintBoxHost(QWidget *parent) : FWidget(new TPzPaintBox(*this, parent)) {
  // The widget was created while this host was still being constructed: the members declared after
  // FWidget had no values yet, so the widget's constructor must not use the alignment, menu or
  // brush colour. The ratio is a divisor when painting, hence the 1 in place of a value that is
  // not positive.
  FPixelRatio = FWidget->devicePixelRatioF() > 0 ? FWidget->devicePixelRatioF() : 1;
  FWidget->show();
}

TPzQtPaintBoxHost::~TPzQtPaintBoxHost() {
  if (FWidget && QCoreApplication::instance())
    delete FWidget.data();
}

void TPzQtPaintBoxHost::Invalidate() {
  // Only schedules a paint; several calls before the next one are merged.
  if (FWidget)
    FWidget->update();
}

void TPzQtPaintBoxHost::SetBounds(int left, int top, int width, int height) {
  if (!FWidget)
    return;
  // Negative sizes become 0.
  FWidget->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  FWidget->FollowSize();
}

TRect TPzQtPaintBoxHost::BoundsRect() const {
  if (!FWidget)
    return {};
  const QRect g = FWidget->geometry();
  return Bounds(g.x(), g.y(), g.width(), g.height());
}

int TPzQtPaintBoxHost::ClientWidth() const { return FWidget ? FWidget->width() : 0; }
int TPzQtPaintBoxHost::ClientHeight() const { return FWidget ? FWidget->height() : 0; }

void TPzQtPaintBoxHost::SetClientWidth(int value) {
  if (!FWidget)
    return;
  FWidget->resize(std::max(value, 0), FWidget->height());
  FWidget->FollowSize();
}

void TPzQtPaintBoxHost::SetClientHeight(int value) {
  if (!FWidget)
    return;
  FWidget->resize(FWidget->width(), std::max(value, 0));
  FWidget->FollowSize();
}

void TPzQtPaintBoxHost::SetAlign(TAlign value) {
  FAlign = value;
  // Fills the parent now; later resizes of the parent come through eventFilter. Leaving alClient
  // keeps the last geometry.
  if (FWidget && value == TAlign::alClient)
    FWidget->FillParent();
}

void TPzQtPaintBoxHost::SetBrushColor(TColor color) {
  FBrushColor = color;
  Invalidate();
}

TPoint TPzQtPaintBoxHost::ClientToScreen(TPoint point) const {
  if (!FWidget)
    return point;
  const QPoint p = FWidget->mapToGlobal(QPoint(point.X, point.Y));
  return {p.x(), p.y()};
}

// Only the type of the pointer changes, so a handle has to go back through AsQWidget before it is
// used as a widget.
THostWidget *AsHostWidget(QWidget *widget) { return reinterpret_cast<THostWidget *>(widget); }
QWidget *AsQWidget(THostWidget *widget) { return reinterpret_cast<QWidget *>(widget); }

void InstallQtPaintBox() {
  HostServices().CreatePaintBox = [](THostWidget *parent) -> IPaintBoxHost * {
    return new TPzQtPaintBoxHost(AsQWidget(parent));
  };
}
