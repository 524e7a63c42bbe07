#include "uSkinWindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include "uImgBtn.h"
#include "uJigsawProject.h"
#include "uScriptAction.h"

QRegion SkinRegion(const TBitmap32 &picture) {
  // The runs are already in the banded order a region keeps (rows down, runs across),
  // so they are handed over in one piece instead of being united one by one.
  const std::vector<TRowRun> runs = NonBlackRuns(picture);
  std::vector<QRect> rects;
  rects.reserve(runs.size());
  for (const TRowRun &run : runs)
    rects.emplace_back(run.Left, run.Y, run.Right - run.Left, 1);
  QRegion region;
  if (!rects.empty())
    region.setRects(rects.data(), int(rects.size()));
  return region;
}

namespace {

/// Clears what a see-through window repaints before its widgets draw: outside its region
/// the window would otherwise keep whatever was drawn there before the region was set.
/// (A window's own painting is not cut to its region.)
class TClearBehind : public QObject {
public:
  explicit TClearBehind(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      QPainter painter(static_cast<QWidget *>(watched));
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.fillRect(static_cast<QPaintEvent *>(event)->rect(), Qt::transparent);
    }
    return false;
  }
};

} // namespace

void ApplySkinRegion(QWidget *window, QWidget *background, const TBitmap32 &picture,
                     const TWindowSystem &system) {
  const QRegion region = SkinRegion(picture);
  if (region.isEmpty()) {
    window->clearMask();
    background->clearMask();
    return;
  }
  window->setMask(region);
  if (!system.RegionCutsPicture) {
    // The window's own background is then never painted, and the skin's picture with
    // the controls on it only inside the shape: outside it the window is transparent.
    if (!window->testAttribute(Qt::WA_TranslucentBackground)) {
      window->setAttribute(Qt::WA_TranslucentBackground);
      // A window the window system made before (a dialog has it made, to name it as its
      // parent) has no alpha: it is made again, see-through.
      if (QWindow *handle = window->windowHandle(); handle && handle->handle()) {
        const bool visible = window->isVisible();
        if (visible)
          window->hide();
        handle->destroy();
        if (visible)
          window->show();
      }
      new TClearBehind(window);
    }
    background->setMask(region);
    window->update();
  }
}

// ---- buttons ----

void TSkinButtons::Create(QWidget *parent, const TJigsawProject2 &project, const TSkinRec &skin,
                          TSkinButtonActions actions) {
  Clear();
  FActions = std::move(actions);
  for (TSkinButtonItem &item : SkinButtonItems(project, skin)) {
    auto rec = std::make_unique<TRec>();
    rec->ButtonID = item.ButtonID;
    rec->Command = item.Command;
    rec->Script = std::move(item.Script);
    auto *button = new TImgBtn(parent);
    button->setGeometry(item.Bounds.Left, item.Bounds.Top, item.Bounds.Width(), item.Bounds.Height());
    button->SetPictures(ButtonImage(item.Normal), ButtonImage(item.Hover), ButtonImage(item.Pressed));
    button->show();
    rec->Button = button;
    const TRec *r = rec.get();
    QObject::connect(button, &QAbstractButton::clicked, button, [this, r] { Click(*r); });
    FItems.push_back(std::move(rec));
  }
}

void TSkinButtons::Click(const TRec &rec) {
  // The command may lay the window out again and free these records: it gets its own
  // copy of the script.
  std::unique_ptr<TScriptItem> script;
  if (rec.Script) {
    script = std::make_unique<TScriptItem>(nullptr);
    script->Assign(*rec.Script);
  }
  const int32_t command = rec.Command;
  const TSkinButtonActions actions = FActions;
  if (IsDirectSkinCommand(command)) {
    if (actions.Direct)
      actions.Direct(command, script.get());
  } else if (script) {
    if (actions.Run)
      actions.Run(*script);
    else
      script->Execute();
  }
}

void TSkinButtons::Clear() {
  for (auto &rec : FItems)
    if (rec->Button) {
      rec->Button->hide();
      rec->Button->deleteLater();
    }
  FItems.clear();
}

// ---- clock areas ----

QFont SkinLabelFont(const TSkinLabelFont &font) {
  QFont f(QString::fromLatin1(font.Name.data(), qsizetype(font.Name.size())));
  if (font.Height < 0)
    f.setPixelSize(-font.Height);
  else if (font.Height > 0)
    f.setPixelSize(font.Height); // a cell height: close enough to the character height
  else if (font.Size > 0)
    f.setPointSize(font.Size);
  f.setBold(font.Style & kFontBold);
  f.setItalic(font.Style & kFontItalic);
  f.setUnderline(font.Style & kFontUnderline);
  f.setStrikeOut(font.Style & kFontStrikeOut);
  return f;
}

