#pragma once

// Where the board's two finding helpers lay loose pieces: the border pieces in a band
// along the board's edges, or every loose piece over the free area. These only plan;
// the board moves the pieces.

#include <cstdint>
#include <span>
#include <vector>

#include "uPzGeometry.h"

/// The size of a piece as it lies (a quarter turn swaps width and height).
struct TPieceSize {
  int32_t Width = 0;
  int32_t Height = 0;
};

/// A border piece: its size and where it belongs along the picture's border, as a
/// fraction of the border's length clockwise from the top-left corner (0 up to 1).
struct TBorderPiece {
  TPieceSize Size;
  double Along = 0;
};

/// Top-left corners for pieces of the given sizes: inside area, clear of the keepClear
/// rectangles, of the avoid rectangles and of each other, spaced as widely as the area
/// allows. What is only to be avoided is given up first when they do not all fit apart;
/// then they overlap evenly, as little as the area allows, and stay inside it.
std::vector<TPoint> PlanSpread(const TRect &area, std::span<const TRect> keepClear,
                               std::span<const TPieceSize> sizes, std::span<const TRect> avoid = {});

struct TEdgeBand {
  /// Top-left corner of each border piece, in the order given.
  std::vector<TPoint> Places;
  /// The part of the area inside the band.
  TRect Inside;
};

/// Lays the border pieces in rings along the area's edges, clear of keepClear and of
/// each other, in the order of their Along: the picture's top border along the top edge,
/// its right border down the right edge, and so on. As many rings as the pieces need;
/// squeezed (overlapping) only when the area holds too few places.
TEdgeBand PlanEdgeBand(const TRect &area, std::span<const TRect> keepClear,
                       std::span<const TBorderPiece> pieces);

/// The top-left corner nearest (x, y) that keeps a width x height box inside r; a box
/// larger than r keeps its top-left corner inside.
TPoint KeepInside(const TRect &r, int x, int y, int width, int height);

/// Whether two rectangles share at least one pixel.
inline bool RectsMeet(const TRect &a, const TRect &b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}
