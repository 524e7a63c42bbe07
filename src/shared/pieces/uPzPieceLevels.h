#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "uPzColors.h"

class TBitmap32;
struct TPiece;

/// A smaller copy of a piece's sprite in one rotation: level L has 2^L times fewer
/// pixels along each side (rounded up). Kept as plain pixels (a quarter of the sprite's
/// at most): a frame of the whole table draws thousands of them, and decoding each one
/// again would cost more than drawing it.
struct TPieceLevel {
  std::vector<TColor32> Pixels;
  int32_t Width = 0;
  int32_t Height = 0;
};

/// Halves a w x h image of straight-alpha pixels into dst ((w + 1) / 2 x (h + 1) / 2):
/// each pixel covers up to four, its alpha their mean (pixels beyond the image count as
/// transparent) and its colour their mean weighted by alpha, so edges keep no dark fringe.
void HalveImage(const TColor32 *src, int w, int h, TColor32 *dst);

/// The level that draws a piece at zoom (device pixels to a table pixel): the smallest
/// copy that still has a pixel for every device pixel it covers; 0, the sprite itself,
/// at zoom 1 and above.
int LevelForZoom(double zoom);

/// The smaller copies of the sprites of a board's pieces, made on first need from the
/// level above and kept until Clear.
class TPzPieceLevels {
public:
  static constexpr int kMaxLevel = 6;

  /// Forgets every copy (the pieces were replaced).
  void Clear();
  /// The copy at level (1..kMaxLevel) of the sprite of rotation of the piece numbered
  /// index; null when the piece has no sprite in that rotation.
  const TPieceLevel *Level(size_t index, const TPiece &piece, int rotation, int level);
  /// Bytes of the copies' pixels.
  size_t Bytes() const { return FBytes; }

private:
  std::vector<std::array<std::vector<TPieceLevel>, 4>> FLevels;
  std::vector<TColor32> FSprite;
  size_t FBytes = 0;
};

/// Draws images scaled onto a frame, each device pixel taking the image pixel under its
/// centre (an image w x h with its top-left at device point (x, y), scale device pixels
/// to an image pixel), clipped to the target's ClipRect and blended with the same row
/// kernels as the pieces at their own size. Its scratch grows with the largest piece on
/// screen and is kept, so frames allocate nothing once it has grown.
class TPzScaledDraw {
public:
  /// A run-length coded image; at scale 1 on a whole pixel this is BlendCodedSprite.
  void Coded(TBitmap32 &target, const uint8_t *code, size_t codeBytes, int w, int h, double x, double y,
             double scale, uint8_t masterAlpha = 255);
  /// An image of w x h pixels.
  void Image(TBitmap32 &target, const TColor32 *pixels, int w, int h, double x, double y, double scale,
             uint8_t masterAlpha = 255);
  /// A shadow of w x h alpha bytes in the colour rgb (alpha ignored).
  void Shadow(TBitmap32 &target, const uint8_t *alphas, int w, int h, double x, double y, double scale,
              TColor32 rgb);

private:
  /// The device rows and columns the image covers inside the clip, and the image column
  /// of each of those device columns; false when none.
  bool Span(const TBitmap32 &target, int w, int h, double x, double y, double scale);
  /// The image row under device row dy.
  int RowAt(int dy) const;

  int FX0 = 0, FX1 = 0, FY0 = 0, FY1 = 0, FH = 0;
  double FY = 0, FInverse = 1;
  std::vector<int32_t> FColumns;
  std::vector<TColor32> FStretch, FPixels;
};
