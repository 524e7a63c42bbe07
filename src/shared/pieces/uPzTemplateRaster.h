#pragma once

#include <vector>

#include "uPzPieceTemplate.h"
#include "uPzTabShape.h"

/// The bevel of a piece's edge, the same as the piece generator paints on flat edges for
/// that cell width: an outline, then `Lines` bands of light or shade whose alpha falls by
/// 28 a pixel from Lines x 28 + Base.
struct TPzBevel {
  int Lines = 3;
  int Base = 50;

  static TPzBevel ForCellWidth(int cellWidth);
  /// Band alpha at a distance from the cut (pixel centres lie at 0.5, 1.5, ...): 0 within
  /// the first pixel, the flat edge's values from 1.5 on, fading to 0 a pixel after the
  /// last band.
  double Alpha(double distance) const;
  /// The distance beyond which the bevel leaves pixels alone.
  double Reach() const { return Lines + 1.5; }
};

/// Draws a cut into the two drawings of an edge template. The template is `length` pixels
/// along the cut by `depth` (even) across it, with the straight cut line at depth / 2; the
/// polyline is in the cut's frame (TPzCutPoint) and must span the whole length. Vertical
/// templates are the transposed frame: U runs down, positive V points left.
///
/// Every pixel goes to the side that holds its centre and is cut in the other side's
/// drawing. On its own side, a pixel less than three quarters covered is fringe (black with
/// its coverage as alpha), the rest of the first pixel's width along the cut is outline, and
/// the bevel follows, light where the edge faces up or left and shade where it faces down
/// or right, as far as the triangle between the cut line and the 45-degree lines through
/// the cell's corners: there the bevels of neighbouring edges meet in a mitre.
TPzPieceTemplate RasterizeCut(const std::vector<TPzCutPoint> &cut, int length, int depth, bool vertical,
                              const TPzBevel &bevel);
