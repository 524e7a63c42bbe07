#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "uPzColors.h"

/// One piece of the jigsaw core: where it is, where it belongs, its coded sprites and
/// shadows. Created by the sprite builder, deep-copied by the board.
struct TPiece {
  int32_t TargetX = -1; ///< destination of an automatic move
  int32_t TargetY = -1;
  uint8_t AutoMoving = 0;
  uint8_t Visited = 0; ///< scratch mark of group traversals
  uint8_t Visible = 1;
  /// Template index + 1 of each edge; 0 for a straight edge.
  uint8_t LeftEdge = 0;
  uint8_t TopEdge = 0;
  uint8_t RightEdge = 0;
  uint8_t BottomEdge = 0;
  int32_t X = 0; ///< sprite's top-left on the board
  int32_t Y = 0;
  int32_t HomeX = 0; ///< piece image's top-left in the grid picture
  int32_t HomeY = 0;
  int32_t StartX = 0; ///< scatter position given at creation
  int32_t StartY = 0;
  int32_t Width = 0; ///< unrotated piece image
  int32_t Height = 0;
  uint8_t Rotation = 0; ///< quarter turns clockwise of the sprite shown
  uint8_t StartRotation = 0;
  uint8_t Joined = 0;
  /// Run-length coded sprite per rotation; an empty buffer is an absent sprite.
  std::array<std::vector<uint8_t>, 4> Sprites;
  std::array<int32_t, 4> SpriteSizes{};
  uint8_t Marked = 0;
  uint8_t InGroup = 0;
  uint8_t Rotating = 0;
  /// Shadow per rotation, laid out like the turned sprite, one alpha byte a pixel (its
  /// colour is the grey of the edge shade); empty when absent.
  std::array<std::vector<uint8_t>, 4> Shadows;
  int32_t ShadowPixels = 0;
  /// Blur radius of the shadows of a piece cut at a pixel ratio, which are made on first
  /// need from its sprite as the cut would have made them; 0 for a piece cut at ratio 1,
  /// whose shadows are made at the cut (a missing one by the board's in-place blur).
  uint8_t ShadowRadius = 0;
  /// Height of the top template (width of a left or right one) in table pixels, 0 when
  /// straight; half of it lies beyond the cell.
  uint16_t TopDepth = 0;
  uint16_t RightDepth = 0;
  uint16_t BottomDepth = 0;
  uint16_t LeftDepth = 0;
  /// Home and image size at the logical grid (pixels of a cut at ratio 1), which saved
  /// games hold whatever ratio the pieces were cut at; the same as HomeX, HomeY, Width and
  /// Height at ratio 1.
  int32_t LogicalHomeX = 0;
  int32_t LogicalHomeY = 0;
  int32_t LogicalWidth = 0;
  int32_t LogicalHeight = 0;
  double PivotX = 0; ///< rotation pivot relative to the sprite's top-left
  double PivotY = 0;
  double Angle = 0; ///< degrees of a running rotation animation
  int32_t Col = 0;
  int32_t Row = 0;

  /// Size of the sprite of a rotation: odd quarter turns swap width and height.
  int32_t RotatedWidth(int rotation) const { return (rotation & 1) ? Height : Width; }
  int32_t RotatedHeight(int rotation) const { return (rotation & 1) ? Width : Height; }
  int32_t RotatedWidth() const { return RotatedWidth(Rotation); }
  int32_t RotatedHeight() const { return RotatedHeight(Rotation); }
  bool HasSprite(int rotation) const { return !Sprites[size_t(rotation & 3)].empty(); }
  bool HasShadow(int rotation) const { return !Shadows[size_t(rotation & 3)].empty(); }
};

/// The pieces of one picture, indexed [row][column].
using TPieces = std::vector<std::vector<TPiece>>;

/// One entry of the board's z-order: index 0 is the frontmost piece.
struct TZPos {
  uint16_t Col = 0;
  uint16_t Row = 0;
};
