#pragma once

// Shows a vector-bitmap picture as a borderless window with per-pixel transparency,
// centred on the screen: the splash while pieces are made and the About animation.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "uPzBGVPlayer.h"
#include "uPzBGVPremultiply.h"
#include "uPzBitmap32.h"

class TPzBGVFormPlayer;

/// The player's window: paints the premultiplied picture over a transparent background
/// and hands keys and clicks to the player.
class TPzBGVForm : public QWidget {
  Q_OBJECT
public:
  explicit TPzBGVForm(TPzBGVFormPlayer &player);
  /// The picture as shown (premultiplied ARGB).
  const QImage &DibBitmap() const { return FDibBitmap; }
  QImage &DibBitmap() { return FDibBitmap; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  TPzBGVFormPlayer &FPlayer;
  QImage FDibBitmap;
};

class TPzBGVFormPlayer : public TPzBGVPlayer {
public:
  TPzBGVFormPlayer();
  ~TPzBGVFormPlayer() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// Escape and a click close the window.
  bool CloseOnInput = false;
  /// The window the picture belongs to. While it is shown, the picture's window names it
  /// as its parent: it stays above it, and where the program cannot place windows
  /// (Wayland) the compositor places the picture by it.
  QPointer<QWidget> Owner;
  TPzBGVForm *Form() const { return FForm.get(); }

  /// Renders, then shows the premultiplied picture in the window.
  void RenderFrame() override;
  /// Sizes the window to the picture, centres it on the screen, shows it above its owner
  /// and plays.
  void Play() override;
  /// Closes the window.
  void Stop() override;

  /// Escape (27) stops the player when CloseOnInput is set.
  virtual void KeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift);
  /// Stops the player when CloseOnInput is set.
  virtual void Click(QObject *sender);

private:
  std::unique_ptr<TPzBGVForm> FForm;
  TBitmap32 FImage; ///< the target drawn into
  const TPzPremultiplyTable &FPremultiply;
};
