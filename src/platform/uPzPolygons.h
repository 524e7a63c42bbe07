#pragma once

// Filling polygons, without anti-aliasing.
//
// Contours are closed (the last point joins the first) and filled by the even-odd rule;
// a pixel is inside when its centre (x + 0.5, y + 0.5) is. Points with a NaN or infinite
// coordinate are left out of their contour. Only rows and columns within the ClipRect
// are visited, however large the coordinates.

#include <vector>

#include "uPzBitmap32.h"
#include "uPzGeometry.h"

using TArrayOfFloatPoint = std::vector<TFloatPoint>;
using TArrayOfArrayOfFloatPoint = std::vector<TArrayOfFloatPoint>;

/// Blends color over the inside of the contours (its alpha weights it).
void PolyPolygonFS(TBitmap32 &dst, const TArrayOfArrayOfFloatPoint &contours, TColor32 color);
/// Fills the inside with pattern tiled from dst's origin: pixel (x, y) takes the pattern
/// pixel (x mod width, y mod height), combined by the pattern's draw mode and master alpha.
void PolyPolygonFS(TBitmap32 &dst, const TArrayOfArrayOfFloatPoint &contours,
                   const TBitmap32 &pattern);
void PolygonFS(TBitmap32 &dst, const TArrayOfFloatPoint &points, TColor32 color);
void PolygonFS(TBitmap32 &dst, const TArrayOfFloatPoint &points, const TBitmap32 &pattern);