namespace {
QColor HostColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
} // namespace

void DrawTimerDisplays(QImage &background, const std::vector<TTimerDisplay> &displays, const QString &text) {
  if (background.isNull())
    return;
  QPainter painter(&background);
  for (const TTimerDisplay &d : displays) {
    if (!d.Bitmap.Empty()) {
      const QImage saved(reinterpret_cast<const uchar *>(d.Bitmap.Bits()), d.Bitmap.Width(), d.Bitmap.Height(),
                         qsizetype(d.Bitmap.Width()) * 4, QImage::Format_ARGB32);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(d.Place.Left, d.Place.Top, saved);
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const QFont font = SkinLabelFont(d.Font);
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(QStringLiteral("88:88:88"));
    const int h = metrics.height();
    painter.setFont(font);
    painter.setPen(HostColor(d.Font.Color));
    const int x = d.Area.Left + (d.Area.Width() - w) / 2;
    const int y = d.Area.Top + (d.Area.Height() - h) / 2;
    painter.drawText(x, y + metrics.ascent(), text);
  }
}

// ---- dragging ----

TWindowDragger::TWindowDragger(QWidget *background, QWidget *window, const TWindowSystem &system)
    : QObject(background), SystemMove([](QWindow *w) { return w->startSystemMove(); }), FWindow(window),
      FPlaces(system.PlacesWindows) {
  background->installEventFilter(this);
}

bool TWindowDragger::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto *e = static_cast<QMouseEvent *>(event);
    const QPoint p = e->position().toPoint();
    FDragX = p.x();
    FDragY = p.y();
    // The window system takes the move from the press on, with the pointer it knows.
    if (!FPlaces && e->button() == Qt::LeftButton && FWindow->windowHandle() && SystemMove)
      FSystemMoving = SystemMove(FWindow->windowHandle());
  } else if (event->type() == QEvent::MouseButtonRelease) {
    FSystemMoving = false;
  } else if (event->type() == QEvent::MouseMove) {
    auto *e = static_cast<QMouseEvent *>(event);
    if ((e->buttons() & Qt::LeftButton) && !FSystemMoving) {
      const QPoint g = e->globalPosition().toPoint();
      FWindow->move(g.x() - FDragX, g.y() - FDragY);
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---- the skinned window ----

namespace {
/// The picture as the core keeps pictures, opaque.
TBitmap32 OpaqueBitmap(const QImage &image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  TBitmap32 bitmap(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto *from = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
    TColor32 *line = bitmap.ScanLine(y);
    for (int x = 0; x < rgb.width(); ++x)
      line[x] = from[x] | 0xFF000000u;
  }
  return bitmap;
}
} // namespace

std::optional<TSkinWindow::TApplied> TSkinWindow::Apply(const TJigsawProject2 &project, int32_t skinIndex,
                                                         QWidget *window, QWidget *background,
                                                         TSkinButtonActions actions, const QImage &shown) {
  const TSkinRec *skin = SkinForIndex(project, skinIndex);
  if (!skin)
    return std::nullopt;
  const TBitmap32 picture = DecodeSkinPicture(*skin);
  const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const QRect g = screen ? screen->geometry() : QRect();
  const TWindowLayout layout = SkinnedLayout(SkinLayoutInfo(*skin), picture,
                                             Rect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height()));
  TApplied applied{layout, {}};

  // Changing a window's flags hides it: only when they change.
  if (!(window->windowFlags() & Qt::FramelessWindowHint))
    window->setWindowFlag(Qt::FramelessWindowHint, true);
  if (!picture.Empty()) {
    ApplySkinRegion(window, background, picture);
    applied.Picture = QImage(picture.Width(), picture.Height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.Height(); ++y) {
      auto *line = reinterpret_cast<QRgb *>(applied.Picture.scanLine(y));
      const TColor32 *from = picture.ScanLine(y);
      for (int x = 0; x < picture.Width(); ++x)
        line[x] = from[x] | 0xFF000000u;
    }
    window->resize(picture.Width(), picture.Height());
  }
  FButtons.Create(background, project, *skin, std::move(actions));
  // The clock is drawn on the picture the background shows, which stays the last one
  // when this skin has none.
  FTimerDisplays =
      CreateTimerDisplays(project, *skin, picture.Empty() && !shown.isNull() ? OpaqueBitmap(shown) : picture);
  if (!FDragger)
    FDragger = new TWindowDragger(background, window);
  return applied;
}

void TSkinWindow::Clear() {
  FButtons.Clear();
  FTimerDisplays.clear();
}
