/*
 * Draws text straight into a bitmap's memory and measures it, with both paths building their font
 * in ToQFont so that measured and drawn sizes agree. Text comes in the ANSI code page and is
 * converted for Qt first.
 */
#include "uPzQtTextRasterizer.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include "uPzAnsi.h"

namespace {
QFont ToQFont(const TFont32 &font) {
  QFont f(QString::fromStdString(font.Name));
  // Sizes of 0 or less become 8 points, as Qt accepts only positive ones.
  f.setPointSize(font.Size > 0 ? font.Size : 8);
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  return f;
}

QString ToQString(std::string_view text) { return QString::fromStdString(AnsiToUtf8(text)); }
} // namespace

void TPzQtTextRasterizer::RenderText(TBitmap32 &target, int x, int y, std::string_view text,
                                     const TFont32 &font, TColor32 color, int aaLevel) {
  if (target.Empty())
    return;
  QImage image(reinterpret_cast<uchar *>(target.Bits()), target.Width(), target.Height(),
               target.Width() * 4, QImage::Format_ARGB32);
  QPainter painter(&image);
  // Negative levels turn smoothing off; levels from 0 up all give the same smoothing.
  painter.setRenderHint(QPainter::TextAntialiasing, aaLevel >= 0);
  const TRect &clip = target.ClipRect;
  painter.setClipRect(clip.Left, clip.Top, clip.Width(), clip.Height());
  painter.setFont(ToQFont(font));
  painter.setPen(QColor(RedComponent(color), GreenComponent(color), BlueComponent(color),
                        AlphaComponent(color)));
  const QFontMetrics metrics(painter.font());
  // Qt draws from the baseline while y is the top of the text: y 10 with an ascent of 12 gives
  // baseline 22.
  painter.drawText(x, y + metrics.ascent(), ToQString(text));
}

TSize TPzQtTextRasterizer::TextExtent(std::string_view text, const TFont32 &font) {
  const QFontMetrics metrics(ToQFont(font));
  return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}
