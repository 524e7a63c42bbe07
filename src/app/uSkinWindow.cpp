#include "uSkinWindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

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

void ApplySkinRegion(QWidget *window, const TBitmap32 &picture) {
  const QRegion region = SkinRegion(picture);
  if (region.isEmpty())
    window->clearMask();
  else
    window->setMask(region);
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

TWindowDragger::TWindowDragger(QWidget *background, QWidget *window) : QObject(background), FWindow(window) {
  background->installEventFilter(this);
}

bool TWindowDragger::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
    FDragX = p.x();
    FDragY = p.y();
  } else if (event->type() == QEvent::MouseMove) {
    auto *e = static_cast<QMouseEvent *>(event);
    if (e->buttons() & Qt::LeftButton) {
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
    ApplySkinRegion(window, picture);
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
