/*
 * Draws a player's frames into an off-screen bitmap and shows them in a borderless, see-through
 * window of the picture's size. Play places and shows the window and then starts the base player.
 * RenderFrame lets the base class draw, premultiplies the result into the form's image, shapes the
 * window to it and asks for a repaint. The form paints that image and hands keys and clicks back
 * to the player, which closes it when CloseOnInput is set.
 */
#include "uPzBGVFormPlayer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include "uPzBGVClass.h"

namespace {

// Runs during static initialisation, so the class is registered without a call from elsewhere; the
// value only gives the lambda a reason to run.
const bool kRegistered = [] {
  RegisterClass(TPzBGVFormPlayer::StaticClassInfo());
  return true;
}();

/// The pixels that are not fully transparent, row by row: without a compositor the
/// window still takes the picture's shape.
QRegion OpaqueRegion(const QImage &image) {
  QRegion region;
  for (int y = 0; y < image.height(); ++y) {
    const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < image.width();) {
      if (qAlpha(row[x]) == 0) {
        ++x;
        continue;
      }
      // A run of visible pixels becomes one rectangle a pixel high: alphas 0, 9, 9, 0 give start 1
      // and width 3 - 1 = 2.
      const int start = x;
      while (x < image.width() && qAlpha(row[x]) != 0)
        ++x;
      region += QRect(start, y, x - start, 1);
    }
  }
  return region;
}

} // namespace

TPzBGVForm::TPzBGVForm(TPzBGVFormPlayer &player)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), FPlayer(player) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  // An About picture left open does not keep the program running after its main window.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
}

void TPzBGVForm::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // Replaces the pixels, alpha included. With normal blending the transparent fill would change
  // nothing and the last frame would show through.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  painter.drawImage(0, 0, FDibBitmap);
}

void TPzBGVForm::keyPressEvent(QKeyEvent *event) {
  // Escape becomes 27, the code KeyDown tests for; other keys keep Qt's numbers.
  int key = event->key() == Qt::Key_Escape ? 27 : event->key();
  FPlayer.KeyDown(this, key, event->modifiers());
}

void TPzBGVForm::mouseReleaseEvent(QMouseEvent *event) {
  // A button released outside the window is no click, so a press can be taken back by dragging
  // away.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    FPlayer.Click(this);
}

const TPzClassInfo &TPzBGVFormPlayer::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzBGVFormPlayer, TPzBGVPlayer>("TPzBGVFormPlayer");
  return info;
}

TPzBGVFormPlayer::TPzBGVFormPlayer()
    : FForm(std::make_unique<TPzBGVForm>(*this)), FPremultiply(PremultiplyTable()) {
  FImage.DrawMode = TDrawMode::dmBlend;
  SetTarget(&FImage);
}

TPzBGVFormPlayer::~TPzBGVFormPlayer() = default;

void TPzBGVFormPlayer::Play() {
  if (TPzCustomBGVClass *c = BGVClass()) {
    const int w = c->Width(), h = c->Height();
    if (w > 0 && h > 0) {
      FForm->resize(w, h);
      QScreen *screen = QGuiApplication::primaryScreen();
      if (screen) {
        const QRect area = screen->geometry();
        // The screen's own corner is added because it need not be at 0: on a screen 1920 wide that
        // starts at 1920, a picture 400 wide goes to 1920 + 760 = 2680.
        FForm->move(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2);
      }
      QWidget *owner = Owner ? Owner->window() : nullptr;
      if (owner && owner->isVisible() && owner->windowHandle()) {
        FForm->winId(); // the window handle that takes the parent
        FForm->windowHandle()->setTransientParent(owner->windowHandle());
      }
      FForm->show();
      FForm->raise();
      FForm->activateWindow();
    }
  }
  TPzBGVPlayer::Play();
}

void TPzBGVFormPlayer::RenderFrame() {
  TPzBGVPlayer::RenderFrame();
  if (FImage.Empty())
    return;
  QImage &dib = FForm->DibBitmap();
  // Made anew only when the size changes; otherwise the next frame overwrites the same pixels.
  if (dib.width() != FImage.Width() || dib.height() != FImage.Height())
    dib = QImage(FImage.Width(), FImage.Height(), QImage::Format_ARGB32_Premultiplied);
  // Rows of a 32-bit image have no padding between them, so the pixels can be written in one run.
  PremultiplyPixels(FImage, FPremultiply, reinterpret_cast<uint32_t *>(dib.bits()));
  FForm->setMask(OpaqueRegion(dib));
  FForm->update();
}

void TPzBGVFormPlayer::Stop() { FForm->close(); }

void TPzBGVFormPlayer::KeyDown(QObject *, int &key, Qt::KeyboardModifiers) {
  if (key == 27 && CloseOnInput)
    Stop();
}

void TPzBGVFormPlayer::Click(QObject *) {
  if (CloseOnInput)
    Stop();
}
