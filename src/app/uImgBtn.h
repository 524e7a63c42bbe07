#pragma once

// The three-state image button of skins.

#include <QAbstractButton>
#include <QImage>

class TBitmap32;

/// A button of a fixed size drawn from three pictures: normal, with the pointer over it
/// and pressed. A missing hover or pressed picture falls back to the normal one; pixels
/// with alpha show the background through.
class TImgBtn : public QAbstractButton {
  Q_OBJECT

public:
  explicit TImgBtn(QWidget *parent);

  void SetPictures(const QImage &normal, const QImage &hover, const QImage &pressed);
  const QImage &Normal() const { return FNormal; }
  const QImage &Hover() const { return FHover; }
  const QImage &Pressed() const { return FPressed; }
  /// The picture the button shows in its present state.
  const QImage &Current() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  QImage FNormal;
  QImage FHover;
  QImage FPressed;
  bool FHovered = false;
};

/// A skin button's picture as an image. A picture whose alpha bytes are all 0 comes from
/// an ordinary 32-bit bitmap that never set them: it is shown opaque.
QImage ButtonImage(const TBitmap32 &picture);
