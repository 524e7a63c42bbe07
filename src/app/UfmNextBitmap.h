#pragma once

// The question after a won game in sequential play: next picture, this one again, or stop.

#include "uPzDialogLook.h"

class QLabel;
class QPushButton;

/// "Continue With Next Bitmap ?" with "Play Next Bitmap" (OK), "Play Current Bitmap"
/// (Yes) and "Stop" (Cancel) on a bottom panel.
class TfrmNextBitmap : public TPzDialog {
  Q_OBJECT
public:
  explicit TfrmNextBitmap(QWidget *parent = nullptr);

  QLabel *lblContinue = nullptr;
  TPzBevelPanel *pnlBottom = nullptr;
  QPushButton *btnNext = nullptr;
  QPushButton *btnCurrent = nullptr;
  QPushButton *btnStop = nullptr;
};
