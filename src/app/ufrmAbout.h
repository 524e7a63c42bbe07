#pragma once

// The About box.

#include "uPzDialogLook.h"

class QLabel;
class QPushButton;

/// "About": a white 300 x 236 window with the product name and slogan in a rounded grey
/// frame, the platform lines, a picture control and a bottom panel with "OK" (OK). As
/// built it shows the picture control in place of the platform line and the bottom panel
/// and has no border; PrepareAsAboutBox turns it into the About box. It closes on Escape
/// and on a click on the picture control while the control's Tag is 0.
class TfrmAbout : public TPzDialog {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 300;
  static constexpr int kClientHeight = 236;

  explicit TfrmAbout(QWidget *parent = nullptr);

  /// Shows the operating-system line and the bottom panel, hides the picture control and
  /// gives the window a dialog border.
  void PrepareAsAboutBox();
  void SetOSLineVisible(bool visible);
  void SetBottomPanelVisible(bool visible);
  void SetPictureVisible(bool visible);
  void SetDialogBorder(bool on);

  QLabel *lblProduct = nullptr;
  QLabel *lblSlogan = nullptr;
  QLabel *lblFor = nullptr;
  QLabel *lblOS = nullptr;
  TPzImageView *imgPicture = nullptr;
  QWidget *pnlBottom = nullptr;
  QPushButton *btnOK = nullptr;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  QRect FFrameRect;
};
