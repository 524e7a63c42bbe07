#pragma once

// The window in which the player chooses the picture to play.

#include <vector>

#include "uPzDialogLook.h"

class QLabel;
class QListWidget;
class QPushButton;
class TJigsawProject2;

/// "Choose Image to Play": the project's playable pictures by name with a preview, and
/// "Play" (OK). BitmapIndex is the chosen entry's index in the project's Pictures, also
/// when the window is closed another way; it is -1 when the project has no playable
/// picture to list.
class TfrmChooseBitmap : public TPzDialog {
  Q_OBJECT
public:
  explicit TfrmChooseBitmap(QWidget *parent = nullptr);

  /// The project to choose from; set before showing.
  TJigsawProject2 *project = nullptr;
  /// The result: an index into the project's Pictures.
  int BitmapIndex = 0;

  /// The index in Pictures of a list row; -1 outside the list.
  int PictureIndexOfRow(int row) const;

  QListWidget *lstBitmaps = nullptr;
  TPzImageView *imgPreview = nullptr;
  QPushButton *btnPlay = nullptr;

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void FillList();
  void ShowPreview(int row);
  void TakeSelection();

  std::vector<int> FPictureIndexes;
};
