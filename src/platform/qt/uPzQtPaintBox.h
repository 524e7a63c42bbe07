#pragma once

#include <QPointer>
#include <QWidget>

#include "uPzBitmap32.h"
#include "uPzHostServices.h"

class TPzQtPaintBoxHost;

/// The widget of the playing area: shows the host's buffer (opaque, over the buffer's
/// own memory) one buffer pixel to one pixel of the screen, keeps the buffer at its own
/// size in device pixels (its size times the screen's pixel ratio, also a fractional one)
/// and hands its input to the host's event handlers in logical pixels.
class TPzPaintBox : public QWidget {
public:
  TPzPaintBox(TPzQtPaintBoxHost &host, QWidget *parent);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  /// A change of screen or ratio, and pinches (a touchpad's zoom gesture, two fingers on
  /// a touch screen).
  bool event(QEvent *event) override;

private:
  friend class TPzQtPaintBoxHost;
  void FillParent();
  /// Sizes the buffer to the box at once: a box in a hidden window is told of its new
  /// size only when the window is shown, and a buffer made then would lose what the game
  /// drew meanwhile.
  void FollowSize();
  /// Takes the screen's current ratio: the buffer follows and the host's handler is told.
  void FollowPixelRatio();
  /// FollowPixelRatio once control is back in the event loop (not inside painting).
  void FollowPixelRatioLater();
  TPzQtPaintBoxHost &FHost;
  bool FRatioCheckPending = false;
};

/// The paint box host of the Qt program; it owns the buffer and its widget.
class TPzQtPaintBoxHost : public IPaintBoxHost {
public:
  explicit TPzQtPaintBoxHost(QWidget *parent);
  /// Deletes the widget unless its parent already did or the application is gone.
  ~TPzQtPaintBoxHost() override;

  TBitmap32 &Buffer() override { return FBuffer; }
  void Invalidate() override;
  void SetBounds(int left, int top, int width, int height) override;
  TRect BoundsRect() const override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int value) override;
  void SetClientHeight(int value) override;
  TAlign Align() const override { return FAlign; }
  void SetAlign(TAlign value) override;
  void SetPopupMenu(IPopupMenu *menu) override { FPopupMenu = menu; }
  void SetBrushColor(TColor color) override;
  TPoint ClientToScreen(TPoint point) const override;
  double PixelRatio() const override { return FPixelRatio; }

  TPzPaintBox *Widget() const { return FWidget; }
  IPopupMenu *PopupMenu() const { return FPopupMenu; }
  TColor BrushColor() const { return FBrushColor; }

private:
  friend class TPzPaintBox;
  TBitmap32 FBuffer;
  double FPixelRatio = 1;
  QPointer<TPzPaintBox> FWidget;
  TAlign FAlign = TAlign::alNone;
  IPopupMenu *FPopupMenu = nullptr;
  TColor FBrushColor = clBtnFace;
};

/// The opaque handle of a widget, and back.
THostWidget *AsHostWidget(QWidget *widget);
QWidget *AsQWidget(THostWidget *widget);

/// Makes the host services create Qt paint boxes.
void InstallQtPaintBox();
