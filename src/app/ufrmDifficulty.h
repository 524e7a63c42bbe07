#pragma once

// The window in which the player changes the number of pieces.

#include "uPzDialogLook.h"

class QComboBox;
class QLabel;
class QPushButton;

/// One of the six piece-count ranges.
struct TDifficultyItem {
  const char *Text;
  int Minimum;
  int Maximum;
};

/// "Change Difficulty": a drop-down list of the six ranges, "Ok" (OK) and "Cancel"
/// (Cancel). NumPiecesMin and NumPiecesMax hold the range in and out.
class TfrmDifficulty : public TPzDialog {
  Q_OBJECT
public:
  static constexpr int kItemCount = 6;
  static const TDifficultyItem Items[kItemCount];

  explicit TfrmDifficulty(QWidget *parent = nullptr);

  int NumPiecesMin = 0;
  int NumPiecesMax = 24;

  /// The item a range shows: the exact ranges of items 0 to 2, and above a minimum of
  /// 100 the item whose range holds the minimum; -1 for any other range.
  static int ItemOfRange(int minimum, int maximum);

  QComboBox *cbPieces = nullptr;
  QPushButton *btnOk = nullptr;
  QPushButton *btnCancel = nullptr;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void SelectItem(int item);
};
