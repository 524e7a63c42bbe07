/*
 * Builds one fixed-size window with two looks sharing its lower area: a clickable picture, or a
 * platform line with an "OK" panel. The constructor ends in the picture look, and
 * PrepareAsAboutBox flips the same four settings for the other. The grey frame is painted from the
 * rectangle that also places the top labels.
 */
#include "ufrmAbout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kBottom = 44;
} // namespace

TfrmAbout::TfrmAbout(QWidget *parent) : TPzDialog(parent) {
  setWindowTitle("About");
  FixClientSize(kClientWidth, kClientHeight);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  FFrameRect = QRect(12, 12, kClientWidth - 24, 86);
  lblProduct = new QLabel("Pieceworks", this);
  lblProduct->setFont(DialogLook::PixelFont("Times New Roman", 27, true));
  lblProduct->setAlignment(Qt::AlignCenter);
  lblProduct->setGeometry(FFrameRect.left() + 4, FFrameRect.top() + 12, FFrameRect.width() - 8, 34);
  lblSlogan = new QLabel("Every picture, piece by piece.", this);
  lblSlogan->setAlignment(Qt::AlignCenter);
  lblSlogan->setGeometry(FFrameRect.left() + 4, FFrameRect.top() + 52, FFrameRect.width() - 8, 18);

  lblFor = new QLabel("Pieceworks for :", this);
  lblFor->setGeometry(20, 112, kClientWidth - 40, 18);
  lblOS = new QLabel("Linux desktops (X11 and Wayland)", this);
  lblOS->setGeometry(20, 132, kClientWidth - 40, 18);
  QFont bold = font();
  bold.setBold(true);
  lblOS->setFont(bold);

  imgPicture = new TPzImageView(this);
  imgPicture->SetBackground(Qt::white);
  // The picture spans y 130 to 228, across the platform line (132 to 150) and into the bottom
  // panel (from 192), so one look must be hidden while the other shows.
  imgPicture->setGeometry(12, 130, kClientWidth - 24, kClientHeight - 130 - 8);
  // Tag is read at each click, so an owner can set it nonzero after construction to keep the
  // window open.
  connect(imgPicture, &TPzImageView::Clicked, this, [this] {
    if (imgPicture->Tag == 0)
      done(mrNone);
  });

  pnlBottom = new QWidget(this);
  pnlBottom->setGeometry(0, kClientHeight - kBottom, kClientWidth, kBottom);
  auto *line = new TPzBevelLine(pnlBottom);
  line->setGeometry(8, 0, kClientWidth - 16, 2);
  btnOK = ResultButton("OK", mrOk, pnlBottom);
  btnOK->setDefault(true);
  // Gives y = 9 in the panel of 44: the extra pixel centres the button below the two-pixel line.
  btnOK->setGeometry((kClientWidth - 84) / 2, (kBottom - 28) / 2 + 1, 84, 28);

  // As built: the picture in place of the platform line and the bottom panel, no border.
  SetOSLineVisible(false);
  SetBottomPanelVisible(false);
  SetPictureVisible(true);
  SetDialogBorder(false);
}

void TfrmAbout::PrepareAsAboutBox() {
  SetOSLineVisible(true);
  SetBottomPanelVisible(true);
  SetPictureVisible(false);
  SetDialogBorder(true);
}

void TfrmAbout::SetOSLineVisible(bool visible) { lblOS->setVisible(visible); }

void TfrmAbout::SetBottomPanelVisible(bool visible) { pnlBottom->setVisible(visible); }

void TfrmAbout::SetPictureVisible(bool visible) { imgPicture->setVisible(visible); }

void TfrmAbout::SetDialogBorder(bool on) {
  // Changing the flags hides a window already on screen, so its visibility is read first and
  // restored below.
  const bool shown = isVisible();
  if (on)
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
  else
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  if (shown)
    show();
}

void TfrmAbout::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    done(mrNone);
    return;
  }
  TPzDialog::keyPressEvent(event);
}

void TfrmAbout::paintEvent(QPaintEvent *event) {
  TPzDialog::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.5));
  p.setBrush(QColor(0xE8, 0xE8, 0xE8));
  // The outline runs from 12.5 to 287.5 across; the labels are children and paint later, over the
  // fill.
  p.drawRoundedRect(QRectF(FFrameRect).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
