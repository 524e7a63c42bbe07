/*
 * Connects the banner layout to Qt widgets. QtBannerHost hands out callbacks that create one
 * TQtBannerImage per request, which owns a TBannerImage and places it on the skin or in the strip.
 * ShowBanner gives the widget its picture and size first and positions it afterwards. A click
 * travels from the widget to the run callback with a copy of the banner's script. Widgets are held
 * through QPointer, since their Qt parents may delete them first.
 */
#include "uBannerImages.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

#include "uScriptAction.h"

TBannerImage::TBannerImage(QWidget *parent) : QWidget(parent) {}

void TBannerImage::SetBanner(TBanner &banner) {
  // Only the address is kept and a later click reads the script through it, so the banner must
  // live as long as it can be clicked.
  FBanner = &banner;
  TBitmap32 picture;
  if (DecodeBannerPicture(banner, picture)) {
    FPicture = QImage(picture.Width(), picture.Height(), QImage::Format_ARGB32);
    // Copied row by row, so the image owns its pixels and does not depend on the local bitmap.
    for (int y = 0; y < picture.Height(); ++y)
      std::memcpy(FPicture.scanLine(y), picture.ScanLine(y), size_t(picture.Width()) * sizeof(TColor32));
  }
  resize(FPicture.size());
  const std::string hint = BannerHint(banner);
  setToolTip(QString::fromLatin1(hint.data(), qsizetype(hint.size())));
  if (BannerShowsHandCursor(banner))
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
  update();
}

void TBannerImage::paintEvent(QPaintEvent *) {
  if (FPicture.isNull())
    return;
  QPainter painter(this);
  painter.drawImage(0, 0, FPicture);
}

void TBannerImage::mousePressEvent(QMouseEvent *event) {
  // Pressing another button while the left one is held clears the flag, so the following left
  // release is no click.
  FPressed = event->button() == Qt::LeftButton;
}

void TBannerImage::mouseReleaseEvent(QMouseEvent *event) {
  // A release outside the control cancels the click, as with an ordinary button.
  const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  FPressed = false;
  if (!click || !FBanner)
    return;
  // The script may lay the window out again and free this control: it runs on a copy,
  // and the control goes only later (see the image host).
  TScriptItem script(nullptr);
  script.Assign(FBanner->Script());
  if (OnRun)
    OnRun(script);
  else
    script.Execute();
}

namespace {

/// An image control the banner layout owns; the widget itself is freed through the
/// event loop, since a click on it may be what rebuilds the layout.
class TQtBannerImage : public IBannerImage {
public:
  TQtBannerImage(QWidget *parent, TBannerPlacement placement, std::function<void(TScriptItem &)> run)
      : FImage(new TBannerImage(parent)), FPlacement(placement) {
    FImage->OnRun = std::move(run);
    if (placement == TBannerPlacement::bpStrip)
      FFilter.reset(new TStripFilter(this, parent));
    FImage->show();
  }
  ~TQtBannerImage() override {
    // The filter goes first because it calls back into this object through a plain pointer.
    FFilter.reset();
    if (FImage) {
      // Hidden at once, since deleteLater leaves the widget in place until the event loop runs.
      FImage->hide();
      FImage->deleteLater();
    }
  }

  void ShowBanner(TBanner &banner, const TBannerContainer &container) override {
    if (!FImage)
      return;
    FImage->SetBanner(banner);
    if (FPlacement == TBannerPlacement::bpSkin) {
      FImage->move(container.Left, container.Top);
    } else {
      QWidget *strip = FImage->parentWidget();
      strip->setFixedHeight(container.Height() + 4);
      // Needed even though the filter centres on a resize: a new picture can change the image's
      // size while the strip keeps its own.
      Centre();
    }
    FImage->raise();
  }

private:
  /// Keeps the image centred when the strip changes its size.
  class TStripFilter : public QObject {
  public:
    TStripFilter(TQtBannerImage *owner, QWidget *strip) : FOwner(owner), FStrip(strip) {
      strip->installEventFilter(this);
    }
    ~TStripFilter() override {
      if (FStrip)
        FStrip->removeEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
      // The strip already has its new size when this event arrives, so Centre can read it. The
      // event is passed on for the strip's own handling.
      if (event->type() == QEvent::Resize)
        FOwner->Centre();
      return QObject::eventFilter(watched, event);
    }

  private:
    TQtBannerImage *FOwner;
    // Becomes null if the strip is destroyed before the image, so the destructor does not touch a
    // dead widget.
    QPointer<QWidget> FStrip;
  };

  void Centre() {
    if (!FImage)
      return;
    const QWidget *strip = FImage->parentWidget();
    // A strip of 800 x 64 and an image of 468 x 60 give the position 166, 2. An image larger than
    // the strip gets a negative offset and is cut on both sides.
    FImage->move((strip->width() - FImage->width()) / 2, (strip->height() - FImage->height()) / 2);
  }

  QPointer<TBannerImage> FImage;
  TBannerPlacement FPlacement;
  std::unique_ptr<TStripFilter> FFilter;
};

} // namespace

TBannerHost QtBannerHost(QWidget *strip, QWidget *background, std::function<void(TScriptItem &script)> run) {
  TBannerHost host;
  // The callbacks may outlive both widgets, so they hold guarded pointers instead of the raw ones.
  QPointer<QWidget> s(strip), b(background);
  host.SetStripVisible = [s](bool visible) {
    if (s)
      s->setVisible(visible);
  };
  host.NewImage = [s, b, run](TBannerPlacement placement) -> std::unique_ptr<IBannerImage> {
    QWidget *parent = placement == TBannerPlacement::bpStrip ? s.data() : b.data();
    return std::make_unique<TQtBannerImage>(parent, placement, run);
  };
  return host;
}
