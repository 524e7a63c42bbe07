/*
 * Keeps a reduced image of the still pieces and repaints only what changed. Update rebuilds
 * everything when the geometry differs or no pixels are held; otherwise it takes the changed table
 * rectangles from FChanges, clears each and draws again the pieces touching it. Draw and ImageRect
 * convert table to image pixels through FLevel and FMargin, so those are set before any drawing.
 * The lists of places and pieces run in parallel, back to front, since later pieces are blended
 * over earlier ones.
 */
#include "uPzTableImage.h"

#include <algorithm>

#include "uPzBlend.h"
#include "uPzJigsawTypes.h"
#include "uPzPieceDraw.h"
#include "uPzPieceLevels.h"

namespace {

/// x / 2^level rounded down, also for negative x.
int FloorShift(int x, int level) { return x >= 0 ? x >> level : -((-x + (1 << level) - 1) >> level); }

} // namespace

// Left and top round down, right and bottom round up, so partly covered pixels are included. At
// level 2 with margin 8, a span from 5 to 10 becomes 13 >> 2 = 3 to 21 >> 2 = 5.
TRect TPzTableImage::ImageRect(const TRect &table) const {
  const int unit = 1 << FLevel;
  return IntersectRect({FloorShift(table.Left + FMargin, FLevel), FloorShift(table.Top + FMargin, FLevel),
                        FloorShift(table.Right + FMargin + unit - 1, FLevel),
                        FloorShift(table.Bottom + FMargin + unit - 1, FLevel)},
                       {0, 0, FWidth, FHeight});
}

void TPzTableImage::Update(int level, int tableWidth, int tableHeight, int margin,
                           const std::vector<TStillPlace> &places, const std::vector<const TPiece *> &pieces) {
  // The margin is a whole number of image pixels, so the grid of 2^level table pixels
  // the pieces are halved on is the image's.
  const int unit = 1 << level;
  // Must come before the comparison with FMargin, which holds the rounded value: at level 2 a
  // margin of 10 becomes 12, and comparing 10 would rebuild the image on each call.
  margin = (margin + unit - 1) / unit * unit;
  if (level != FLevel || tableWidth != FTableWidth || tableHeight != FTableHeight || margin != FMargin ||
      FPixels.empty()) {
    FLevel = level;
    FTableWidth = tableWidth;
    FTableHeight = tableHeight;
    FMargin = margin;
    FWidth = (tableWidth + 2 * margin + unit - 1) / unit;
    FHeight = (tableHeight + 2 * margin + unit - 1) / unit;
    FPixels.assign(size_t(FWidth) * size_t(FHeight), 0);
    const TRect all{0, 0, FWidth, FHeight};
    for (size_t i = 0; i < pieces.size(); ++i)
      Draw(*pieces[i], places[i], all);
    // The next Compare must start from the places just drawn.
    FChanges.Record(places);
    return;
  }
  for (const TRect &changed : FChanges.Compare(places)) {
    const TRect r = ImageRect(changed);
    if (r.IsEmpty())
      continue;
    for (int y = r.Top; y < r.Bottom; ++y)
      std::fill_n(FPixels.data() + size_t(y) * size_t(FWidth) + size_t(r.Left), size_t(r.Width()), TColor32(0));
    // Clearing also wiped unchanged pieces, so those are drawn again too. The test is in image
    // pixels because pieces apart on the table can share one here.
    for (size_t i = 0; i < pieces.size(); ++i)
      if (!IntersectRect(ImageRect(places[i].Rect), r).IsEmpty())
        Draw(*pieces[i], places[i], r);
  }
}

void TPzTableImage::Draw(const TPiece &piece, const TStillPlace &place, const TRect &clip) {
  const int k = place.Rotation & 3, w = piece.RotatedWidth(k), h = piece.RotatedHeight(k);
  if (w <= 0 || h <= 0 || !piece.HasSprite(k))
    return;
  // The sprite where it lies in its cell of the grid, then halved down to the level.
  const int x = place.Rect.Left + FMargin, y = place.Rect.Top + FMargin, unit = 1 << FLevel;
  // The second modulo keeps the offset within the cell for negative positions: with unit 4, x = -3
  // gives 1, as its cell starts at -4.
  const int px = ((x % unit) + unit) % unit, py = ((y % unit) + unit) % unit;
  int cw = w + px, ch = h + py;
  FCanvas.resize(size_t(cw) * size_t(ch));
  if (px == 0 && py == 0) {
    if (!DecodePieceSprite(piece, k, FCanvas.data()))
      return;
  } else {
    FSprite.resize(size_t(w) * size_t(h));
    if (!DecodePieceSprite(piece, k, FSprite.data()))
      return;
    // The canvas still holds an earlier piece's pixels, so the padding above and to the left must
    // be made transparent before halving mixes it in.
    std::fill_n(FCanvas.begin(), size_t(py) * size_t(cw), TColor32(0));
    for (int row = 0; row < h; ++row) {
      TColor32 *line = FCanvas.data() + size_t(row + py) * size_t(cw);
      std::fill_n(line, px, TColor32(0));
      std::copy_n(FSprite.data() + size_t(row) * size_t(w), size_t(w), line + px);
    }
  }
  // Odd sizes round up, so a width of 13 becomes 7, then 4. The swap leaves each result in FCanvas
  // for the next pass.
  for (int l = 0; l < FLevel; ++l) {
    FHalf.resize(size_t((cw + 1) / 2) * size_t((ch + 1) / 2));
    HalveImage(FCanvas.data(), cw, ch, FHalf.data());
    cw = (cw + 1) / 2;
    ch = (ch + 1) / 2;
    FCanvas.swap(FHalf);
  }
  const int left = FloorShift(x, FLevel), top = FloorShift(y, FLevel);
  const TRect r = IntersectRect(IntersectRect(clip, {0, 0, FWidth, FHeight}), {left, top, left + cw, top + ch});
  if (r.IsEmpty())
    return;
  const uint8_t alpha = place.Pass == 0 ? 255 : 128;
  for (int row = r.Top; row < r.Bottom; ++row)
    BlendLine(FCanvas.data() + size_t(row - top) * size_t(cw) + size_t(r.Left - left),
              FPixels.data() + size_t(row) * size_t(FWidth) + size_t(r.Left), r.Width(), alpha);
}

void TPzTableImage::Clear() {
  FPixels = {};
  FWidth = FHeight = 0;
  FLevel = -1;
  FChanges.Clear();
}
