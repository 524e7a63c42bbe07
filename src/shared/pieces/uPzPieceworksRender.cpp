// Painting one piece image: the cell and its margins, template edges, flat-edge bevels.
#include <algorithm>
#include <cstring>

#include "uPzBlend.h"
#include "uPzPieceworks.h"

namespace {

// The values are the side numbers PaintTemplate expects, where bottom and left select the second
// drawing.
enum TSide { sdTop = 0, sdRight = 1, sdBottom = 2, sdLeft = 3 };

constexpr TColor32 kFlatOutline = 0xFF010101u;

/// Pixels x1..x2 of row y (inclusive), clipped; alpha 255 sets, others blend.
void HorzSpan(TBitmap32 &bmp, int x1, int y, int x2, TColor32 color) {
  // Has to come before ScanLine; an x range wholly outside needs no such test, as it leaves x1 >
  // x2 and draws nothing.
  if (y < 0 || y >= bmp.Height())
    return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, bmp.Width() - 1);
  TColor32 *row = bmp.ScanLine(y);
  for (int x = x1; x <= x2; ++x)
    row[x] = BlendPixelRaw(color, row[x]);
}

/// Pixels y1..y2 of column x (inclusive), clipped.
void VertSpan(TBitmap32 &bmp, int x, int y1, int y2, TColor32 color) {
  if (x < 0 || x >= bmp.Width())
    return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, bmp.Height() - 1);
  for (int y = y1; y <= y2; ++y) {
    TColor32 &p = bmp.ScanLine(y)[x];
    p = BlendPixelRaw(color, p);
  }
}

/// Clears x1..x2-1 by y1..y2-1.
void ClearRect(TBitmap32 &bmp, int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, bmp.Width());
  y2 = std::min(y2, bmp.Height());
  // A negative width would become a huge size in memset, while an empty y range just skips the
  // loop.
  if (x1 >= x2)
    return;
  for (int y = y1; y < y2; ++y)
    std::memset(bmp.ScanLine(y) + x1, 0, size_t(x2 - x1) * sizeof(TColor32));
}

/// Copies the rectangle of source at (x, y) of dest's size into dest, clipped to source.
void CopyFromSource(const TBitmap32 &source, TBitmap32 &dest, int x, int y) {
  // A piece at x = -20 reads from source column 0 and writes from dest column 20, so the picture
  // keeps its place in the image.
  const int64_t sx1 = std::max<int64_t>(x, 0), sy1 = std::max<int64_t>(y, 0);
  const int64_t sx2 = std::min<int64_t>(int64_t(x) + dest.Width(), source.Width());
  const int64_t sy2 = std::min<int64_t>(int64_t(y) + dest.Height(), source.Height());
  if (sx1 >= sx2)
    return;
  for (int64_t sy = sy1; sy < sy2; ++sy)
    std::memcpy(dest.ScanLine(int(sy - y)) + (sx1 - x), source.ScanLine(int(sy)) + sx1,
                size_t(sx2 - sx1) * sizeof(TColor32));
}

} // namespace

// Draws a straight edge as one outline along the cell's border and, unless plain outlines are on,
// a bevel of fading lines inside it. The rectangle is the cell within the image, with r and b just
// past its last pixels.
void TPzJigsawPieceCollection::PaintFlatEdge(TBitmap32 &dest, int side, int l, int t, int r, int b) const {
  const TColor32 outline = OutlineMode ? Color32(OutlineColor) : kFlatOutline;
  switch (side) {
  case sdTop: HorzSpan(dest, l, t, r, outline); break;
  case sdRight: VertSpan(dest, r - 1, t, b, outline); break;
  case sdBottom: HorzSpan(dest, l, b - 1, r, outline); break;
  default: VertSpan(dest, l, t, b - 1, outline); break;
  }
  if (OutlineMode)
    return;
  const TPzPreset *preset = ChosenPreset();
  const int pw = preset ? preset->Width : 0;
  // Wider presets get a deeper bevel: width 120 gives 4 lines with alphas 112, 84, 56 and 28,
  // width 60 gives 3 with 134, 106 and 78, and below 50 there are 2 with 86 and 58.
  const int lines = pw > 100 ? 4 : pw >= 50 ? 3 : 2;
  const int base = pw > 100 ? 0 : pw >= 50 ? 50 : 30;
  for (int i = 1; i <= lines; ++i) {
    const uint8_t a = uint8_t(lines * 28 + base - 28 * (i - 1));
    // Each line lies one pixel further in and is shorter at both ends, so the bevels of two
    // straight edges meet along a slant. White at top and left and black at right and bottom look
    // like light from the top left.
    switch (side) {
    case sdTop: HorzSpan(dest, l + i, t + i, r - i, SetAlpha(clWhite32, a)); break;
    case sdRight: VertSpan(dest, r - i - 1, t + i, b - i, SetAlpha(clBlack32, a)); break;
    case sdBottom: HorzSpan(dest, l + i, b - i - 1, r - i, SetAlpha(clBlack32, a)); break;
    default: VertSpan(dest, l + i, t + i, b - i - 1, SetAlpha(clWhite32, a)); break;
    }
  }
}

