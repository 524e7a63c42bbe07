/*
 * Shows progress from code that may not return to the event loop between steps. ShowWithoutWaiting
 * pumps events until the window is on screen; after that SetText and SetProgress store their value
 * and repaint their own widget directly. Values set while the window is hidden are kept for its
 * first paint.
 */
#include "UfmCreate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QWindow>

TfrmProgressInfo::TfrmProgressInfo(QWidget *parent) : TPzDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setWindowTitle("Creating Pieces Data...");
  FixClientSize(406, 57);

  auto *panel = new TPzBevelPanel(this);
  panel->setGeometry(0, 0, 406, 57);

  lblInfo = new QLabel("Building ...", panel);
  QFont bold = font();
  bold.setBold(true);
  lblInfo->setFont(bold);
  lblInfo->setAlignment(Qt::AlignCenter);
  lblInfo->setGeometry(4, 8, 398, 16);

  ProgressBar = new QProgressBar(panel);
  ProgressBar->setGeometry((406 - 385) / 2, 30, 385, 16);
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);
}

void TfrmProgressInfo::ShowWithoutWaiting() {
  show();
  raise();
  // Painting reaches the screen only once the window system has mapped the window.
  QElapsedTimer waited;
  waited.start();
  // Ends at exposure or after 500 ms, so a window that is never exposed cannot hang the caller.
  // User input stays queued, so no click or key handler runs inside this loop.
  while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 500)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  repaint();
}

void TfrmProgressInfo::SetText(const QString &text) {
  lblInfo->setText(text);
  // The timer is invalid until the first paint, so the first visible text is painted at once.
  // After a paint at 0 ms, a text at 5 ms is only stored and one at 17 ms is painted.
  if (!lblInfo->isVisible() || (FTextPainted.isValid() && FTextPainted.elapsed() < kFrameMs))
    return;
  lblInfo->repaint();
  FTextPainted.start();
}

QString TfrmProgressInfo::Text() const { return lblInfo->text(); }

void TfrmProgressInfo::SetProgress(int value) {
  ProgressBar->setValue(value);
  if (ProgressBar->isVisible())
    ProgressBar->repaint();
}

void TfrmProgressInfo::SetRange(int minimum, int maximum) { ProgressBar->setRange(minimum, maximum); }
