/*
 * Builds the scale-based piece grid of a picture and returns it either as bare edge numbers or as
 * a scattered starting layout. Both results come from one helper that configures a temporary
 * sprite creator, builds the grid and then assigns the edges. The layout relies on the edges being
 * in row order, with one entry for each cell.
 */
#include "uJigsawProjectLayout.h"

#include "uPzRandom.h"
#include "uSprCreator2.h"

namespace {

struct TGridRun {
  TScaleGrid Grid;
  std::vector<TScaleEdges> Edges;
};

TGridRun RunScaleGrid(const TBitmap32 &picture, float factor, TSize area,
                      const TPzPieceTemplates &templates) {
  TJigsawSpriteCreator creator(picture);
  creator.Collection().TemplateList() = templates;
  creator.SetScale(factor);
  creator.SetAreaWidth(area.cx);
  creator.SetAreaHeight(area.cy);
  TGridRun run;
  run.Grid = creator.BuildScaleGrid();
  run.Edges = creator.AssignScaleEdges();
  return run;
}

} // namespace

std::vector<TPieceEdgeDesc> ScaleGridEdges(const TBitmap32 &picture, float factor, TSize area,
                                           const TPzPieceTemplates &templates) {
  const TGridRun run = RunScaleGrid(picture, factor, area, templates);
  std::vector<TPieceEdgeDesc> edges;
  edges.reserve(run.Edges.size());
  for (const TScaleEdges &e : run.Edges)
    edges.push_back({e.LeftEdge, e.TopEdge, e.RightEdge, e.BottomEdge});
  return edges;
}

TProjectLayout MakeScaleGridLayout(const TBitmap32 &picture, float factor, TSize area,
                                   const TPzPieceTemplates &templates) {
  const TGridRun run = RunScaleGrid(picture, factor, area, templates);
  const TScaleGrid &g = run.Grid;
  TProjectLayout layout;
  layout.Cols = g.Columns;
  layout.Rows = g.Rows;
  layout.Records.reserve(run.Edges.size());
  for (int r = 0; r < g.Rows; ++r)
    for (int c = 0; c < g.Columns; ++c) {
      // Row-major lookup: with 5 columns, row 2 and column 3 read entry 13.
      const TScaleEdges &e = run.Edges[size_t(r) * size_t(g.Columns) + size_t(c)];
      TJigsawPieceRecord rec;
      rec.LeftEdge = e.LeftEdge;
      rec.TopEdge = e.TopEdge;
      rec.RightEdge = e.RightEdge;
      rec.BottomEdge = e.BottomEdge;
      // With Cell 60 and Margin 15, column 2 gets HomeX 105 and Width 90, so neighbouring pieces
      // overlap by 30; column 0 starts at -15.
      rec.HomeX = c * g.Cell - g.Margin;
      rec.HomeY = r * g.Cell - g.Margin;
      rec.Width = rec.Height = g.Cell + 2 * g.Margin;
      rec.X = rec.StartX = Random(area.cx - 50);
      rec.Y = rec.StartY = Random(area.cy - 50);
      rec.Rotation = rec.StartRotation = uint8_t(Random(4));
      layout.Records.push_back(rec);
    }
  return layout;
}