// Copies the cell with its margins, paints the four edges over the copy, then empties the outer
// corners. The position is that of the image, with the margins already taken off, as ChooseEdges
// stores it. An unknown template index raises before dest is touched.
void TPzJigsawPieceCollection::RenderPiece(const TBitmap32 &source, TBitmap32 &dest, int x, int y,
                                           int left, int bottom, int right, int top) const {
  const TPzPieceTemplate *leftT = TemplateOrNull(left);
  const TPzPieceTemplate *bottomT = TemplateOrNull(bottom);
  const TPzPieceTemplate *rightT = TemplateOrNull(right);
  const TPzPieceTemplate *topT = TemplateOrNull(top);
  // Half of a template lies beyond the cell. With a cell 100 wide, a left template 41 wide and a
  // straight right edge, the image is 20 + 100 = 120 wide and the cell starts at column 20.
  const int marginL = leftT ? leftT->Width / 2 : 0;
  const int marginT = topT ? topT->Height / 2 : 0;
  const int marginR = rightT ? rightT->Width / 2 : 0;
  const int marginB = bottomT ? bottomT->Height / 2 : 0;
  const int imageW = CellWidth() + marginL + marginR;
  const int imageH = CellHeight() + marginT + marginB;
  const int cellL = marginL, cellT = marginT;
  const int cellR = cellL + CellWidth(), cellB = cellT + CellHeight();

  dest.SetSize(imageW, imageH);
  // Has to precede the edges, which shade and cut the pixels already in place.
  CopyFromSource(source, dest, x, y);

  const TPzTemplateStyle &style = Style();
  // Top and left templates start at the image's border, right and bottom ones half a template
  // inside the cell, so each lies across its cut. Where edges meet, the later one paints over the
  // earlier.
  if (topT)
    topT->PaintTemplate(dest, cellL, 0, sdTop, style);
  else
    PaintFlatEdge(dest, sdTop, cellL, cellT, cellR, cellB);
  if (rightT)
    rightT->PaintTemplate(dest, cellR - marginR, cellT, sdRight, style);
  else
    PaintFlatEdge(dest, sdRight, cellL, cellT, cellR, cellB);
  if (bottomT)
    bottomT->PaintTemplate(dest, cellL, cellB - marginB, sdBottom, style);
  else
    PaintFlatEdge(dest, sdBottom, cellL, cellT, cellR, cellB);
  if (leftT)
    leftT->PaintTemplate(dest, 0, cellT, sdLeft, style);
  else
    PaintFlatEdge(dest, sdLeft, cellL, cellT, cellR, cellB);

  // Where two margins meet, the copy holds picture that lies diagonally beyond the cell. Clearing
  // comes last, so anything the edges painted there goes too. With a straight edge on either side
  // one margin is 0 and there is no corner to clear.
  if (topT && leftT)
    ClearRect(dest, 0, 0, cellL, cellT);
  if (topT && rightT)
    ClearRect(dest, cellR, 0, imageW, cellT);
  if (bottomT && leftT)
    ClearRect(dest, 0, cellB, cellL, imageH);
  if (bottomT && rightT)
    ClearRect(dest, cellR, cellB, imageW, imageH);
}
