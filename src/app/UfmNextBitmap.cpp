/*
 * Lays out a fixed-size question over a grey strip of three buttons, each built with its own modal
 * result, so the caller learns the choice from the result alone.
 */
#include "UfmNextBitmap.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kWidth = 470;
constexpr int kHeight = 130;
constexpr int kBottom = 48;
} // namespace

TfrmNextBitmap::TfrmNextBitmap(QWidget *parent) : TPzDialog(parent) {
  setWindowTitle("Next Bitmap");
  FixClientSize(kWidth, kHeight);

  auto *pnlTop = new TPzBevelPanel(this);
  pnlTop->setGeometry(0, 0, kWidth, kHeight - kBottom);
  lblContinue = new QLabel("Continue With Next Bitmap ?", pnlTop);
  lblContinue->setFont(DialogLook::PixelFont("Times New Roman", 27, true));
  lblContinue->setAlignment(Qt::AlignCenter);
  // The label fills the panel less 2 pixels on each side, so the centred text does not cover the
  // panel's edge.
  lblContinue->setGeometry(2, 2, pnlTop->width() - 4, pnlTop->height() - 4);

  pnlBottom = new TPzBevelPanel(this, QColor(0xCC, 0xCC, 0xCC));
  pnlBottom->setGeometry(0, kHeight - kBottom, kWidth, kBottom);
  btnNext = ResultButton("Play Next Bitmap", mrOk, pnlBottom);
  btnCurrent = ResultButton("Play Current Bitmap", mrYes, pnlBottom);
  btnStop = ResultButton("Stop", mrCancel, pnlBottom);
  // Enter picks the next picture unless another button has the focus.
  btnNext->setDefault(true);
  const int top = (kBottom - 30) / 2;
  btnNext->setGeometry(12, top, 150, 30);
  btnCurrent->setGeometry(12 + 150 + 10, top, 160, 30);
  // Placed from the right edge: 470 - 12 - 110 = 348, which leaves 16 pixels after btnCurrent,
  // whose right edge is at 172 + 160 = 332.
  btnStop->setGeometry(kWidth - 12 - 110, top, 110, 30);
}
