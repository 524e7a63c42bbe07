#pragma once

// What the game's small windows share: the dialog base with its modal results and
// placement, bevelled panels, and a picture control that shows a bitmap centred and
// scaled to fit.

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <span>

#include "uPzBitmap32.h"
#include "uPzColors.h"

class QLabel;
class QPushButton;

namespace DialogLook {

/// A copy of the bitmap's pixels (non-premultiplied ARGB).
QImage Bitmap32ToImage(const TBitmap32 &bmp);
/// Decodes a JPEG into a bitmap; an empty bitmap when the bytes are no picture.
TBitmap32 DecodeJpegOrEmpty(std::span<const uint8_t> bytes);
/// Decodes a BMP, JPEG, GIF or icon file; an empty bitmap when the bytes are none.
TBitmap32 DecodePictureOrEmpty(std::span<const uint8_t> bytes);
/// Pixel height of a font of the given point size on a 96-dot-per-inch screen.
int PointsToPixels(int points);
/// A font of the family with a pixel height, optionally bold.
QFont PixelFont(const char *family, int pixels, bool bold = false);
/// A host colour as a Qt colour.
QColor HostColor(TColor color);

} // namespace DialogLook

/// The base of the game's dialogs: 8-point Verdana, a fixed dialog border, centred on the
/// screen when shown (unless placed), modal results as integer codes.
class TPzDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int mrNone = 0;
  static constexpr int mrOk = 1;
  static constexpr int mrCancel = 2;
  static constexpr int mrYes = 6;

  explicit TPzDialog(QWidget *parent = nullptr);

  /// Places the window's frame at (left, top) instead of centring it on the screen.
  void PlaceAt(int left, int top);
  /// Closing by the close box or Escape gives mrNone, which no button gives.
  void reject() override;

protected:
  /// Makes the client size fixed; the border then cannot resize.
  void FixClientSize(int width, int height);
  /// A push button of the given caption that closes the dialog with the result.
  QPushButton *ResultButton(const QString &caption, int result, QWidget *parent);
  void showEvent(QShowEvent *event) override;

private:
  bool FPlaced = false;
};

/// The kinds of a panel's bevel.
enum class TBevelCut { bvNone, bvLowered, bvRaised };

/// A panel with a one-pixel outer and inner bevel over a plain colour.
class TPzBevelPanel : public QWidget {
  Q_OBJECT
public:
  explicit TPzBevelPanel(QWidget *parent = nullptr, QColor color = QColor(0xE8, 0xE8, 0xE8),
                         TBevelCut outer = TBevelCut::bvLowered,
                         TBevelCut inner = TBevelCut::bvRaised);
  void SetColor(QColor color);
  QColor Color() const { return FColor; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QColor FColor;
  TBevelCut FOuter;
  TBevelCut FInner;
};

/// A line across the top of its area, drawn sunken, as a separator above buttons.
class TPzBevelLine : public QWidget {
  Q_OBJECT
public:
  explicit TPzBevelLine(QWidget *parent = nullptr);

protected:
  void paintEvent(QPaintEvent *event) override;
};

/// A picture control: shows a bitmap centred and scaled to fit (keeping its aspect, with
/// linear resampling) over a background colour. Clicks are reported with Clicked.
class TPzImageView : public QWidget {
  Q_OBJECT
public:
  explicit TPzImageView(QWidget *parent = nullptr);
  void SetBitmap(const TBitmap32 &bmp);
  void SetBitmap(TBitmap32 &&bmp);
  const TBitmap32 &Bitmap() const { return FBitmap; }
  void SetBackground(QColor color);
  /// The rectangle the bitmap takes in the control; empty without a bitmap.
  QRect PictureRect() const;
  /// The scaled picture as drawn (computed on demand).
  QImage ScaledPicture();
  /// A number the owner may keep with the control.
  int Tag = 0;

signals:
  void Clicked();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  TBitmap32 FBitmap;
  QColor FBackground;
  QImage FScaled;
  bool FScaledValid = false;
};
