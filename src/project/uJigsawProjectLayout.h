#pragma once

// Pieces of the scale-based grid that a project stores for its pictures: edge tables and
// pre-made layouts.

#include <vector>

#include "uJigsawDataType.h"
#include "uJigsawProjectTypes.h"
#include "uPzBitmap32.h"
#include "uPzTemplateBlock.h"

/// A pre-made layout of one picture.
struct TProjectLayout {
  int32_t Cols = 0;
  int32_t Rows = 0;
  TJigsawArrayData Records; ///< row by row
};

/// Edge numbers of every piece of the scale-based grid for a picture at a factor in an
/// area. Raises EPieceGeneratorError when the templates lack a needed direction.
std::vector<TPieceEdgeDesc> ScaleGridEdges(const TBitmap32 &picture, float factor, TSize area,
                                           const TPzPieceTemplates &templates);

/// A layout on the scale-based grid: random edges, pieces scattered below (area width −
/// 50) x (area height − 50), random quarter turns. A piece's home is its cell widened by
/// the tab margin on every side, in the coordinates of the grid of cells (the working
/// picture starts one margin inside it).
TProjectLayout MakeScaleGridLayout(const TBitmap32 &picture, float factor, TSize area,
                                   const TPzPieceTemplates &templates);
