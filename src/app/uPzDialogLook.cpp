/*
 * Supplies the dialogs' shared look: conversions from the game's bitmaps, fonts and colours to
 * Qt's, and small widgets that paint with them. A picture that fails to decode with an Exception
 * becomes an empty bitmap, so a dialog can still open without it. TPzDialog centres itself when
 * shown unless it was placed before. The image view keeps its picture and a scaled copy, which is
 * made again when the picture or its fitted size changes.
 */
#include "uPzDialogLook.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "uPzExceptions.h"
#include "uPzJpegCodec.h"
#include "uPzPictureFormat.h"
#include "uPzResample.h"

namespace DialogLook {

QImage Bitmap32ToImage(const TBitmap32 &bmp) {
  if (bmp.Empty())
    return {};
  const QImage view(reinterpret_cast<const uchar *>(bmp.Bits()), bmp.Width(), bmp.Height(),
                    qsizetype(bmp.Width()) * 4, QImage::Format_ARGB32);
  // The view only borrows the bitmap's memory, so the copy is what lets the image outlive bmp.
  return view.copy();
}

TBitmap32 DecodeJpegOrEmpty(std::span<const uint8_t> bytes) {
  TBitmap32 bmp;
  try {
    LoadJpeg(bytes, bmp);
  } catch (const Exception &) {
    // Drops whatever the failed load left behind, so the caller gets either a whole picture or an
    // empty one.
    bmp.Delete();
  }
  return bmp;
}

TBitmap32 DecodePictureOrEmpty(std::span<const uint8_t> bytes) {
  TBitmap32 bmp;
  try {
    LoadPicture(bytes, bmp);
  } catch (const Exception &) {
    bmp.Delete();
  }
  return bmp;
}

// Points at 96 pixels to the inch; adding 36, half the divisor, rounds to the nearest: 8 points
// give (768 + 36) / 72 = 11.
int PointsToPixels(int points) { return (points * 96 + 36) / 72; }

QFont PixelFont(const char *family, int pixels, bool bold) {
  QFont font(QString::fromLatin1(family));
  // Qt does not accept a pixel size of 0 or less.
  font.setPixelSize(std::max(1, pixels));
  font.setBold(bold);
  return font;
}

QColor HostColor(TColor color) {
  const TColor32 c = Color32(color);
  return QColor(RedComponent(c), GreenComponent(c), BlueComponent(c));
}

} // namespace DialogLook

using namespace DialogLook;

// ---- TPzDialog ----

TPzDialog::TPzDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setFont(PixelFont("Verdana", PointsToPixels(8)));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, HostColor(clBtnFace));
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
}

void TPzDialog::PlaceAt(int left, int top) {
  move(left, top);
  // Tells showEvent to leave the position alone.
  FPlaced = true;
}

// Escape and the close box end up here, so both give mrNone instead of QDialog's own result.
void TPzDialog::reject() { done(mrNone); }

void TPzDialog::FixClientSize(int width, int height) { setFixedSize(width, height); }

QPushButton *TPzDialog::ResultButton(const QString &caption, int result, QWidget *parent) {
  auto *button = new QPushButton(caption, parent);
  // A button in a QDialog is otherwise an automatic default, which Enter would press.
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
  return button;
}

void TPzDialog::showEvent(QShowEvent *event) {
  // Without PlaceAt the dialog is centred again at each show event, even if it was moved in
  // between.
  if (!FPlaced) {
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      const QRect area = screen->geometry();
      // The frame may not be known yet, so the larger of the two sizes counts in each direction.
      const QSize outer = frameGeometry().size().expandedTo(size());
      move(area.left() + (area.width() - outer.width()) / 2,
           area.top() + (area.height() - outer.height()) / 2);
    }
  }
  QDialog::showEvent(event);
}

// ---- TPzBevelPanel ----

