#pragma once

#include <QElapsedTimer>

// The window shown while the pieces of a picture are made.

#include "uPzDialogLook.h"

class QLabel;
class QProgressBar;

/// A borderless 406 x 57 window with a bold centred label over a progress bar; shown
/// without waiting and freed when piece creation ends.
class TfrmProgressInfo : public TPzDialog {
  Q_OBJECT
public:
  explicit TfrmProgressInfo(QWidget *parent = nullptr);

  /// Shows the window and lets the window system put it on screen, without waiting for
  /// the player: the game goes on making pieces while the window shows the progress.
  void ShowWithoutWaiting();
  /// Sets the label and paints it, at once but at most once a frame: the game makes some
  /// thousand pieces a second, far more than a screen shows, and each paint costs.
  void SetText(const QString &text);
  QString Text() const;
  /// The bar's position (0 to 100 unless the range was changed).
  void SetProgress(int value);
  void SetRange(int minimum, int maximum);

  QLabel *lblInfo = nullptr;
  QProgressBar *ProgressBar = nullptr;

  /// The least time between two paints of the label.
  static constexpr int kFrameMs = 16;

private:
  QElapsedTimer FTextPainted;
};
