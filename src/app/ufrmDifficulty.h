#pragma once

// The window in which the player changes the number of pieces.

#include <vector>

#include "uPzDialogLook.h"
#include "uPzHugeGrid.h"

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
/// (Cancel). NumPiecesMin and NumPiecesMax hold the range in and out. The larger
/// puzzles of the picture, when it has any, follow the six in the list.
class TfrmDifficulty : public TPzDialog {
  Q_OBJECT
public:
  static constexpr int kItemCount = 6;
  static const TDifficultyItem Items[kItemCount];

  explicit TfrmDifficulty(QWidget *parent = nullptr);

  int NumPiecesMin = 0;
  int NumPiecesMax = 24;
  /// The larger choice chosen (its piece count as offered), 0 for one of the six; in and
  /// out. A larger choice leaves the range as it was given.
  int LargerChoice = 0;

  /// The larger puzzles listed after the six, smallest first.
  void SetLargerChoices(const std::vector<TPzHugeChoice> &choices);
  /// The list's text of a larger choice.
  static QString LargerText(const TPzHugeChoice &choice);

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

  std::vector<TPzHugeChoice> FLarger;
};
