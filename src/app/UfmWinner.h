#pragma once

// The window that tells a won or lost game and its time.

#include "uPzDialogLook.h"

class QLabel;
class QPushButton;

/// "You Win!": a big label in its panel, the time label and a white clock panel, and the
/// buttons "Print" and "OK". Both buttons close with OK; "Print" also sets the print flag.
class TfrmWin : public TPzDialog {
  Q_OBJECT
public:
  explicit TfrmWin(QWidget *parent = nullptr);

  /// The big label's text in Times New Roman bold of the given point size (36 as built);
  /// the label keeps its left until CentreBigLabel.
  void SetBigLabel(const QString &text, int pointSize);
  /// Centres the big label horizontally (and vertically) in its panel.
  void CentreBigLabel();
  void SetTimeLabel(const QString &text);
  void SetClockText(const QString &text);
  void SetPrintVisible(bool visible);
  /// Whether the window was closed with "Print".
  bool Print() const { return FPrint; }

  TPzBevelPanel *pnlBig = nullptr;
  QLabel *lblYouWin = nullptr;
  QLabel *lblTimeToComplete = nullptr;
  TPzBevelPanel *pnlClock = nullptr;
  QLabel *lblClock = nullptr;
  QPushButton *btnPrint = nullptr;
  QPushButton *btnOK = nullptr;

private:
  bool FPrint = false;
};