namespace {

void DrawBevel(QPainter &p, const QRect &r, TBevelCut cut) {
  if (cut == TBevelCut::bvNone || r.width() < 2 || r.height() < 2)
    return;
  const QColor light = HostColor(clBtnHighlight);
  const QColor shadow = HostColor(clBtnShadow);
  const QColor topLeft = cut == TBevelCut::bvRaised ? light : shadow;
  const QColor bottomRight = cut == TBevelCut::bvRaised ? shadow : light;
  p.setPen(topLeft);
  // The first two lines stop a pixel short and leave the top right and bottom left corners to the
  // second colour. In a 10 by 10 square at 0, 0 the top line ends at x = 8 and the right edge is
  // drawn at x = 9.
  p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
  p.setPen(bottomRight);
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace

TPzBevelPanel::TPzBevelPanel(QWidget *parent, QColor color, TBevelCut outer, TBevelCut inner)
    : QWidget(parent), FColor(color), FOuter(outer), FInner(inner) {
  // Each bevel in use takes one pixel, so two give a margin of 2 and child layouts stay off the
  // lines that paintEvent draws.
  const int margin = (outer != TBevelCut::bvNone) + (inner != TBevelCut::bvNone);
  setContentsMargins(margin, margin, margin, margin);
}

void TPzBevelPanel::SetColor(QColor color) {
  FColor = color;
  update();
}

void TPzBevelPanel::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), FColor);
  QRect r = rect();
  DrawBevel(p, r, FOuter);
  // The inner bevel moves in only when there is an outer one to clear.
  if (FOuter != TBevelCut::bvNone)
    r.adjust(1, 1, -1, -1);
  DrawBevel(p, r, FInner);
}

// ---- TPzBevelLine ----

TPzBevelLine::TPzBevelLine(QWidget *parent) : QWidget(parent) { setFixedHeight(2); }

void TPzBevelLine::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setPen(HostColor(clBtnShadow));
  p.drawLine(0, 0, width() - 1, 0);
  p.setPen(HostColor(clBtnHighlight));
  p.drawLine(0, 1, width() - 1, 1);
}

// ---- TPzImageView ----

TPzImageView::TPzImageView(QWidget *parent)
    : QWidget(parent), FBackground(HostColor(clAppWorkSpace)) {}

void TPzImageView::SetBitmap(const TBitmap32 &bmp) {
  FBitmap = bmp;
  // A new picture may fit the same rectangle as the old, so comparing sizes in ScaledPicture would
  // not notice the change.
  FScaledValid = false;
  update();
}

void TPzImageView::SetBitmap(TBitmap32 &&bmp) {
  FBitmap = std::move(bmp);
  FScaledValid = false;
  update();
}

void TPzImageView::SetBackground(QColor color) {
  FBackground = color;
  update();
}

QRect TPzImageView::PictureRect() const {
  if (FBitmap.Empty() || width() <= 0 || height() <= 0)
    return {};
  // The smaller ratio lets the whole picture fit: 400 by 200 in a view of 200 by 200 gives
  // min(0.5, 1) = 0.5, so 200 by 100 at 0, 50.
  const double scale = std::min(double(width()) / FBitmap.Width(), double(height()) / FBitmap.Height());
  // At least one pixel, so a very long, thin picture does not vanish when scaled down.
  const int w = std::max(1, int(FBitmap.Width() * scale + 0.5));
  const int h = std::max(1, int(FBitmap.Height() * scale + 0.5));
  return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

QImage TPzImageView::ScaledPicture() {
  const QRect r = PictureRect();
  if (r.isEmpty())
    return {};
  // The flag catches a new picture and the size test a resized view; otherwise repaints reuse the
  // scaled copy.
  if (!FScaledValid || FScaled.size() != r.size()) {
    // The pixels are taken as they are; the control's own copy carries the settings.
    FBitmap.Resampler = TResamplerKind::rkLinear;
    FBitmap.DrawMode = TDrawMode::dmOpaque;
    FBitmap.MasterAlpha = 255;
    TBitmap32 dst(r.width(), r.height());
    StretchDraw(dst, dst.BoundsRect(), FBitmap.BoundsRect(), FBitmap);
    FScaled = Bitmap32ToImage(dst);
    FScaledValid = true;
  }
  return FScaled;
}

void TPzImageView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), FBackground);
  const QRect r = PictureRect();
  if (!r.isEmpty())
    p.drawImage(r.topLeft(), ScaledPicture());
}

void TPzImageView::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit Clicked();
  QWidget::mouseReleaseEvent(event);
}
