#pragma once

// What the screen shows, on X11 and on Wayland. X11 gives the root window's pixels and
// every window's place. A Wayland client learns neither: the compositor takes the
// screenshot (weston-screenshooter, which the compositor of scripts/wayland-run allows),
// and a window is found in it by its own picture.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <optional>
#include <vector>

namespace screen_test {

inline bool OnWayland() { return QGuiApplication::platformName().startsWith("wayland"); }

/// The whole screen; a null image when it cannot be taken.
inline QImage ScreenShot() {
  if (!OnWayland())
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  QTemporaryDir dir;
  QProcess shooter;
  shooter.setWorkingDirectory(dir.path());
  shooter.start("weston-screenshooter", {});
  if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
    return {};
  const QStringList shots = QDir(dir.path()).entryList({"*.png"}, QDir::Files);
  return shots.isEmpty() ? QImage() : QImage(dir.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
}

/// Shows backdrop as a plain window of colour over the whole screen, under the windows
/// shown after it: a window of the screen's size at its corner on X11, a maximized one
/// on Wayland (where the compositor places windows).
inline bool ShowBackdrop(QWidget &backdrop, const QColor &colour) {
  backdrop.setWindowFlag(Qt::FramelessWindowHint);
  backdrop.setAutoFillBackground(true);
  QPalette palette = backdrop.palette();
  palette.setColor(QPalette::Window, colour);
  backdrop.setPalette(palette);
  backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
  if (OnWayland())
    backdrop.setWindowState(Qt::WindowMaximized);
  backdrop.show();
  // Maximized before anything else is shown: a compositor may raise a window it maximizes.
  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  return QTest::qWaitForWindowExposed(&backdrop) && QTest::qWaitFor([&] { return backdrop.size() == screen; });
}

/// Where the top left corner of window's client area lies in shot: its place on X11; on
/// Wayland the place where the window's own picture matches the screen best (at most a
/// tenth of its sample points may differ: a clock may have ticked). None when not found.
inline std::optional<QPoint> WindowPlace(const QImage &shot, QWidget *window) {
  if (!OnWayland())
    return window->mapToGlobal(QPoint(0, 0)) - QGuiApplication::primaryScreen()->geometry().topLeft();
  const QImage own = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // In each cell of a grid over the picture, an opaque pixel where the picture changes
  // (it pins the place to the pixel; a plain area matches shifted too), else the cell's
  // middle when it is opaque.
  const auto opaque = [&own](int x, int y) { return qAlpha(own.pixel(x, y)) == 255; };
  std::vector<QPoint> samples;
  constexpr int kCells = 16;
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      const QRect cell(QPoint(own.width() * i / kCells, own.height() * j / kCells),
                       QPoint(own.width() * (i + 1) / kCells - 2, own.height() * (j + 1) / kCells - 2));
      std::optional<QPoint> edge;
      for (int y = cell.top(); y <= cell.bottom() && !edge; ++y)
        for (int x = cell.left(); x <= cell.right() && !edge; ++x)
          if (opaque(x, y) && opaque(x + 1, y) && own.pixel(x, y) != own.pixel(x + 1, y))
            edge = QPoint(x, y);
      if (edge)
        samples.push_back(*edge);
      else if (cell.isValid() && opaque(cell.center().x(), cell.center().y()))
        samples.push_back(cell.center());
    }
  if (samples.empty())
    return std::nullopt;
  std::vector<QRgb> colours;
  for (const QPoint &at : samples)
    colours.push_back(own.pixel(at) & 0xFFFFFFu);
  const auto shown = [&shot](int x, int y) {
    return reinterpret_cast<const QRgb *>(shot.constScanLine(y))[x] & 0xFFFFFFu;
  };
  std::optional<QPoint> best;
  int fewest = int(samples.size()) / 10 + 1;
  for (int y = 0; y + own.height() <= shot.height(); ++y)
    for (int x = 0; x + own.width() <= shot.width(); ++x) {
      int differ = 0;
      for (size_t k = 0; k < samples.size() && differ < fewest; ++k)
        differ += shown(x + samples[k].x(), y + samples[k].y()) != colours[k];
      if (differ < fewest) {
        fewest = differ;
        best = QPoint(x, y);
      }
    }
  return best;
}

/// A screenshot that shows window, and where it shows it. A compositor may show a window
/// a frame or two after it is exposed: up to three seconds of screenshots are taken until
/// one shows it.
struct TWindowShot {
  QImage Shot;
  std::optional<QPoint> Place;
};
inline TWindowShot ShotOfWindow(QWidget *window) {
  TWindowShot shot;
  QElapsedTimer clock;
  clock.start();
  do {
    shot.Shot = ScreenShot();
    shot.Place = shot.Shot.isNull() ? std::nullopt : WindowPlace(shot.Shot, window);
    if (shot.Place)
      break;
    QTest::qWait(100);
  } while (clock.elapsed() < 3000);
  return shot;
}

} // namespace screen_test
