#pragma once

#include <cstdint>
#include <vector>

#include "uPzColors.h"
#include "uPzGeometry.h"
#include "uPzLargeBuffer.h"
#include "uPzStillChanges.h"

struct TPiece;

/// The pieces lying still drawn once onto an image of the whole table (and a margin for
/// pieces that hang over its edge) at 1/2^Level of its pixels: zoomed out, a frame of
/// thousands of pieces is one scaled copy of this image instead of thousands of small
/// ones. Each piece is halved where it lies on the table's grid of 2^Level pixels, so
/// neighbours meet on the image as they meet on the table; the image is mended where
/// pieces changed.
class TPzTableImage {
public:
  /// Brings the image up to date for level (1 or more), a table of tableWidth x
  /// tableHeight with a margin of margin table pixels round it, and the still pieces back
  /// to front (places[i] is where pieces[i] lies; Pass 1 pieces are drawn at half
  /// opacity).
  void Update(int level, int tableWidth, int tableHeight, int margin, const std::vector<TStillPlace> &places,
              const std::vector<const TPiece *> &pieces);
  /// Forgets the image and frees its memory.
  void Clear();

  const TColor32 *Pixels() const { return FPixels.data(); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Level() const { return FLevel; }
  /// The table point of the image's top-left corner (the margin's, in table pixels).
  int Origin() const { return -FMargin; }
  size_t Bytes() const { return FPixels.size() * sizeof(TColor32); }

private:
  /// Draws the piece lying at place onto the image, inside clip (image pixels).
  void Draw(const TPiece &piece, const TStillPlace &place, const TRect &clip);
  /// The image pixels a table rectangle touches.
  TRect ImageRect(const TRect &table) const;

  TLargeVector<TColor32> FPixels;
  int FWidth = 0, FHeight = 0, FLevel = -1, FMargin = 0, FTableWidth = 0, FTableHeight = 0;
  TPzStillChanges FChanges;
  std::vector<TColor32> FSprite, FCanvas, FHalf;
};
