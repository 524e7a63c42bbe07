/*
 * Lays out a fixed-size question dialog: a large caption on an upper panel and two buttons on a
 * lower one. The buttons carry the modal results mrOk and mrCancel, so the caller learns the
 * answer from the dialog's result.
 */
#include "UfmChallengen.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kWidth = 360;
constexpr int kHeight = 150;
constexpr int kBottom = 48;
} // namespace

TfrmPlayAgain::TfrmPlayAgain(QWidget *parent) : TPzDialog(parent) {
  setWindowTitle("Play");
  FixClientSize(kWidth, kHeight);

  auto *pnlTop = new TPzBevelPanel(this);
  pnlTop->setGeometry(0, 0, kWidth, kHeight - kBottom);
  lblPlayAgain = new QLabel("Play Again ?", pnlTop);
  lblPlayAgain->setFont(DialogLook::PixelFont("Times New Roman", 48));
  lblPlayAgain->setAlignment(Qt::AlignCenter);
  lblPlayAgain->setGeometry(2, 2, pnlTop->width() - 4, pnlTop->height() - 4);

  pnlBottom = new TPzBevelPanel(this, QColor(0xCC, 0xCC, 0xCC));
  pnlBottom->setGeometry(0, kHeight - kBottom, kWidth, kBottom);
  btnPlayAgain = ResultButton("Play Again", mrOk, pnlBottom);
  btnStop = ResultButton("Stop", mrCancel, pnlBottom);
  btnPlayAgain->setDefault(true);
  const int top = (kBottom - 30) / 2;
  // The buttons sit 8 pixels either side of the middle: with a width of 360 they span 72 to 172
  // and 188 to 288.
  btnPlayAgain->setGeometry(kWidth / 2 - 8 - 100, top, 100, 30);
  btnStop->setGeometry(kWidth / 2 + 8, top, 100, 30);
}
