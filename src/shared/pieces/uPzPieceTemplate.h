#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "uPzColors.h"

class TBitmap32;

/// How template drawings are applied: plain outlines or shading weakened by a level.
struct TPzTemplateStyle {
  bool OutlineMode = false;
  TColor32 OutlineColor = 0xFF000000u; ///< opaque colour of plain outlines
  std::array<uint8_t, 256> Alpha{};    ///< shade and light alphas after weakening
  uint8_t OutlineAlpha = 176;          ///< alpha of shaded outline pixels

  /// The style for an outline setting and a shade level 0 (full strength) to 10.
  static TPzTemplateStyle Make(bool outlineMode, TColor outlineColor, uint8_t shade);
};

/// One raster edge template: two complementary drawings of a tab or blank across a cut.
class TPzPieceTemplate {
public:
  uint16_t Width = 0;  ///< drawing area, 0 to 255
  uint16_t Height = 0;
  /// Drawing 0 (top or right side of a piece) and drawing 1 (bottom or left side).
  std::array<std::vector<uint8_t>, 2> Codes;
  /// False on a horizontal cut, true on a vertical cut.
  bool Vertical = false;
  uint8_t PresetNo = 0; ///< 0 to 127

  /// Applies the drawing for side 0 (top), 1 (right), 2 (bottom) or 3 (left) with its
  /// top-left at (x0, y0) of dest. Pixels outside dest are left alone; a code string that
  /// ends early ends the drawing there.
  void PaintTemplate(TBitmap32 &dest, int x0, int y0, int side, bool outlineMode,
                     TColor outlineColor, uint8_t shade) const;
  void PaintTemplate(TBitmap32 &dest, int x0, int y0, int side, const TPzTemplateStyle &style) const;

  friend bool operator==(const TPzPieceTemplate &, const TPzPieceTemplate &) = default;
};
