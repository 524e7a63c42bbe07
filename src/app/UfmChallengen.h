#pragma once

// The question after a lost game: play again or stop.

#include "uPzDialogLook.h"

class QLabel;
class QPushButton;

/// "Play Again ?" with "Play Again" (OK) and "Stop" (Cancel) on a bottom panel.
class TfrmPlayAgain : public TPzDialog {
  Q_OBJECT
public:
  explicit TfrmPlayAgain(QWidget *parent = nullptr);

  QLabel *lblPlayAgain = nullptr;
  TPzBevelPanel *pnlBottom = nullptr;
  QPushButton *btnPlayAgain = nullptr;
  QPushButton *btnStop = nullptr;
};
