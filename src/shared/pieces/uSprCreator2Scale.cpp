// Scale-based sizing of the project model's older per-picture data.
#include <algorithm>

#include "uPzJigsawMath.h"
#include "uPzRandom.h"
#include "uPzResample.h"
#include "uSprCreator2.h"

// Shrinks the picture to fit the area, never enlarging it, and counts whole cells in the result.
// At scale 1, an 800 x 600 picture in a 1000 x 500 area has cell 15 and margin 4, so the usable
// height is 500 - 15 - 4 = 481 and k is 481 / 600. The fitted 641 x 481 gives 42 + 2 columns and
// 32 + 2 rows.
TScaleGrid ScaleGridOf(float scale, int width, int height, int areaWidth, int areaHeight) {
  TScaleGrid grid;
  grid.Scale = scale;
  // A cell below one pixel would divide by zero; the scale setter keeps it positive.
  grid.Cell = int(std::max<int64_t>(1, RoundHalfEven(15.0L * scale)));
  grid.Margin = int(RoundHalfEven(4.0L * scale));
  const long double usableHeight =
      (long double)areaHeight - grid.Cell - (width > height ? grid.Margin : 2 * grid.Margin);
  const long double kw = width > areaWidth ? (long double)areaWidth / width : 1.0L;
  const long double kh = height > usableHeight ? usableHeight / height : 1.0L;
  const long double k = std::min(kw, kh);
  // At least one cell plus two is kept even when the usable height, and with it k, is negative.
  grid.Columns = int(std::max<int64_t>(1, RoundHalfEven(width * k) / grid.Cell)) + 2;
  grid.Rows = int(std::max<int64_t>(1, RoundHalfEven(height * k) / grid.Cell)) + 2;
  grid.Count = grid.Columns * grid.Rows;
  grid.WorkWidth = grid.Columns * grid.Cell - 2 * grid.Margin;
  grid.WorkHeight = grid.Rows * grid.Cell - 2 * grid.Margin;
  return grid;
}

// Steps of 0.25 are exact in a float, so the scales tried do not drift. The first grid that passes
// is returned, so its count may lie below minCount.
TScaleGrid FindScale(int minCount, int maxCount, int width, int height, int areaWidth, int areaHeight) {
  for (float scale = 0.25f;; scale += 0.25f) {
    const TScaleGrid grid = ScaleGridOf(scale, width, height, areaWidth, areaHeight);
    if (grid.Count <= maxCount || grid.Count < minCount)
      return grid;
    // Three by three is the fewest pieces there can be: larger scales change nothing.
    if (grid.Columns == 3 && grid.Rows == 3)
      return grid;
  }
}

const TScaleGrid &TJigsawSpriteCreator::BuildScaleGrid() {
  FScaleGrid = ScaleGridOf(FScale, FPicture.Width(), FPicture.Height(), FAreaWidth, FAreaHeight);
  FWorkPicture.SetSize(std::max(FScaleGrid.WorkWidth, 0), std::max(FScaleGrid.WorkHeight, 0));
  if (FWorkPicture.Empty() || FPicture.Empty())
    return FScaleGrid;
  // The draw settings are changed on a copy, which leaves those of FPicture alone.
  TBitmap32 source(FPicture);
  source.Resampler = TResamplerKind::rkLinear;
  source.DrawMode = TDrawMode::dmOpaque;
  source.MasterAlpha = 255;
  StretchDraw(FWorkPicture, FWorkPicture.BoundsRect(), source.BoundsRect(), source);
  TColor32 *p = FWorkPicture.Bits();
  const size_t n = size_t(FWorkPicture.Width()) * size_t(FWorkPicture.Height());
  // A pixel with all three channels below 30 becomes grey 16 with its alpha kept: (5, 29, 12)
  // changes, (29, 29, 30) does not.
  for (size_t i = 0; i < n; ++i)
    if (RedComponent(p[i]) < 30 && GreenComponent(p[i]) < 30 && BlueComponent(p[i]) < 30)
      p[i] = (p[i] & 0xFF000000u) | 0x101010u;
  return FScaleGrid;
}

// Works on the grid stored by BuildScaleGrid, which must run first; before that the grid has no
// cells and the result is empty.
std::vector<TScaleEdges> TJigsawSpriteCreator::AssignScaleEdges() const {
  const int columns = FScaleGrid.Columns, rows = FScaleGrid.Rows;
  std::vector<int> horizontal, vertical;
  // Edge numbers are stored in a byte: only the first 255 templates can be named.
  const int usable = std::min(FCollection.TemplateCount(), 255);
  for (int i = 0; i < usable; ++i)
    (FCollection.Templates(i).Vertical ? vertical : horizontal).push_back(i);
  // Checked before drawing, so that a random index is never taken from an empty list.
  if ((rows > 1 && columns > 0 && horizontal.empty()) || (columns > 1 && rows > 0 && vertical.empty()))
    throw EPieceGeneratorError("No edge templates for the scaled grid");
  std::vector<TScaleEdges> edges(size_t(std::max(columns, 0)) * size_t(std::max(rows, 0)));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const size_t i = size_t(r) * size_t(columns) + size_t(c);
      // Each piece sets only its bottom and right cuts and copies the number to the neighbour, so
      // both sides name the same template. Edges on the border keep 0.
      if (r < rows - 1) {
        const uint8_t e = uint8_t(horizontal[size_t(Random(int32_t(horizontal.size())))] + 1);
        edges[i].BottomEdge = e;
        edges[i + size_t(columns)].TopEdge = e;
      }
      if (c < columns - 1) {
        const uint8_t e = uint8_t(vertical[size_t(Random(int32_t(vertical.size())))] + 1);
        edges[i].RightEdge = e;
        edges[i + 1].LeftEdge = e;
      }
    }
  return edges;
}
