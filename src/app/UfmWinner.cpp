/*
 * Builds the end-of-game window and lets the caller adapt its texts before showing it. The two
 * buttons give the same modal result, so the caller must ask Print() to tell them apart. The big
 * label is sized to its text, which is why a change of text or font has to be followed by a new
 * size and, if wanted, by CentreBigLabel.
 */
#include "UfmWinner.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kWidth = 380;
constexpr int kHeight = 214;
} // namespace

TfrmWin::TfrmWin(QWidget *parent) : TPzDialog(parent) {
  setWindowTitle("You Win!");
  FixClientSize(kWidth, kHeight);

  pnlBig = new TPzBevelPanel(this);
  pnlBig->setGeometry(8, 8, kWidth - 16, 84);
  lblYouWin = new QLabel("You Win", pnlBig);
  lblYouWin->setFont(DialogLook::PixelFont("Times New Roman", 48, true));
  // The label needs its final size before the next line can centre it vertically by its height.
  lblYouWin->adjustSize();
  lblYouWin->move(12, (pnlBig->height() - lblYouWin->height()) / 2);

  auto *pnlTime = new TPzBevelPanel(this);
  pnlTime->setGeometry(8, 100, kWidth - 16, 64);
  lblTimeToComplete = new QLabel("Time To Complete Puzzle :", pnlTime);
  QFont bold = font();
  bold.setBold(true);
  lblTimeToComplete->setFont(bold);
  lblTimeToComplete->setGeometry(12, 0, 210, pnlTime->height());
  lblTimeToComplete->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  pnlClock = new TPzBevelPanel(pnlTime, Qt::white, TBevelCut::bvLowered, TBevelCut::bvNone);
  pnlClock->setGeometry(pnlTime->width() - 12 - 128, (pnlTime->height() - 34) / 2, 128, 34);
  // This text stays until SetClockText replaces it.
  lblClock = new QLabel("10:12:11", pnlClock);
  lblClock->setFont(DialogLook::PixelFont("Verdana", DialogLook::PointsToPixels(14), true));
  lblClock->setAlignment(Qt::AlignCenter);
  lblClock->setGeometry(1, 1, pnlClock->width() - 2, pnlClock->height() - 2);

  btnPrint = new QPushButton("Print", this);
  // Keeps the focus on this button from making it the default, so it does not take Enter away from
  // "OK" that way.
  btnPrint->setAutoDefault(false);
  btnOK = ResultButton("OK", mrOk, this);
  btnOK->setDefault(true);
  // "Print" spans 188 to 276 and "OK" 284 to 372, which leaves 8 pixels between them and 8 to the
  // window's right edge.
  btnPrint->setGeometry(kWidth - 8 - 2 * 88 - 8, kHeight - 8 - 30, 88, 30);
  btnOK->setGeometry(kWidth - 8 - 88, kHeight - 8 - 30, 88, 30);
  connect(btnPrint, &QPushButton::clicked, this, [this] {
    // Set before done(), because slots called as the dialog closes may already read Print().
    FPrint = true;
    done(mrOk);
  });
}

void TfrmWin::SetBigLabel(const QString &text, int pointSize) {
  lblYouWin->setText(text);
  lblYouWin->setFont(DialogLook::PixelFont("Times New Roman", DialogLook::PointsToPixels(pointSize), true));
  // Resizing keeps the top left corner, so a new font size also shifts the text off its vertical
  // centre until CentreBigLabel runs.
  lblYouWin->adjustSize();
}

void TfrmWin::CentreBigLabel() {
  lblYouWin->adjustSize();
  lblYouWin->move((pnlBig->width() - lblYouWin->width()) / 2,
                  (pnlBig->height() - lblYouWin->height()) / 2);
}

void TfrmWin::SetTimeLabel(const QString &text) { lblTimeToComplete->setText(text); }

void TfrmWin::SetClockText(const QString &text) { lblClock->setText(text); }

void TfrmWin::SetPrintVisible(bool visible) { btnPrint->setVisible(visible); }
