// Rectangle fills and straight lines of TBitmap32.

#include <algorithm>
#include <utility>

#include "uPzBitmap32.h"
#include "uPzBlend.h"
#include "uPzRasterClip.h"

namespace {

/// Fills x1..x2-1, y1..y2-1 cut to clip (which lies within the bitmap); false when nothing
/// was inside.
bool FillClipped(TBitmap32 &bmp, const TRect &clip, int x1, int y1, int x2, int y2,
                 TColor32 color, bool blend) {
  // The cut rectangle lies within the bitmap because clip does, so the row pointers below need no
  // further check.
  const TRect r = IntersectRect(Rect(x1, y1, x2, y2), clip);
  if (r.IsEmpty())
    return false;
  for (int y = r.Top; y < r.Bottom; ++y) {
    TColor32 *row = bmp.ScanLine(y) + r.Left;
    if (blend)
      BlendColorLine(color, row, r.Width());
    else
      std::fill(row, row + r.Width(), color);
  }
  return true;
}

/// A horizontal run x1..x2 (inclusive, either order) cut to clip.
bool HorzClipped(TBitmap32 &bmp, const TRect &clip, int x1, int y, int x2, TColor32 color) {
  if (x2 < x1)
    std::swap(x1, x2);
  if (y < clip.Top || y >= clip.Bottom)
    return false;
  // The run includes its last pixel while clip.Right is exclusive, hence the - 1. A run -3..12 in
  // a clip 0..10 becomes 0..9.
  x1 = std::max(x1, clip.Left);
  x2 = std::min(x2, clip.Right - 1);
  // A run wholly beside the clip ends up reversed: 12..15 against a clip 0..10 becomes 12..9.
  if (x1 > x2)
    return false;
  TColor32 *row = bmp.ScanLine(y);
  std::fill(row + x1, row + x2 + 1, color);
  return true;
}

// The vertical counterpart of HorzClipped, with the same inclusive ends in either order. The
// pixels of a column are a row apart in memory, so each is written through its own scan line.
bool VertClipped(TBitmap32 &bmp, const TRect &clip, int x, int y1, int y2, TColor32 color) {
  if (y2 < y1)
    std::swap(y1, y2);
  if (x < clip.Left || x >= clip.Right)
    return false;
  y1 = std::max(y1, clip.Top);
  y2 = std::min(y2, clip.Bottom - 1);
  if (y1 > y2)
    return false;
  for (int y = y1; y <= y2; ++y)
    bmp.ScanLine(y)[x] = color;
  return true;
}

} // namespace

// The helpers report whether anything lay inside the clip, so a fill that falls wholly outside
// raises no OnChange.
void TBitmap32::FillRect(int x1, int y1, int x2, int y2, TColor32 color) {
  if (FillClipped(*this, BoundsRect(), x1, y1, x2, y2, color, false))
    Changed();
}

void TBitmap32::FillRectS(int x1, int y1, int x2, int y2, TColor32 color) {
  if (FillClipped(*this, EffectiveClipRect(*this), x1, y1, x2, y2, color, false))
    Changed();
}

// A colour with alpha 0 would alter no pixel, so it returns before a change could be reported.
void TBitmap32::FillRectTS(int x1, int y1, int x2, int y2, TColor32 color) {
  if (AlphaComponent(color) == 0)
    return;
  if (FillClipped(*this, EffectiveClipRect(*this), x1, y1, x2, y2, color, true))
    Changed();
}

// Draws four clipped lines and raises OnChange at most once. The corners are written twice, which
// is harmless only because the lines store the colour without blending it.
void TBitmap32::FrameRectS(int x1, int y1, int x2, int y2, TColor32 color) {
  if (x2 <= x1 || y2 <= y1)
    return;
  const TRect clip = EffectiveClipRect(*this);
  // x2 > x1 and y2 > y1, so x2 - 1 and y2 - 1 cannot overflow.
  bool any = HorzClipped(*this, clip, x1, y1, x2 - 1, color);
  // In a rectangle one pixel high the bottom edge is the top edge, so it is skipped. The |= still
  // runs every helper, whereas || would stop drawing after the first edge that hit.
  if (y2 - 1 != y1)
    any |= HorzClipped(*this, clip, x1, y2 - 1, x2 - 1, color);
  any |= VertClipped(*this, clip, x1, y1, y2 - 1, color);
  if (x2 - 1 != x1)
    any |= VertClipped(*this, clip, x2 - 1, y1, y2 - 1, color);
  if (any)
    Changed();
}

void TBitmap32::HorzLine(int x1, int y, int x2, TColor32 color) {
  if (HorzClipped(*this, BoundsRect(), x1, y, x2, color))
    Changed();
}

void TBitmap32::HorzLineS(int x1, int y, int x2, TColor32 color) {
  if (HorzClipped(*this, EffectiveClipRect(*this), x1, y, x2, color))
    Changed();
}

void TBitmap32::VertLine(int x, int y1, int y2, TColor32 color) {
  if (VertClipped(*this, BoundsRect(), x, y1, y2, color))
    Changed();
}

// Both ends are drawn, so y1 equal to y2 sets one pixel, and swapped ends give the same line.
void TBitmap32::VertLineS(int x, int y1, int y2, TColor32 color) {
  if (VertClipped(*this, EffectiveClipRect(*this), x, y1, y2, color))
    Changed();
}
