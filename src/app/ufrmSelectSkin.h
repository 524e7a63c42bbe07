#pragma once

// The window in which the player chooses one of the project's skins.

#include <vector>

#include "uPzDialogLook.h"

class QListWidget;
class QPushButton;
class TJigsawProject2;

/// "Select Skin": the skins as "Skin #1", "Skin #2", ... with a 128 x 128 thumbnail of
/// the selected one; "&OK" (OK) takes the selected entry as SelectedIndex, "Cancel"
/// (Cancel) leaves it.
class TfrmSelectSkin : public TPzDialog {
  Q_OBJECT
public:
  static constexpr int kThumbnailSize = 128;

  explicit TfrmSelectSkin(QWidget *parent = nullptr);

  /// The project whose skins are listed; set before showing.
  TJigsawProject2 *Project = nullptr;
  /// In: the skin shown selected; out (after "&OK"): the skin chosen.
  int SelectedIndex = 0;

  /// The thumbnails built when the window was shown, one per skin.
  const std::vector<TBitmap32> &Thumbnails() const { return FThumbnails; }

  QListWidget *lstSkins = nullptr;
  TPzImageView *imgSkin = nullptr;
  QPushButton *btnOK = nullptr;
  QPushButton *btnCancel = nullptr;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void BuildList();
  void ShowThumbnail(int row);

  std::vector<TBitmap32> FThumbnails;
};
