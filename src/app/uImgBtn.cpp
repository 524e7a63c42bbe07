/*
 * Draws a button from up to three images and prepares such images from skin bitmaps. Pointer
 * events only update the hover flag and request a repaint; paintEvent then asks Current which
 * picture fits the state. ButtonImage settles the alpha question once, at conversion, so painting
 * needs no special case.
 */
#include "uImgBtn.h"

#include <QEnterEvent>
#include <QPainter>

#include <cstring>

#include "uPzBitmap32.h"

TImgBtn::TImgBtn(QWidget *parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
}

void TImgBtn::SetPictures(const QImage &normal, const QImage &hover, const QImage &pressed) {
  FNormal = normal;
  FHover = hover;
  FPressed = pressed;
  update();
}

const QImage &TImgBtn::Current() const {
  // Pressed wins over hover, since the pointer is normally over a button while it is held down.
  if (isDown() && !FPressed.isNull())
    return FPressed;
  if (FHovered && !FHover.isNull())
    return FHover;
  return FNormal;
}

// Only the normal picture sets the size; larger hover or pressed pictures are cut at the button's
// edge.
QSize TImgBtn::sizeHint() const { return FNormal.isNull() ? QSize(0, 0) : FNormal.size(); }

void TImgBtn::paintEvent(QPaintEvent *) {
  const QImage &picture = Current();
  if (picture.isNull())
    return;
  QPainter painter(this);
  painter.drawImage(0, 0, picture);
}

void TImgBtn::enterEvent(QEnterEvent *event) {
  FHovered = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TImgBtn::leaveEvent(QEvent *event) {
  FHovered = false;
  update();
  QAbstractButton::leaveEvent(event);
}

QImage ButtonImage(const TBitmap32 &picture) {
  if (picture.Empty())
    return {};
  bool anyAlpha = false;
  const size_t count = size_t(picture.Width()) * size_t(picture.Height());
  // One pixel with a nonzero alpha is enough to treat the whole picture as having real
  // transparency, so the scan stops there.
  for (size_t i = 0; i < count && !anyAlpha; ++i)
    anyAlpha = AlphaComponent(picture.Bits()[i]) != 0;
  QImage image(picture.Width(), picture.Height(), anyAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    std::memcpy(line, picture.ScanLine(y), size_t(picture.Width()) * sizeof(TColor32));
    if (!anyAlpha)
      for (int x = 0; x < picture.Width(); ++x)
        line[x] |= 0xFF000000u;
  }
  return image;
}
