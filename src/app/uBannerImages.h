#pragma once

// The banner image controls of the main window.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "uBannerSwitcher.h"

class TScriptItem;

/// Shows one banner at its picture's size: the hint "Visit " + URL, the hand cursor when
/// the banner runs a command, and a click with the left button runs its script.
class TBannerImage : public QWidget {
  Q_OBJECT

public:
  explicit TBannerImage(QWidget *parent);

  /// Takes the banner's picture (kept unchanged when it does not decode), hint and cursor.
  void SetBanner(TBanner &banner);
  TBanner *Banner() const { return FBanner; }
  const QImage &Picture() const { return FPicture; }
  /// Runs a clicked banner's script; unset, the script runs through the installed
  /// executor.
  std::function<void(TScriptItem &script)> OnRun;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  TBanner *FBanner = nullptr;
  QImage FPicture;
  bool FPressed = false;
};

/// The main window's side of the banner layout: image controls on the skin's background
/// (placed at their container's Left and Top) or centred in the banner strip (which takes
/// the container's height plus 4), and showing or hiding the strip.
TBannerHost QtBannerHost(QWidget *strip, QWidget *background, std::function<void(TScriptItem &script)> run);
